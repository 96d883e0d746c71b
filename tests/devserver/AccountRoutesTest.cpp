/*
 * Drives the account routes of the development server over HTTP: login, registration, password
 * check, personal data, head photo and text messages. A test sends parameters through the
 * fixture's helpers and reads the JSON that comes back, where code 200 marks success on every
 * route but the message gateway, which reports through State. Tests that change an account read
 * the change back through another call. Some also look into the server object itself, at its
 * request log, its stores or the last message code.
 */
#include "DevServerFixture.h"

#include "support/TestSupport.h"

#include "platform/foundation/Config.h"
#include "tools/devserver/CommentStore.h"
#include "tools/devserver/MomentStore.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Names the service that the fixture's helpers turn into a host. JSON2, JSON_PLAIN, RESOURCE, SOAP
// and SMS are used in the same way below.
const QString kJson = QStringLiteral("JSON");

// Only the name and password vary. The province is the same for every account, even for one whose
// login reply names a different one.
httplib::Params loginParams(const std::string &name, const std::string &password)
{
    return {{"loginName", name}, {"password", password}, {"appVersion", "4.2.1.27"}, {"isEncrypt", "1"},
            {"remark", ""}, {"deviceNumber", "0123456789ABCDEF0123456789ABCDEF"}, {"deviceType", "ios"},
            {"provinceCode", "11000000"}};
}

// Keeps the order of the reply, which the account with roles 3 and 4 depends on. Qt reads a
// missing object or array as an empty one, so a reply without a result gives an empty list.
QList<int> roleIds(const QJsonObject &reply)
{
    QList<int> ids;
    for (const QJsonValue &role : reply.value(QStringLiteral("result")).toObject().value(QStringLiteral("roles")).toArray())
        ids << role.toObject().value(QStringLiteral("roleId")).toInt();
    return ids;
}

} // namespace

// Types matter here as much as values: QJsonValue gives an empty text when a number is read as a
// string, and 0 when a string is read as a number, so a field of the wrong type would look unset.
TEST_F(DevServerFixture, LoginOfTheSampleTeacherHasTheShapeTheLoginRequestReads)
{
    const QJsonObject reply = getJson(kJson, "/publicV4/loginV4", loginParams("13800000001", "Sun2024go"));
    EXPECT_EQ(reply.value(QStringLiteral("code")).toInt(), 200);
    EXPECT_TRUE(reply.value(QStringLiteral("msg")).isString());
    const QJsonObject result = reply.value(QStringLiteral("result")).toObject();
    // Qt has one type for all JSON numbers, so isDouble() holds for whole ones too. Without this
    // line a missing level would read as 0 and pass the bound below.
    EXPECT_TRUE(result.value(QStringLiteral("securityLevel")).isDouble());
    EXPECT_LE(result.value(QStringLiteral("securityLevel")).toInt(), 3);   // the sample teacher logs in
    const QJsonArray roles = result.value(QStringLiteral("roles")).toArray();
    // Has to end the test when the list is empty, since first() needs an element.
    ASSERT_EQ(roles.size(), 1);
    const QJsonObject role = roles.first().toObject();
    EXPECT_EQ(role.value(QStringLiteral("userId")).toString(), QStringLiteral("10001"));
    EXPECT_EQ(role.value(QStringLiteral("userName")).toString(), QStringLiteral("王芳"));
    EXPECT_EQ(role.value(QStringLiteral("roleId")).toInt(), 3);
    EXPECT_EQ(role.value(QStringLiteral("provinceCode")).toString(), QStringLiteral("11000000"));
    EXPECT_EQ(role.value(QStringLiteral("systemUserRole")).toInt(), 1);
    EXPECT_TRUE(role.value(QStringLiteral("headUrl")).toString().startsWith(server.baseUrl(QStringLiteral("RESOURCE"))));

    const QJsonArray classes = role.value(QStringLiteral("classes")).toArray();
    ASSERT_EQ(classes.size(), 2);
    for (const QJsonValue &value : classes) {
        const QJsonObject entry = value.toObject();
        // isString() also accepts an empty text, so these keys must be present but may be blank.
        for (const char *key : {"classId", "className", "classRoleId", "name", "schoolName", "version", "schoolId",
                                "account1", "account2"})
            EXPECT_TRUE(entry.value(QLatin1String(key)).isString()) << key;
        EXPECT_EQ(entry.value(QStringLiteral("schoolName")).toString(), QStringLiteral("晨光幼儿园"));
        EXPECT_EQ(entry.value(QStringLiteral("account1")).toString(), QStringLiteral("13800000001"));
    }
    EXPECT_EQ(classes.at(0).toObject().value(QStringLiteral("className")).toString(), QStringLiteral("大一班"));
    EXPECT_EQ(classes.at(1).toObject().value(QStringLiteral("className")).toString(), QStringLiteral("中二班"));

    // The picture the reply names is served.
    const QUrl head(role.value(QStringLiteral("headUrl")).toString());
    // Takes only the path from the address, as the RESOURCE client supplies the host.
    const auto picture = get(QStringLiteral("RESOURCE"), head.path().toStdString());
    ASSERT_TRUE(picture);
    // Decoding the bytes shows that a real picture came back; an error page would give a null
    // image.
    EXPECT_FALSE(QImage::fromData(QByteArray::fromStdString(picture->body)).isNull());
}

