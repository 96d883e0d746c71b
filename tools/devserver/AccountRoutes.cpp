/*
 * Answers the account requests of the development server: login, registration, profile, head
 * photo, text messages and password changes. HTTP handlers read their arguments from an HttpCall
 * and write the response through Reply, while SOAP handlers read fields from a SoapCall and return
 * a JSON object. Both work on the same DataStore, so a password changed over SOAP counts for the
 * JSON login too. A verification code ties calls together: sendVerification issues it for a phone
 * number, and resetPassword or changePassword must present it before a new password is set.
 * AccountRoutes::install connects each handler to its path or operation.
 */
#include "tools/devserver/AccountRoutes.h"

#include "tools/devserver/DevServer.h"
#include "tools/devserver/HttpCall.h"
#include "tools/devserver/MultipartBody.h"
#include "tools/devserver/Reply.h"
#include "tools/devserver/ServiceRoutes.h"
#include "tools/devserver/SoapRoutes.h"
#include "tools/devserver/UploadRoutes.h"
#include "tools/devserver/UploadStore.h"

#include "platform/foundation/Config.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <httplib.h>

namespace devserver {

namespace {

constexpr int kMaxUserNameLength = 15;
const QString kUserService = QStringLiteral("UserInterface.asmx");

// The message is a QJsonValue because failures carry a text, while successes carry either a text
// or an object.
QJsonObject resultAndMsg(bool success, const QJsonValue &msg)
{
    return {{QStringLiteral("result"), success ? QStringLiteral("success") : QStringLiteral("fail")},
            {QStringLiteral("msg"), msg}};
}

// An empty expected value matches nothing, not even an empty given one, so a gateway whose key is
// not configured refuses each call.
bool sameSecret(const QString &given, const QString &expected)
{
    return !expected.isEmpty() && DataStore::sameBytes(given.toUtf8(), expected.toUtf8());
}

// Accepts a 1 followed by ten more digits, so a number written with a country code or spaces is
// refused. The pattern is static to be compiled once.
bool isMobileNumber(const QString &phone)
{
    static const QRegularExpression pattern(QStringLiteral("^1\\d{10}$"));
    return pattern.match(phone).hasMatch();
}

// One entry per role: userId, roleId and classes differ between the roles of an account, while the
// name, picture, province and systemUserRole are repeated from the account. The picture URL is
// expanded here because uploadHeadPhoto saves it unexpanded.
QJsonObject roleJson(DevServer &server, const Account &account, const Role &role)
{
    return {
        {QStringLiteral("userId"), role.userId},
        {QStringLiteral("userName"), account.userName},
        {QStringLiteral("roleId"), role.roleId},
        {QStringLiteral("headUrl"), server.expand(account.headUrl)},
        {QStringLiteral("provinceCode"), account.provinceCode},
        {QStringLiteral("systemUserRole"), account.systemUserRole},
        {QStringLiteral("classes"), server.store().classEntries(account, role)},
    };
}

void login(DevServer &server, const HttpCall &call, httplib::Response &res)
{
    const QString loginName = call.arg("loginName");
    const QString password = call.arg("password");
    if (loginName.isEmpty() || password.isEmpty()) {
        Reply::envelope(res, 400, QStringLiteral("请输入账号和密码"));
        return;
    }
    const auto account = server.store().account(loginName);
    // An unknown account and a wrong password share one answer, so the reply does not reveal which
    // it was. The account test comes first, and everything below may dereference the account.
    if (!account || !server.store().checkPassword(loginName, password)) {
        Reply::envelope(res, 401, QStringLiteral("账号或密码错误"));
        return;
    }
    // An account without roles still logs in here and gets an empty array, whereas soapLogin
    // refuses it.
    QJsonArray roles;
    for (const Role &role : account->roles)
        roles.append(roleJson(server, *account, role));
    Reply::envelope(res, 200, QStringLiteral("登录成功"),
                    QJsonObject{{QStringLiteral("securityLevel"), AccountRoutes::securityLevel(password)},
                                {QStringLiteral("roles"), roles}});
}

void registerUser(DevServer &server, const HttpCall &call, httplib::Response &res)
{
    // The argument is spelled "loginname" here but "loginName" in login; both spellings are part
    // of the protocol the client speaks.
    const QString loginName = call.arg("loginname");
    switch (server.store().registerAccount(loginName, call.arg("password"))) {
    case DataStore::RegisterResult::Created:
        server.log(QStringLiteral("[注册] %1").arg(loginName));
        Reply::envelope(res, 200, QStringLiteral("注册成功"));
        return;
    case DataStore::RegisterResult::Taken:
        Reply::envelope(res, 409, QStringLiteral("该用户名已被注册"));
        return;
    case DataStore::RegisterResult::Invalid:
        Reply::envelope(res, 400, QStringLiteral("用户名和密码不能为空"));
        return;
    }
}

// Rates only the text it is given and touches no stored account, which is why it takes no
// DevServer. Apart from the unsupported optId, the answers are flat objects, with code, msg and
// desc at the top level, instead of an envelope.
void passwordCheck(const HttpCall &call, httplib::Response &res)
{
    if (call.arg("optId") != QLatin1String("10100127")) {
        Reply::envelope(res, 404, QStringLiteral("不支持的操作"));
        return;
    }
    const QString password = call.arg("password");
    if (password.isEmpty()) {
        Reply::json(res, {{QStringLiteral("code"), 400}, {QStringLiteral("msg"), QStringLiteral("密码不能为空")},
                          {QStringLiteral("desc"), QStringLiteral("password is empty")}});
        return;
    }
    Reply::json(res, {{QStringLiteral("code"), 200},
                      {QStringLiteral("msg"), QStringLiteral("验证成功")},
                      {QStringLiteral("desc"), QString()},
                      {QStringLiteral("securityLevel"), AccountRoutes::securityLevel(password)}});
}

void accountProvince(DevServer &server, const HttpCall &call, httplib::Response &res)
{
    const auto account = server.store().account(call.arg("userAccount"));
    if (!account) {
        Reply::envelope(res, 404, QStringLiteral("用户不存在"));
        return;
    }
    Reply::envelope(res, 200, QStringLiteral("查询成功"),
                    QJsonObject{{QStringLiteral("provinceCode"), account->provinceCode}});
}

void personInfo(DevServer &server, const HttpCall &call, httplib::Response &res)
{
    const QString userId = call.arg("userId");
    const auto account = server.store().accountByUserId(userId);
    if (!account) {
        Reply::envelope(res, 404, QStringLiteral("用户不存在"));
        return;
    }
    // The id may arrive in the form soapLogin hands out, the role's userId, a '$' and the province
    // code. The lookup gets it whole, but the record returns only the part before the first '$':
    // "u7$11" becomes "u7", and "u7" stays as it is.
    const QJsonObject record{
        {QStringLiteral("userId"), userId.section(QLatin1Char('$'), 0, 0)},
        {QStringLiteral("userName"), account->userName},
        {QStringLiteral("sex"), account->sex},
        {QStringLiteral("phone"), account->loginName},
        {QStringLiteral("mail"), QString()},
        {QStringLiteral("provinceCode"), account->provinceCode},
        {QStringLiteral("headUrl"), server.expand(account->headUrl)},
        {QStringLiteral("thumbUrl"), server.expand(account->thumbUrl)},
    };
    // The single record is wrapped in an array, so a client reads its first element.
    Reply::envelope(res, 200, QStringLiteral("查询成功"), QJsonArray{record});
}

void updatePersonInfo(DevServer &server, const HttpCall &call, httplib::Response &res)
{
    const QString userName = call.arg("userName");
    const QString sex = call.arg("sex");
    // The checks run from operation to name to sex, and the store is called only after all have
    // passed, so a refused request changes nothing.
    if (call.arg("operType") != QLatin1String("0")) {
        Reply::envelope(res, 400, QStringLiteral("不支持的操作类型"));
        return;
    }
    // Trimming serves only to detect a blank name. The length is counted, and the name passed on,
    // with any surrounding spaces; size() counts UTF-16 units, so an emoji such as 😀 takes two of
    // the 15.
    if (userName.trimmed().isEmpty() || userName.size() > kMaxUserNameLength) {
        Reply::envelope(res, 400, QStringLiteral("姓名须为1到15个字"));
        return;
    }
    // An empty sex is let through and handed to updateProfile along with the name.
    if (!sex.isEmpty() && sex != QLatin1String("0") && sex != QLatin1String("1")) {
        Reply::envelope(res, 400, QStringLiteral("性别不正确"));
        return;
    }
    if (!server.store().updateProfile(call.arg("userId"), userName, sex)) {
        Reply::envelope(res, 404, QStringLiteral("用户不存在"));
        return;
    }
    Reply::envelope(res, 200, QStringLiteral("修改成功"));
}

// The head photo arrives as one multipart file part whose name is the JSON text of
// "provinceCode", "userId" and "systemUserRole".
void uploadHeadPhoto(DevServer &server, const HttpCall &call, httplib::Response &res)
{
    // A body that is not multipart becomes an empty list and ends in the "choose a photo" answer
    // below. The photo pointer refers into this list, so the list has to stay alive and unchanged
    // until the end of the handler.
    const QList<MultipartPart> parts = call.multipartParts().value_or(QList<MultipartPart>());
    const MultipartPart *photo = nullptr;
    // There is no early exit, so with several file parts the last one is used.
    for (const MultipartPart &part : parts) {
        if (!part.fileName.isEmpty())
            photo = &part;
    }
    if (!photo) {
        Reply::envelope(res, 400, QStringLiteral("请选择要上传的头像"));
        return;
    }
    // Text that is not a JSON object yields an empty object, and with it an empty userId for the
    // lookup.
    const QJsonObject fields = QJsonDocument::fromJson(photo->name.toUtf8()).object();
    // Going through QVariant accepts the id as a JSON string or as a number: 1001 and "1001" both
    // give "1001", whereas QJsonValue::toString would turn the number into an empty string.
    const QString userId = fields.value(QStringLiteral("userId")).toVariant().toString();
    if (!server.store().accountByUserId(userId)) {
        Reply::envelope(res, 404, QStringLiteral("用户不存在"));
        return;
    }
    // Decoding comes before storing, so data Qt cannot read as an image is never handed to the
    // upload store.
    if (QImage::fromData(photo->data).isNull()) {
        Reply::envelope(res, 400, QStringLiteral("头像图片格式不正确"));
        return;
    }
    const auto stored = server.uploads().store(photo->data, photo->fileName, photo->contentType, userId, 160, 160);
    if (!stored) {
        Reply::envelope(res, 500, QStringLiteral("头像保存失败"));
        return;
    }
    // Reached only once the file is stored, so the account does not point to a picture that failed
    // to save. The URLs are saved unexpanded and expanded for each answer.
    server.store().setHead(userId, UploadRoutes::fileUrl(*stored), UploadRoutes::thumbnailUrl(*stored));
    Reply::envelope(res, 200, QStringLiteral("上传成功"),
                    QJsonObject{{QStringLiteral("headUrl"), server.expand(UploadRoutes::fileUrl(*stored))}});
}

// The gateway takes one form field "JsonInfo" with the message and the sender's
// credentials, and answers "State" (0 = sent) and "ResMsg".
void smsGateway(DevServer &server, const HttpCall &call, httplib::Response &res)
{
    // State codes used below: 1 for a malformed request or empty content, 2 for a bad phone
    // number, 3 for wrong credentials and 0 for a message passed on.
    const auto state = [&res](int code, const QString &message) {
        Reply::json(res, {{QStringLiteral("State"), code}, {QStringLiteral("ResMsg"), message}});
    };
    const QJsonObject info = QJsonDocument::fromJson(call.arg("JsonInfo").toUtf8()).object();
    // Invalid JSON, a JSON array and a missing field all arrive here as an empty object.
    if (info.isEmpty()) {
        state(1, QStringLiteral("请求格式不正确"));
        return;
    }
    // Both credentials have to match before the phone number and content are looked at, so a
    // caller with wrong ones always gets 3, whatever else is wrong.
    if (!sameSecret(info.value(QStringLiteral("AppId")).toString(), platform::Config::key(platform::Key::SmsAppId))
        || !sameSecret(info.value(QStringLiteral("AppPWD")).toString(),
                       platform::Config::key(platform::Key::SmsAppPwd))) {
        state(3, QStringLiteral("鉴权失败"));
        return;
    }
    const QString phone = info.value(QStringLiteral("PhoneNum")).toString();
    const QString content = info.value(QStringLiteral("Content")).toString();
    if (!isMobileNumber(phone)) {
        state(2, QStringLiteral("手机号码格式不正确"));
        return;
    }
    if (content.isEmpty()) {
        state(1, QStringLiteral("短信内容为空"));
        return;
    }
    server.deliverSms(phone, content);
    state(0, QStringLiteral("发送成功"));
}

// Both outcomes carry ResultCode 0. A caller can tell them apart only by ResultMsg and by
// ProvinceCode, which then holds a prompt to choose a province instead of a code.
QJsonObject provinceCode(DevServer &server, const SoapCall &call)
{
    const QString loginName = call.field("loginName");
    const auto account = server.store().account(loginName);
    // An account the service cannot place (or a wrong password) leaves the choice to the user.
    if (!account || !server.store().checkPassword(loginName, call.field("userPwd")))
        return {{QStringLiteral("ResultCode"), 0},
                {QStringLiteral("ResultMsg"), QStringLiteral("未找到账号所在省份")},
                {QStringLiteral("ProvinceCode"), QStringLiteral("请选择省份")}};
    return {{QStringLiteral("ResultCode"), 0},
            {QStringLiteral("ResultMsg"), QStringLiteral("查询成功")},
            {QStringLiteral("ProvinceCode"), account->provinceCode}};
}

QJsonObject sendVerification(DevServer &server, const SoapCall &call)
{
    const QString phone = call.field("mobilePhone");
    if (!server.store().account(phone))
        return resultAndMsg(false, QStringLiteral("该手机号码尚未注册"));
    // The code is filed under the phone number, which is also the login name; the two password
    // operations look it up by the same key.
    const QString code = server.store().issueVerification(phone);
    // The 30 minutes in this text and in validMinutes below only inform the user.
    // issueVerification is passed no period, so changing these numbers does not change how long a
    // code is accepted.
    server.deliverSms(phone, QStringLiteral("尊敬的用户 : %1是您本次的短信验证码，30分钟内有效。").arg(code));
    return resultAndMsg(true, QJsonObject{{QStringLiteral("mobilePhone"), phone}, {QStringLiteral("validMinutes"), 30}});
}

QJsonObject resetPassword(DevServer &server, const SoapCall &call)
{
    const QString phone = call.field("mobilePhoneNumber");
    if (!server.store().account(phone))
        return resultAndMsg(false, QStringLiteral("该手机号码尚未注册"));
    // The code has to be accepted before the password is touched; otherwise anyone knowing a
    // registered number could replace its password.
    if (!server.store().consumeVerification(phone, call.field("verification")))
        return resultAndMsg(false, QStringLiteral("验证码错误或已过期"));
    // The new password goes out only in the text message. The reply says that it was sent but does
    // not contain it.
    const QString initial = DataStore::randomCode();
    server.store().setPassword(phone, initial);
    server.deliverSms(phone, QStringLiteral("尊敬的用户 : 您的初始密码为%1，请登录后及时修改密码。").arg(initial));
    return resultAndMsg(true, QStringLiteral("初始密码已通过短信发送到您的手机，请注意查收"));
}

QJsonObject changePassword(DevServer &server, const SoapCall &call)
{
    // The call names the user by userId, while passwords and codes are kept by login name, so the
    // account is looked up first to translate one into the other.
    const auto account = server.store().accountByUserId(call.field("userId"));
    if (!account)
        return resultAndMsg(false, QStringLiteral("用户不存在"));
    const QString newPassword = call.field("userPwd");
    if (newPassword.isEmpty())
        return resultAndMsg(false, QStringLiteral("新密码不能为空"));
    if (!server.store().checkPassword(account->loginName, call.field("userOldPwd")))
        return resultAndMsg(false, QStringLiteral("旧密码错误"));
    // Checked last on purpose of order: a request with an empty new password or a wrong old one
    // returns earlier and does not present the code to the store.
    if (!server.store().consumeVerification(account->loginName, call.field("verification")))
        return resultAndMsg(false, QStringLiteral("验证码错误或已过期"));
    server.store().setPassword(account->loginName, newPassword);
    return resultAndMsg(true, QStringLiteral("密码修改成功"));
}

// The older SOAP login: one role, the one named by loginIP ("3" teacher, "4" parent) when the
// account has it, else its first; "allType" is "10" for a teacher and "20" for a parent.
QJsonObject soapLogin(DevServer &server, const SoapCall &call)
{
    const QString phone = call.field("mobilePhoneNumber");
    const auto account = server.store().account(phone);
    if (!account || !server.store().checkPassword(phone, call.field("userPwd")))
        return resultAndMsg(false, QStringLiteral("账号或密码错误"));
    if (account->roles.isEmpty())
        return resultAndMsg(false, QStringLiteral("没有可登录的用户角色"));
    // A missing or non-numeric loginIP becomes 0, which leaves the first role in place unless a
    // role has that id. With roles 3 and 4, "4" selects the parent role and an empty field the
    // role listed first.
    const int wanted = call.field("loginIP").toInt();
    Role role = account->roles.first();
    for (const Role &candidate : account->roles)
        if (candidate.roleId == wanted)
            role = candidate;
    // The userid joins the role's id and the province with '$', the form personInfo cuts apart
    // again. Any role id other than 4 is reported as "10".
    return resultAndMsg(true, QJsonObject{
                                  {QStringLiteral("userid"), role.userId + QLatin1Char('$') + account->provinceCode},
                                  {QStringLiteral("userName"), account->userName},
                                  {QStringLiteral("allType"), role.roleId == 4 ? QStringLiteral("20") : QStringLiteral("10")},
                                  {QStringLiteral("classes"), server.store().classEntries(*account, role)},
                              });
}

} // namespace

// Counts which of four kinds of character occur, then rates by length and kinds; a lower number is
// stronger. "abc12" gives 3 (five characters), "abc123" gives 2 (two kinds), "Abc123" gives 2
// (three kinds but under eight characters) and "Abcd1234" gives 1. Letters without case, such as
// Chinese characters, count as "other" together with punctuation.
int AccountRoutes::securityLevel(const QString &password)
{
    bool lower = false, upper = false, digit = false, other = false;
    for (const QChar c : password) {
        if (c.isDigit())
            digit = true;
        else if (c.isLower())
            lower = true;
        else if (c.isUpper())
            upper = true;
        else
            other = true;
    }
    const int kinds = int(lower) + int(upper) + int(digit) + int(other);
    // Has to come before the next test, which a short password would also meet: "abc" would then
    // be rated 2 instead of 3.
    if (password.size() < 6 || kinds <= 1)
        return 3;
    if (password.size() < 8 || kinds == 2)
        return 2;
    return 1;
}

// Handlers that take the DevServer first go through server.bound, which leaves a callable for the
// remaining arguments; passwordCheck needs no server and is passed directly. The paths and
// operation names are what clients call, so renaming a handler is harmless but changing a string
// here is not.
void AccountRoutes::install(DevServer &server)
{
    ServiceRoutes &json = server.routes(QStringLiteral("JSON"));
    json.any(QStringLiteral("/publicV4/loginV4"), server.bound(login));
    json.any(QStringLiteral("/public/registerV4"), server.bound(registerUser));
    json.any(QStringLiteral("/public/userAuthByLoginName"), server.bound(accountProvince));
    json.any(QStringLiteral("/personcenter/getUserInfoV4"), server.bound(personInfo));
    json.any(QStringLiteral("/personcenter/updateUserInfo"), server.bound(updatePersonInfo));
    // Registered apart from the other JSON routes because the handler walks the multipart parts
    // itself and needs their names and file names.
    json.postRawMultipart(QStringLiteral("/fileupload/uploadPhotoFileV4"), server.bound(uploadHeadPhoto));

    server.routes(QStringLiteral("JSON_PLAIN")).any(QStringLiteral("/phone/ashx/public.ashx"), passwordCheck);
    server.routes(QStringLiteral("SMS")).post(QStringLiteral("/rvq_cap/short_message"), server.bound(smsGateway));

    server.soap().add(kUserService, QStringLiteral("getProvinceCode"), server.bound(provinceCode));
    server.soap().add(kUserService, QStringLiteral("getVerification"), server.bound(sendVerification));
    server.soap().add(kUserService, QStringLiteral("userSendInitPwd"), server.bound(resetPassword));
    server.soap().add(kUserService, QStringLiteral("userEditPwd"), server.bound(changePassword));
    server.soap().add(kUserService, QStringLiteral("userLoginV1"), server.bound(soapLogin));
}

} // namespace devserver
