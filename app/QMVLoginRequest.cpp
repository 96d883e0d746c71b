/*
 * Sends a login request, judges the reply, settles on one role and copies that role into the
 * shared SettingData. The path runs from startRun to requestFinished, which either refuses the
 * login, takes the single role, takes a stored role id or asks the user. Every accepted role goes
 * through finishWithRole and parseData, which checks the classes before it writes. Each outcome
 * then ends in finish or fail, which empty both callbacks and run at most one. The account,
 * password and province must be set before startRun.
 */
#include "app/QMVLoginRequest.h"

#include "core/SettingData.h"
#include "core/foundation/CommonKit.h"
#include "core/foundation/HXJModel.h"
#include "core/requests/LoginReply.h"
#include "core/requests/SoapCall.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpError.h"
#include "platform/net/HttpTransfer.h"
#include "platform/ui/ProgressHUD.h"
#include "widgets/BQTableAlert.h"

#include <memory>

const QString QMVLoginRequest::kTeacherRole = QStringLiteral("教师");
const QString QMVLoginRequest::kParentRole = QStringLiteral("家长");

namespace {

const QString kSelfRegisteredProvince = QStringLiteral("99000000");
// These ids are compared with each role's "roleId", both when a role is looked up and when the
// user type is set.
constexpr qint64 kLoginTeacherRoleId = 3;
constexpr qint64 kLoginParentRoleId = 4;
constexpr qint64 kSelfRegistered = 2;
constexpr qint64 kCodeSuccess = 200;
constexpr qint64 kCodeAcceptedElsewhere = 215;

// Each class entry read from the reply gets all of these keys, stored as text, so readers find the
// key even where the reply left it out.
const QStringList kClassKeys = {
    QStringLiteral("classId"),  QStringLiteral("className"), QStringLiteral("classRoleId"),
    QStringLiteral("name"),     QStringLiteral("schoolName"), QStringLiteral("version"),
    QStringLiteral("schoolId"), QStringLiteral("account1"),  QStringLiteral("account2"),
};

QString text(const QVariantMap &map, const QString &key)
{
    return HXJModel::toStringWithJsonValue(map.value(key));
}

// Mixes two sources: the person comes from the role, the class and school from the current class.
// "account1" of the class serves as both account and phone, and "classRoleId" as the student id.
QVariantMap activityParams(const QVariantMap &role, qint64 roleId, const QVariantMap &current)
{
    const QString account = current.value(QStringLiteral("account1")).toString();
    return {
        {QStringLiteral("userAccount"), account},
        {QStringLiteral("userPhone"), account},
        {QStringLiteral("userId"), text(role, QStringLiteral("userId"))},
        {QStringLiteral("userName"), text(role, QStringLiteral("userName"))},
        {QStringLiteral("userProvinceCode"), text(role, QStringLiteral("provinceCode"))},
        {QStringLiteral("userRoleId"), QString::number(roleId)},
        {QStringLiteral("userHeadUrl"), text(role, QStringLiteral("headUrl"))},
        {QStringLiteral("userClassId"), current.value(QStringLiteral("classId")).toString()},
        {QStringLiteral("userClassName"), current.value(QStringLiteral("className")).toString()},
        {QStringLiteral("userStudentId"), current.value(QStringLiteral("classRoleId")).toString()},
        {QStringLiteral("userSchoolId"), current.value(QStringLiteral("schoolId")).toString()},
        {QStringLiteral("userSchoolName"), current.value(QStringLiteral("schoolName")).toString()},
    };
}

} // namespace

QMVLoginRequest::QMVLoginRequest() = default;

void QMVLoginRequest::setFinishBlock(Block block)
{
    m_finish = std::move(block);
}

void QMVLoginRequest::setFailedBlock(Block block)
{
    m_failed = std::move(block);
}

void QMVLoginRequest::startRun()
{
    const SettingData &data = SettingData::sharedSettingData();
    setArgument(QStringLiteral("loginName"), m_qxLoginName);
    setArgument(QStringLiteral("password"), m_qxPassword);
    setArgument(QStringLiteral("appVersion"), CommonKit::fullVersion());
    setArgument(QStringLiteral("isEncrypt"), QStringLiteral("1"));
    setArgument(QStringLiteral("remark"), CommonKit::carrierCode().value_or(QString()));
    setArgument(QStringLiteral("deviceNumber"), data.deviceidString);
    setArgument(QStringLiteral("deviceType"), QStringLiteral("ios"));
    setArgument(QStringLiteral("provinceCode"), m_provinceCode);
    // The login picks its host by the typed province only; the stored province may still
    // belong to the previous user.
    const platform::Server host = m_provinceCode == SoapCall::kSecondHostProvince ? platform::Server::Json2 : platform::Server::Json;
    setUrlString(serverUrl(host, QStringLiteral("/publicV4/loginV4")));
    // A login starts a session of its own: nothing of the one before rides along.
    platform::HttpTransfer::clearCookies();
    startWithType(RequestSendTypeGet);
}