// Covers accounts with one role, with both roles, and without a class, and one from the set used
// on the second JSON host.
TEST_F(DevServerFixture, EachKindOfSampleAccountLogsIn)
{
    // The last three members describe the first role in the reply. A second role is checked by its
    // id alone.
    struct Case {
        std::string loginName, password;
        QList<int> roles;
        int systemUserRole;
        int firstRoleClasses;
        const char *firstClassRoleId;   // a parent's entry carries the child's id
    };
    // For a teacher the class entry repeats the user's own id, such as 10001, while the parent's
    // entry holds 71001. The account without classes has systemUserRole 2, and its nullptr skips
    // the check on a first class.
    const Case cases[] = {
        {"13800000001", "Sun2024go", {3}, 1, 2, "10001"},
        {"13800000002", "Moon2024go", {4}, 1, 2, "71001"},
        {"13800000003", "Star2024go", {3, 4}, 1, 1, "10003"},
        {"13800000004", "Cloud2024go", {3}, 2, 0, nullptr},
        {"13900000001", "Wind2024go", {3}, 1, 1, "20001"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.loginName);
        const QJsonObject reply = getJson(kJson, "/publicV4/loginV4", loginParams(c.loginName, c.password));
        ASSERT_EQ(reply.value(QStringLiteral("code")).toInt(), 200);
        EXPECT_EQ(roleIds(reply), c.roles);
        const QJsonObject first =
            reply.value(QStringLiteral("result")).toObject().value(QStringLiteral("roles")).toArray().first().toObject();
        EXPECT_EQ(first.value(QStringLiteral("systemUserRole")).toInt(), c.systemUserRole);
        const QJsonArray classes = first.value(QStringLiteral("classes")).toArray();
        EXPECT_EQ(classes.size(), c.firstRoleClasses);
        // Also keeps first() away from the empty list of the account without classes.
        if (c.firstClassRoleId) {
            EXPECT_EQ(classes.first().toObject().value(QStringLiteral("classRoleId")).toString(),
                      QLatin1String(c.firstClassRoleId));
        }
    }
}

TEST_F(DevServerFixture, LoginRefusalsCarryACodeAndMessageButNoResult)
{
    // The fourth pair joins a valid password to an unknown name. The last differs from the right
    // password only in the case of its first letter, so the comparison has to be case-sensitive.
    const std::pair<std::string, std::string> cases[] = {
        {"13800000001", "wrong"}, {"13800000001", ""}, {"", ""}, {"19999999999", "Sun2024go"},
        {"13800000001", "sun2024go"}};
    for (const auto &[name, password] : cases) {
        SCOPED_TRACE(name + "/" + password);
        const QJsonObject reply = getJson(kJson, "/publicV4/loginV4", loginParams(name, password));
        // The default of 200 makes a reply without a code fail this check; the usual default of 0
        // would let it pass as a refusal.
        EXPECT_NE(reply.value(QStringLiteral("code")).toInt(200), 200);
        EXPECT_FALSE(reply.value(QStringLiteral("msg")).toString().isEmpty());
        EXPECT_FALSE(reply.contains(QStringLiteral("result")));
    }
}

