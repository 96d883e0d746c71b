#pragma once

// The one store of login state and user settings. Every screen and request reads it through
// sharedSettingData(); it is read and written on the main thread only. Five values are kept
// in the settings file "Library/Caches/Data/SettingData.plist"; the rest lives in memory and
// is filled again by the next login.

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <atomic>
#include <functional>

enum UserType {
    UserTypeParent = 0,
    UserTypeTeacher = 1,
    UserTypeGuest = 3,
};

class SettingData {
public:
    using Callback = std::function<void()>;

    static SettingData &sharedSettingData();
    SettingData(const SettingData &) = delete;
    SettingData &operator=(const SettingData &) = delete;

    // Forgets every value and loads the province table and the settings file again from
    // the current sandbox; tests call it after giving each test its own home folder.
    void reloadFromFile();

    // Full path of the settings file.
    static QString settingFilePath();
    // Writes the saved values to the settings file atomically, creating its folder when it
    // is missing. Values a property list cannot hold (JSON null) are left out. False when
    // nothing could be written; the values in memory stay either way.
    bool save();
    // Deletes the app's stored files at logout: Documents (but "SettingData.plist" and
    // "cfg"), Library/Caches (but "Private Documents", "cfg" and the settings file) and tmp.
    static void clearCache();

    // The control-character clean-up and namespace renaming applied to SOAP replies by
    // their historic reader. Kept as the app defines it; SOAP replies are read through
    // SoapCall, which parses first.
    static QString JSONString(const QString &text);

    // --- saved values: each stores in memory and in the file
    void upDateLoginDict(const QVariantMap &dict);
    void upDateLoginStatus(bool loggedIn);
    void upDateLoginIp(const QString &ip);
    void upDateSearchArray(const QVariantList &array);
    void upDateHistoryArray(const QVariantList &array);

    // --- login state
    // A user is logged in when userId is not empty.
    bool isLogin() const;
    void removeAllClasses();
    void classesArrayAddClassDict(const QVariantMap &classDict);
    // For a self-registered user without a kindergarten (systemUserRole 2): the alert
    // telling whom to ask; nothing for anyone else.
    void systemUserRoleNetLogin() const;
    // Whether an item (post, photo, comment) whose author id is `itemUserId` belongs to the
    // logged-in user: the author id must be non-empty and equal the non-empty server id in
    // userId before its last "$". An id without that form owns nothing.
    bool isOwnItem(const QString &itemUserId) const;
    // The server's user id: userId before its first "$" (all of it when there is none).
    QString serverUserId() const;
    // The class entry the SOAP services take as "Id" or "childId": the current entry's
    // "classId" for a teacher, else its "classRoleId" (the child).
    QString currentEntryId() const;

    // --- province table
    // A null text when the province is unknown.
    QString provinceCodeWithName(const QString &name) const;
    QString provinceNameWithCode(const QString &code) const;

    // --- unread counts by push type, in memory
    void setUnread(qint64 count, qint64 type);
    qint64 getUnreadWithType(qint64 type) const;

    // --- push binding
    void enablePush(bool enable);
    bool pushEnable() const { return true; }
    // Keeps the token and binds it to userId when a user is logged in.
    void regDevToken(const QByteArray &token);
    // Binds the kept token to userId with at most `retryCount` attempts.
    void sendDevTokenWithRetry(qint64 retryCount);
    void registerToken(const QString &token, const QString &newUserId);
    // Unbinds the device, then asks for remote notifications again (see
    // setRegisterAPNSHandler) and reports the unregistration's result. Nothing happens,
    // and no callback runs, without a kept token.
    void unregisterTokenSucc(Callback success, Callback error);
    // What asks the system for remote notifications again after an unbinding; the app
    // delegate sets it.
    void setRegisterAPNSHandler(Callback handler) { m_registerAPNS = std::move(handler); }

    // --- the fields, in the app's order
    QVariantMap loginDict;
    UserType userType = UserTypeGuest;
    bool isLogoIn = false;
    QString loginip;
    QVariantMap currentClassDict;
    qint64 maxSelectNumber = 0;
    qint64 selectedRow = 0;
    qint64 childSelectedRow = 0;
    qint64 classSelectedRow = 0;
    qint64 textViewType = 0;
    QVariantList searchArray;
    QVariantList historyArray;
    std::atomic<double> updateMessagetime{0};
    QString provinceCode;
    QString provinceCodeTwo;
    QString createrId;
    QString userId;
    QByteArray orginDevToken;
    QVariantMap unreadDict;
    QVariantList provinceArray;
    QVariantMap provinceName2Code;
    QVariantMap provinceCode2Name;
    QString userName;
    QString deviceidString;
    qint64 systemUserRole = 0;
    QString roleId;
    QString isTest;
    QString avatarUrl;
    QVariantList classesArray;
    QString oldType;
    QVariantList activityArray;
    QVariantMap activityDict;
    QVariantList fistActArray;
    QVariantList secondActArray;
    bool isDoubleType = false;
    bool isFromMainBWKVC = false;
    QString loginName;

private:
    SettingData();
    void resetFields();
    void initWithSettingDataFromFile();
    void loadProvinceTable();
    void storeValue(const QString &key, const QVariant &value);
    void bindToken(const Callback &onError);

    QVariantMap m_dictSettingData;
    QString m_pathMainFile;
    Callback m_registerAPNS;
};