// A cancelled request ends silently and runs neither callback; any other transport error reports
// code 0.
void QMVLoginRequest::requestFailed()
{
    if (httpRequest() && httpRequest()->error() == platform::HttpError::Cancelled)
        return;
    setResultCode(0);
    fail();
}

void QMVLoginRequest::requestFinished()
{
    const LoginReply reply = LoginReply::read(responseData());
    if (!reply.envelope.parsed) {
        setResultCode(0);
        return fail();
    }
    reply.envelope.applyTo(*this);

    SettingData &data = SettingData::sharedSettingData();
    // Code 200 with a result goes on. Code 200 without a result, or a code such as 500, is refused
    // here with the server's text. Code 215 passes this test and is decided by the province below.
    if (!reply.hasResult || ResultCode() != kCodeSuccess) {
        if (ResultCode() != kCodeAcceptedElsewhere)
            return refuse(LoginErrorTypeReply, ResultMsg());
        // SettingData has not been written yet, so this is the province stored before this login,
        // not the one typed for it.
        if (data.provinceCode == SoapCall::kSecondHostProvince)
            return refuse(LoginErrorTypeSecondHost, ResultMsg());
    }
    // Kept before any further refusal, so a failed callback can still read the roles and the
    // security level.
    m_securityLevel = reply.securityLevel;
    m_dataArray = reply.roles;

    // Level 3 passes and level 4 is refused. The first role's systemUserRole is kept because no
    // role gets chosen on this path.
    if (needChgPwd()) {
        if (!m_dataArray.isEmpty())
            m_systemUserRole = HXJModel::toIntegerWithJsonValue(
                m_dataArray.first().toMap().value(QStringLiteral("systemUserRole")));
        return refuse(LoginErrorTypeWeakPassword, QStringLiteral("您的密码过于简单，请修改密码后再登录"));
    }
    if (m_dataArray.isEmpty())
        return refuse(LoginErrorTypeNoRole, QStringLiteral("没有可登录的用户角色"));
    if (m_dataArray.size() == 1)
        return finishWithRole(m_dataArray.first().toMap());
    // In this case the role id stored under "changeType" replaces the question to the user; it
    // must still match a role in the reply.
    if (data.isFromMainBWKVC)
        return finishWithRoleId(platform::UserDefaults::standard().integerForKey(QStringLiteral("changeType")));
    showAlertChgRole();
}

QVariantMap QMVLoginRequest::selectDataDictWithRoleId(qint64 roleId) const
{
    for (const QVariant &entry : m_dataArray) {
        const QVariantMap role = entry.toMap();
        if (HXJModel::toIntegerWithJsonValue(role.value(QStringLiteral("roleId"))) == roleId)
            return role;
    }
    return {};
}

void QMVLoginRequest::showAlertChgRole()
{
    // A busy HUD's mask would keep the user's touch from the choice.
    platform::ProgressHUD::dismiss();
    // The alert holds the request until the user has chosen.
    const std::shared_ptr<TolvaneRequest> keep = shared_from_this();
    // Both lambdas carry two pointers: keep owns the request, while self has the derived type
    // needed to reach its private methods.
    auto *self = this;
    showChgRoleDialogWithRoles(
        {kTeacherRole, kParentRole},
        [keep, self](const QString &chosen) { self->finishWithRoleId(chosen == kTeacherRole ? kLoginTeacherRoleId : kLoginParentRoleId); },
        [keep, self] {
            // The user chose to stop; the reply's success text would be no error to show.
            self->setResultMsg(QString());
            self->refuse(LoginErrorTypeRoleCancelled);
        });
}

void QMVLoginRequest::showChgRoleDialogWithRoles(const QStringList &roles, std::function<void(const QString &)> select,
                                                 std::function<void()> cancel)
{
    BQTableAlert *alert = BQTableAlert::tableAlertWithTitle(
        QStringLiteral("选择用户角色"), QStringLiteral("取消"), [roles](int) { return int(roles.size()); },
        [roles](BQTableAlert *a, const platform::IndexPath &path) {
            return a->returnCellWith(a, path, QStringLiteral("%1").arg(roles.value(path.row)));
        });
    // The alert reports a row, which is turned back into its text here, so the caller's select
    // never deals with positions.
    alert->configureSelectionBlock(
        [roles, select = std::move(select)](const platform::IndexPath &path) { select(roles.value(path.row)); },
        std::move(cancel));
    alert->setHeight(180);
    alert->show();
}

void QMVLoginRequest::finishWithRoleId(qint64 roleId)
{
    // The dialog offers both roles whatever the reply holds, so a choice without a matching role
    // ends here as a refusal.
    const QVariantMap role = selectDataDictWithRoleId(roleId);
    if (role.isEmpty())
        return refuse(LoginErrorTypeNoRole, QStringLiteral("没有可登录的用户角色"));
    finishWithRole(role);
}