TEST_F(DevServerFixture, TheSecondJsonHostAnswersTheSameCallsAndIsToldApart)
{
    // Empties the log first, so that the single entry expected below is this login.
    server.clearRequestLog();
    const QJsonObject reply = getJson(QStringLiteral("JSON2"), "/publicV4/loginV4", loginParams("13900000001", "Wind2024go"));
    EXPECT_EQ(reply.value(QStringLiteral("code")).toInt(), 200);
    const auto log = server.requestLog();
    ASSERT_EQ(log.size(), 1);
    // Both hosts answer the same path with the same kind of reply, so the service name in the log
    // is what tells them apart.
    EXPECT_EQ(log.first().service, QStringLiteral("JSON2"));
}

TEST_F(DevServerFixture, RegisteredUserLogsInAsSelfRegisteredWithoutClasses)
{
    // Registration spells the parameter loginname, whereas the login uses loginName.
    const httplib::Params form{{"loginname", "13700000009"}, {"password", "Rain2024go"}, {"appVersion", "4.2.1.27"},
                               {"isDecode", "0"}, {"userRole", "3"}};
    EXPECT_EQ(getJson(kJson, "/public/registerV4", form).value(QStringLiteral("code")).toInt(), 200);
    // Repeats the same form, which must be refused because the name is now taken. The login that
    // follows shows that the first registration still stands.
    const QJsonObject again = getJson(kJson, "/public/registerV4", form);
    EXPECT_NE(again.value(QStringLiteral("code")).toInt(), 200);
    EXPECT_FALSE(again.value(QStringLiteral("msg")).toString().isEmpty());

    const QJsonObject login = getJson(kJson, "/publicV4/loginV4", loginParams("13700000009", "Rain2024go"));
    ASSERT_EQ(login.value(QStringLiteral("code")).toInt(), 200);
    const QJsonObject role =
        login.value(QStringLiteral("result")).toObject().value(QStringLiteral("roles")).toArray().first().toObject();
    EXPECT_EQ(role.value(QStringLiteral("systemUserRole")).toInt(), 2);
    EXPECT_EQ(role.value(QStringLiteral("roleId")).toInt(), 3);
    // Comes from the registration and not from the login call, which sent 11000000.
    EXPECT_EQ(role.value(QStringLiteral("provinceCode")).toString(), QStringLiteral("99000000"));
    EXPECT_TRUE(role.value(QStringLiteral("classes")).toArray().isEmpty());

    // This route finds the account by userAccount and has to agree with the province in the login
    // reply.
    const QJsonObject province = getJson(kJson, "/public/userAuthByLoginName", {{"userAccount", "13700000009"}});
    EXPECT_EQ(province.value(QStringLiteral("result")).toObject().value(QStringLiteral("provinceCode")).toString(),
              QStringLiteral("99000000"));
}

TEST_F(DevServerFixture, RegistrationNeedsANameAndAPassword)
{
    // std::pair is written out so that the braced list has one element type to deduce; both
    // entries become pairs of const char pointers.
    for (const auto &[name, password] : {std::pair{"", "Rain2024go"}, std::pair{"13700000008", ""}}) {
        const QJsonObject reply = getJson(kJson, "/public/registerV4", {{"loginname", name}, {"password", password}});
        EXPECT_NE(reply.value(QStringLiteral("code")).toInt(), 200);
    }
    // The refused registration must not have left behind an account that an empty password opens.
    EXPECT_NE(getJson(kJson, "/publicV4/loginV4", loginParams("13700000008", "")).value(QStringLiteral("code")).toInt(), 200);
}

