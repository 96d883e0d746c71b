#pragma once

#include "core/requests/TolvaneRequest.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

// Why the last login reply was refused.
enum LoginErrorType {
    LoginErrorTypeNone = 0,
    LoginErrorTypeReply = 2,         // a code other than 200 and 215, or 200 without a result
    LoginErrorTypeNoClass = 3,       // the chosen role has no class and is not self-registered
    LoginErrorTypeSecondHost = 4,    // code 215 while the last login was on the second host
    LoginErrorTypeNoRole = 5,        // no role to use
    LoginErrorTypeWeakPassword = 6,  // the password must be changed first
    LoginErrorTypeRoleCancelled = 7, // the user closed the role choice
};

// Logs a user in: sends the account, the password and the device facts, picks the role
// (asking the user when the account is both teacher and parent) and fills SettingData.
// SettingData is written only once the login is accepted, so a refused login leaves the
// previous state as it was.
//
//   auto request = QMVLoginRequest::initRequest();
//   request->setQxLoginName(name); request->setQxPassword(pwd); request->setProvinceCode(code);
//   SettingData::sharedSettingData().isFromMainBWKVC = false;
//   request->setFinishBlock(...); request->setFailedBlock(...);
//   request->startRun();
//
// Set the callbacks through this class (not through a TolvaneRequest reference): they must
// outlive the reply while the role choice is up, and the base lets go of its own copies as
// soon as the reply has been read.
class QMVLoginRequest : public TolvaneRequest {
    TOLVANE_REQUEST(QMVLoginRequest)

public:
    QMVLoginRequest();

    void startRun() override;

    void setFinishBlock(Block block);
    void setFailedBlock(Block block);

    // Fills SettingData from one role of the reply; false (nothing written) for a role
    // without classes that is not a self-registered user.
    bool parseData(const QVariantMap &role);
    // The first role whose "roleId" equals `roleId`; empty when there is none.
    QVariantMap selectDataDictWithRoleId(qint64 roleId) const;
    // Asks "教师" or "家长" and ends the request with the chosen role.
    void showAlertChgRole();
    void showChgRoleDialogWithRoles(const QStringList &roles, std::function<void(const QString &)> select,
                                    std::function<void()> cancel);
    bool needChgPwd() const { return m_securityLevel > 3; }

    QString qxLoginName() const { return m_qxLoginName; }
    void setQxLoginName(const QString &name) { m_qxLoginName = name; }
    QString qxPassword() const { return m_qxPassword; }
    void setQxPassword(const QString &password) { m_qxPassword = password; }
    QString provinceCode() const { return m_provinceCode; }
    void setProvinceCode(const QString &code) { m_provinceCode = code; }
    int errorType() const { return m_errorType; }
    void setErrorType(int type) { m_errorType = type; }
    QVariantList dataArray() const { return m_dataArray; }
    void setDataArray(const QVariantList &roles) { m_dataArray = roles; }
    qint64 securityLevel() const { return m_securityLevel; }
    void setSecurityLevel(qint64 level) { m_securityLevel = level; }
    qint64 systemUserRole() const { return m_systemUserRole; }
    void setSystemUserRole(qint64 role) { m_systemUserRole = role; }

    // The role texts of the choice and the role ids they stand for.
    static const QString kTeacherRole;
    static const QString kParentRole;

protected:
    void requestFinished() override;
    void requestFailed() override;

private:
    // Ends the request with the role `roleId` of the reply.
    void finishWithRoleId(qint64 roleId);
    void finishWithRole(const QVariantMap &role);
    void refuse(int type, const QString &message = {});
    void finish();
    void fail();

    QString m_qxLoginName;
    QString m_qxPassword;
    QString m_provinceCode;
    int m_errorType = LoginErrorTypeNone;
    QVariantList m_dataArray;
    qint64 m_securityLevel = 0;
    qint64 m_systemUserRole = 0;
    Block m_finish;
    Block m_failed;
};