void QMVLoginRequest::finishWithRole(const QVariantMap &role)
{
    if (!parseData(role))
        return refuse(LoginErrorTypeNoClass, QStringLiteral("您的账号暂未分配班级，请联系幼儿园"));
    finish();
}

// Works in two phases: read and check everything, then write SettingData. Keep any new reason to
// return false above the first write.
bool QMVLoginRequest::parseData(const QVariantMap &role)
{
    const QString rawUserId = text(role, QStringLiteral("userId"));
    const QString userName = text(role, QStringLiteral("userName"));
    const QString province = text(role, QStringLiteral("provinceCode"));
    const qint64 roleId = HXJModel::toIntegerWithJsonValue(role.value(QStringLiteral("roleId")));
    const qint64 systemRole = HXJModel::toIntegerWithJsonValue(role.value(QStringLiteral("systemUserRole")));
    const bool selfRegistered = systemRole == kSelfRegistered;

    // The classes decide whether the role is usable, so they are read before the store is
    // touched: a refused role writes nothing.
    QVariantList classes;
    const QVariantList source = HXJModel::toArrayWithJsonValue(role.value(QStringLiteral("classes"))).value_or(QVariantList());
    for (const QVariant &entry : source) {
        const QVariantMap fields = HXJModel::toDictionaryWithJsonValue(entry).value_or(QVariantMap());
        QVariantMap classEntry;
        for (const QString &key : kClassKeys)
            classEntry.insert(key, text(fields, key));
        classes.append(classEntry);
    }
    // An empty list is fatal only for a user who is not self-registered. After this block there is
    // at least one class, which the call to first() further down relies on.
    if (classes.isEmpty()) {
        if (!selfRegistered) {
            m_errorType = LoginErrorTypeNoClass;
            return false;
        }
        // A self-registered user has no kindergarten: the user stands in for the class.
        classes.append(QVariantMap{
            {QStringLiteral("classId"), rawUserId},   {QStringLiteral("classRoleId"), rawUserId},
            {QStringLiteral("className"), userName},  {QStringLiteral("name"), userName},
            {QStringLiteral("schoolId"), QString()},  {QStringLiteral("account1"), QString()},
            {QStringLiteral("account2"), QString()},
        });
    }

    SettingData &data = SettingData::sharedSettingData();
    // The previous user's classes go first, since the new ones are added one by one below.
    data.removeAllClasses();
    // Tells whether the account has several roles: two roles in the reply give true, one gives
    // false.
    data.isDoubleType = m_dataArray.size() > 1;
    data.systemUserRole = systemRole;
    // A self-registered user is always treated as a teacher with the fixed province, whatever role
    // id and province the reply carries.
    if (selfRegistered) {
        data.provinceCode = kSelfRegisteredProvince;
        data.userType = UserTypeTeacher;
    } else {
        data.provinceCode = province;
        if (roleId == kLoginParentRoleId) {
            data.userType = UserTypeParent;
            data.oldType = QStringLiteral("20");
        } else if (roleId == kLoginTeacherRoleId) {
            data.userType = UserTypeTeacher;
            data.oldType = QStringLiteral("10");
        }
    }
    data.roleId = text(role, QStringLiteral("roleId"));
    data.createrId = rawUserId;
    // User "42" in province "11000000" becomes "42$11000000". The two-argument arg() fills both
    // places in one pass, so a percent sign in the id is not expanded again.
    data.userId = QStringLiteral("%1$%2").arg(rawUserId, province);
    data.userName = userName;
    data.avatarUrl = text(role, QStringLiteral("headUrl"));
    data.loginName = m_qxLoginName;
    if (data.pushEnable())
        data.sendDevTokenWithRetry(2);
    for (const QVariant &entry : std::as_const(classes))
        data.classesArrayAddClassDict(entry.toMap());
    // The first class of the reply becomes the current one. It has to be set before the next line,
    // which builds the activity data from it.
    data.currentClassDict = data.classesArray.first().toMap();
    data.activityDict = activityParams(role, roleId, data.currentClassDict);
    return true;
}

// The error type and message are set before fail() so that the callback can read them. An empty
// message keeps the text already there, which is why the cancel path clears it first.
void QMVLoginRequest::refuse(int type, const QString &message)
{
    m_errorType = type;
    if (!message.isEmpty())
        setResultMsg(message);
    fail();
}

// The exchange moves the callback into a local and empties the member, so the callback may release
// its own captures. Without a callback set through this class, the base class's own notification
// runs instead.
void QMVLoginRequest::finish()
{
    // Dropped before running: a callback may hold what holds this request.
    const Block block = std::exchange(m_finish, nullptr);
    m_failed = nullptr;
    if (block)
        block(*this);
    else
        callbackFinish();
}

// Mirrors finish(): the success callback is dropped too, so a request that has failed cannot
// report success through it later.
void QMVLoginRequest::fail()
{
    const Block block = std::exchange(m_failed, nullptr);
    m_finish = nullptr;
    if (block)
        block(*this);
    else
        callbackFailed();
}