// Ratings run from 1, the strongest, to 3. One kind of character gives 3 and two kinds give 2,
// even at eight characters. Three kinds also need length: Abc123 with six characters stays at 2,
// while Abc12345 with eight reaches 1.
TEST_F(DevServerFixture, PasswordCheckRatesAtTheTopLevelOfTheReply)
{
    const std::pair<std::string, int> cases[] = {
        {"abc", 3}, {"123456", 3}, {"abcdefgh", 3}, {"abc123", 2}, {"abcd1234", 2}, {"Abc123", 2}, {"Abc12345", 1},
        {"密码abc123!", 1}};
    for (const auto &[password, level] : cases) {
        SCOPED_TRACE(password);
        // optId selects the operation behind this one address: 10100127 rates a password, and the
        // 1 sent after the loop is refused.
        const auto result = postForm(QStringLiteral("JSON_PLAIN"), "/phone/ashx/public.ashx",
                                     {{"optId", "10100127"}, {"provinceCode", "99000000"},
                                      {"loginName", "13700000001"}, {"password", password}});
        ASSERT_TRUE(result);
        const QJsonObject reply = parseObject(result->body);
        EXPECT_EQ(reply.value(QStringLiteral("code")).toInt(), 200);
        // Read from the reply itself, whereas the login puts a level of the same name inside its
        // result.
        EXPECT_EQ(reply.value(QStringLiteral("securityLevel")).toInt(), level);
        EXPECT_TRUE(reply.contains(QStringLiteral("desc")));
    }
    const auto other = postForm(QStringLiteral("JSON_PLAIN"), "/phone/ashx/public.ashx", {{"optId", "1"}, {"password", "x"}});
    ASSERT_TRUE(other);
    EXPECT_NE(parseObject(other->body).value(QStringLiteral("code")).toInt(), 200);
}

TEST_F(DevServerFixture, SampleNamesArePlainAndTheSeedsWriteThemAsTheAccountsDo)
{
    // The app adds "老师" or "家长" itself.
    for (const devserver::SampleAccount &account : server.sampleAccounts()) {
        SCOPED_TRACE(account.loginName.toStdString());
        for (const char *role : {"老师", "家长", "妈妈", "爸爸"})
            EXPECT_FALSE(account.userName.endsWith(QString::fromUtf8(role))) << account.userName.toStdString();
    }
    // A seeded post or reply of a sample account carries that account's name, as a new one would.
    int checked = 0;
    // Passes over records whose user is not an account, and counts those it compares. The key of
    // the name is a parameter because it differs: name in a comment or album post, realname in a
    // moment, topictname in a reply.
    const auto writtenAs = [&](const QJsonObject &record, const char *userKey, const char *nameKey) {
        const auto account = server.store().accountByUserId(record.value(QLatin1String(userKey)).toString());
        if (!account)
            return;
        ++checked;
        EXPECT_EQ(record.value(QLatin1String(nameKey)).toString(), account->userName)
            << record.value(QLatin1String(nameKey)).toString().toStdString();
    };
    using Kind = devserver::CommentStore::Kind;
    // Comments and albums are fetched class by class, while the moments below come in one go
    // through a filter that accepts every post.
    for (const QString classId : {"61001", "61002", "62001"}) {
        for (const Kind kind : {Kind::Comment, Kind::Album}) {
            for (const QJsonObject &post : server.comments().postsOfClass(kind, classId)) {
                writtenAs(post, "userid", "name");
                for (const QJsonValue &reply : post.value(QStringLiteral("topic")).toArray())
                    writtenAs(reply.toObject(), "userid", "topictname");
            }
        }
    }
    for (const QJsonObject &post : server.moments().posts([](const QJsonObject &) { return true; })) {
        writtenAs(post, "userid", "realname");
        for (const QJsonValue &reply : post.value(QStringLiteral("comments")).toArray())
            writtenAs(reply.toObject(), "userid", "topictname");
    }
    // Without a minimum the test would also pass if no record belonged to an account, as nothing
    // would have been compared.
    EXPECT_GT(checked, 50);
}

TEST_F(DevServerFixture, PersonalDataIsReadAndSavedForTheRun)
{
    // The id carries the province after a dollar sign here, while the update below sends the bare
    // 10002. Both forms have to reach the same account.
    const httplib::Params who{{"userId", "10002$11000000"}, {"systemUserRole", "1"}, {"provinceCode", "11000000"}};
    QJsonObject reply = getJson(kJson, "/personcenter/getUserInfoV4", who);
    ASSERT_EQ(reply.value(QStringLiteral("code")).toInt(), 200);
    // The result is an array here, with the user's record as its first element, and not an object
    // as in the login reply.
    QJsonObject record = reply.value(QStringLiteral("result")).toArray().first().toObject();
    EXPECT_EQ(record.value(QStringLiteral("userName")).toString(), QStringLiteral("李静"));
    EXPECT_EQ(record.value(QStringLiteral("phone")).toString(), QStringLiteral("13800000002"));
    EXPECT_EQ(record.value(QStringLiteral("sex")).toString(), QStringLiteral("1"));
    EXPECT_FALSE(record.value(QStringLiteral("headUrl")).toString().isEmpty());

    const httplib::Params update{{"provinceCode", "11000000"}, {"userId", "10002"}, {"systemUserRole", "1"},
                                 {"sex", "0"}, {"userName", "李爸爸"}, {"mail", ""}, {"operType", "0"}};
    EXPECT_EQ(getJson(kJson, "/personcenter/updateUserInfo", update).value(QStringLiteral("code")).toInt(), 200);
    // Reads the record again, because the reply to the update is checked for its code alone.
    record = getJson(kJson, "/personcenter/getUserInfoV4", who).value(QStringLiteral("result")).toArray().first().toObject();
    EXPECT_EQ(record.value(QStringLiteral("userName")).toString(), QStringLiteral("李爸爸"));
    EXPECT_EQ(record.value(QStringLiteral("sex")).toString(), QStringLiteral("0"));
    // The login reply carries the new name too.
    const QJsonObject login = getJson(kJson, "/publicV4/loginV4", loginParams("13800000002", "Moon2024go"));
    EXPECT_EQ(login.value(QStringLiteral("result")).toObject().value(QStringLiteral("roles")).toArray().first()
                  .toObject().value(QStringLiteral("userName")).toString(),
              QStringLiteral("李爸爸"));
}

TEST_F(DevServerFixture, PersonalDataRefusesBadInputAndUnknownUsers)
{
    const auto update = [](std::string userId, std::string name, std::string sex) {
        return httplib::Params{{"userId", userId}, {"userName", name}, {"sex", sex}, {"operType", "0"}};
    };
    // The rows try an empty name, a name one character too long, a sex other than 0 or 1, an
    // unknown user, and an operType of 1.
    const httplib::Params cases[] = {
        update("10002", "", "0"),
        update("10002", "一二三四五六七八九十一二三四五六", "0"),   // 16 characters
        update("10002", "李", "2"),
        update("99999", "李", "0"),
        {{"userId", "10002"}, {"userName", "李"}, {"operType", "1"}},
    };
    for (const httplib::Params &params : cases)
        EXPECT_NE(getJson(kJson, "/personcenter/updateUserInfo", params).value(QStringLiteral("code")).toInt(), 200);
    // Sits right on the limit that the 16-character row exceeds. The limit counts characters and
    // not bytes, as these 15 take 45 bytes in UTF-8.
    EXPECT_EQ(getJson(kJson, "/personcenter/updateUserInfo", update("10002", "一二三四五六七八九十一二三四五", ""))
                  .value(QStringLiteral("code")).toInt(), 200);   // 15 characters, sex left as it was
    EXPECT_NE(getJson(kJson, "/personcenter/getUserInfoV4", {{"userId", "99999$11000000"}})
                  .value(QStringLiteral("code")).toInt(), 200);
}

TEST_F(DevServerFixture, HeadPhotoUploadNamedByJsonTextReplacesTheHeadPicture)
{
    const QByteArray photo = testsupport::imageBytes(Qt::darkCyan, QSize(40, 30));
    // The name of the form field is itself JSON text and tells the server whose picture this is.
    // The extra blanks belong to the format that it has to accept.
    const std::string name = "{    \"provinceCode\" : \"11000000\",    \"systemUserRole\" : \"1\",    \"userId\" : \"10001\"}";
    httplib::MultipartFormDataItems items{{name, photo.toStdString(), "photo.jpeg", "image/jpeg"}};
    const auto result = client(kJson).Post("/fileupload/uploadPhotoFileV4", items);
    ASSERT_TRUE(result);
    const QJsonObject reply = parseObject(result->body);
    ASSERT_EQ(reply.value(QStringLiteral("code")).toInt(), 200) << result->body;

    const QJsonObject record = getJson(kJson, "/personcenter/getUserInfoV4", {{"userId", "10001"}})
                                   .value(QStringLiteral("result")).toArray().first().toObject();
    const QUrl head(record.value(QStringLiteral("headUrl")).toString());
    // RemovePath leaves the scheme, host and port to compare. An uploaded picture is therefore
    // served by the SOAP service, while the sample teacher's original one came from RESOURCE.
    EXPECT_EQ(head.toString(QUrl::RemovePath), server.baseUrl(QStringLiteral("SOAP")));
    const auto served = get(QStringLiteral("SOAP"), head.path().toStdString());
    ASSERT_TRUE(served);
    // The bytes must be the same as those sent, so the picture is kept as uploaded and not encoded
    // again.
    EXPECT_EQ(QByteArray::fromStdString(served->body), photo);

    // The file name and content type still claim a JPEG, so the refusal has to rest on the
    // content.
    httplib::MultipartFormDataItems notAPicture{{name, "plain text", "photo.jpeg", "image/jpeg"}};
    const auto refused = client(kJson).Post("/fileupload/uploadPhotoFileV4", notAPicture);
    ASSERT_TRUE(refused);
    EXPECT_NE(parseObject(refused->body).value(QStringLiteral("code")).toInt(), 200);
}

TEST_F(DevServerFixture, SmsGatewayChecksTheSenderAndKeepsTheLastCodePerPhone)
{
    // Sends the message as JSON text inside the single form field JsonInfo, with only the sender's
    // password and the phone number left to vary.
    const auto send = [this](const QString &appPwd, const QString &phone) {
        const QJsonObject info{{QStringLiteral("StreamingNo"), QStringLiteral("20261214091500123")},
                               {QStringLiteral("TimeStamp"), QStringLiteral("2026-12-14 09:15:00")},
                               {QStringLiteral("PhoneNum"), phone},
                               {QStringLiteral("Content"), QStringLiteral("尊敬的用户 : 4821是您本次的短信验证码，30分钟内有效。")},
                               {QStringLiteral("AppId"), platform::Config::key(platform::Key::SmsAppId)},
                               {QStringLiteral("AppPWD"), appPwd}};
        const auto result = postForm(QStringLiteral("SMS"), "/rvq_cap/short_message",
                                     {{"JsonInfo", QJsonDocument(info).toJson().toStdString()}});
        // A failed call is reported here and then gives an empty object, so the checks after it
        // fall back on their defaults.
        EXPECT_TRUE(result);
        return result ? parseObject(result->body) : QJsonObject();
    };
    const QString password = platform::Config::key(platform::Key::SmsAppPwd);

    // Adding a character makes the password wrong whatever the configured one is.
    QJsonObject reply = send(password + QLatin1Char('0'), QStringLiteral("13600000001"));
    // State 0 means accepted, so each default is chosen to fail when State is missing: 0 where a
    // refusal is expected, -1 where success is.
    EXPECT_NE(reply.value(QStringLiteral("State")).toInt(0), 0);
    // A message from a refused sender must not leave a code behind.
    EXPECT_TRUE(server.lastSmsCode(QStringLiteral("13600000001")).isEmpty());

    reply = send(password, QStringLiteral("1360000"));
    EXPECT_NE(reply.value(QStringLiteral("State")).toInt(0), 0);

    reply = send(password, QStringLiteral("13600000001"));
    EXPECT_EQ(reply.value(QStringLiteral("State")).toInt(-1), 0);
    EXPECT_TRUE(reply.contains(QStringLiteral("ResMsg")));
    // The code is picked out of the message text, which also contains the number 30, so it is not
    // enough to take the last digits found.
    EXPECT_EQ(server.lastSmsCode(QStringLiteral("13600000001")), QStringLiteral("4821"));
    EXPECT_TRUE(logLines().join(QLatin1Char('\n')).contains(QStringLiteral("13600000001")));

    // Text that does not parse as JSON must still get a proper reply with a State other than 0.
    const auto garbage = postForm(QStringLiteral("SMS"), "/rvq_cap/short_message", {{"JsonInfo", "not json"}});
    ASSERT_TRUE(garbage);
    EXPECT_NE(parseObject(garbage->body).value(QStringLiteral("State")).toInt(0), 0);
}
