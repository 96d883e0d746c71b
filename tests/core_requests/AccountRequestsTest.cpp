/*
 * Runs the account requests against fake servers and checks both directions: what was sent, from
 * the recorded request, and what the reply did to the request object or the shared settings. A
 * test registers a reply for a method and path, sets the request's fields and then calls run(),
 * whose result counts how often the request finished or failed. Registering the same path again
 * replaces the reply. User id, role and province come from the shared settings, so they must be
 * set before run(). Using several servers lets a test see which host a request went to.
 */
#include "RequestFixture.h"

#include "core/foundation/CommonKit.h"
#include "core/requests/GetPersonInfoRequest.h"
#include "core/requests/QXSendValidataCodeRequest.h"
#include "core/requests/QXValidatePwdRequest.h"
#include "core/requests/RegisterUserRequest.h"
#include "core/requests/UpdatePersonInfoRequest.h"
#include "core/requests/UserAuthByLoginNameRequest.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/NotificationCenter.h"

#include <QDateTime>
#include <QObject>
#include <QRegularExpression>

using testsupport::FakeReply;
using testsupport::RecordedRequest;

namespace {

using Items = QList<QPair<QString, QString>>;

const QString kPersonUpdated = QStringLiteral("Notification_For_Personal_Information_Updated");

} // namespace

class AccountRequestsTest : public RequestFixture {
protected:
    // Refers to the one shared settings object, so a value a test writes is what the request
    // reads, and what a request stores shows up here.
    SettingData &data = SettingData::sharedSettingData();
};

TEST_F(AccountRequestsTest, AccountProvinceIsAskedByAccountName)
{
    first.on("GET", "/public/userAuthByLoginName",
             FakeReply::json(R"({"code":200,"msg":"","result":{"provinceCode":"62000000"}})"));
    // The personal requests go to the second server in this province; this one must still arrive
    // at the first.
    logIn(QStringLiteral("1"), QStringLiteral("62000000"));  // never switched
    auto request = UserAuthByLoginNameRequest::initRequest();
    request->loginName = QStringLiteral("138 0000&0000");
    EXPECT_EQ(run(request).finished, 1);
    // The raw target is compared to see the escapes themselves: a bare & would end the value after
    // "138 0000".
    EXPECT_EQ(first.lastRequest().target, "/public/userAuthByLoginName?userAccount=138%200000%260000");
    EXPECT_EQ(request->provideCodeStr, QStringLiteral("62000000"));

    // The result is a list here, not an object. The request still finishes, and its province code
    // is empty text.
    first.on("GET", "/public/userAuthByLoginName", FakeReply::json(R"({"code":200,"result":[1]})"));
    auto shapeless = UserAuthByLoginNameRequest::initRequest();
    EXPECT_EQ(run(shapeless).finished, 1);
    EXPECT_EQ(shapeless->provideCodeStr, QStringLiteral(""));
}

TEST_F(AccountRequestsTest, RegistrationSendsItsFixedFields)
{
    first.on("GET", "/public/registerV4", FakeReply::json(R"({"code":200,"msg":"注册成功"})"));
    auto request = RegisterUserRequest::initRequest();
    request->inputLoginName = QStringLiteral("13800000000");
    request->inputPassword = QStringLiteral("p@ss word");
    // The caller asks for role 4, yet the expected list below has 3: the role that is sent does
    // not come from this field.
    request->inputUseRole = QStringLiteral("4");
    EXPECT_EQ(run(request).finished, 1);
    EXPECT_EQ(request->ResultMsg(), QStringLiteral("注册成功"));
    const Items expected = {{QStringLiteral("loginname"), QStringLiteral("13800000000")},
                            {QStringLiteral("password"), QStringLiteral("p@ss word")},
                            {QStringLiteral("appVersion"), CommonKit::fullVersion()},
                            {QStringLiteral("isDecode"), QStringLiteral("0")},
                            {QStringLiteral("userRole"), QStringLiteral("3")}};
    EXPECT_EQ(first.lastRequest().queryItems, expected);
}

TEST_F(AccountRequestsTest, PasswordCheckPostsAFormToThePlainHost)
{
    plain.on("POST", "/phone/ashx/public.ashx",
             FakeReply::json(R"({"code":200,"msg":"","desc":"weak","securityLevel":3})"));
    auto request = QXValidatePwdRequest::initRequest();
    request->provinceCode = QStringLiteral("11000000");
    request->qxLoginName = QStringLiteral("u");
    // In a form body a bare plus reads as a space and & starts a new field, so this password
    // arrives whole only if both are escaped.
    request->qxPassword = QStringLiteral("a+b&c");
    EXPECT_EQ(run(request).finished, 1);
    EXPECT_EQ(request->securityLevel, 3);
    EXPECT_EQ(request->ExceptionDesc(), QStringLiteral("weak"));
    const Items expected = {{QStringLiteral("optId"), QStringLiteral("10100127")},
                            {QStringLiteral("provinceCode"), QStringLiteral("11000000")},
                            {QStringLiteral("loginName"), QStringLiteral("u")},
                            {QStringLiteral("password"), QStringLiteral("a+b&c")}};
    EXPECT_EQ(plain.lastRequest().formFields, expected);

    plain.on("POST", "/phone/ashx/public.ashx", FakeReply::json(R"({"code":200})"));
    auto unrated = QXValidatePwdRequest::initRequest();
    EXPECT_EQ(run(unrated).finished, 1);
    EXPECT_EQ(unrated->securityLevel, 0);
}

TEST_F(AccountRequestsTest, VerificationCodeGoesToTheGatewayAsJsonInfo)
{
    first.on("POST", "/rvq_cap/short_message", FakeReply::json(R"({"State":0,"ResMsg":""})"));
    auto request = QXSendValidataCodeRequest::initRequest();
    request->phoneNumber = QStringLiteral("13800000000");
    request->validataCode = QStringLiteral("4821");
    // The time stamp has whole seconds only: a request sent at 12:00:05.900 is stamped 12:00:05,
    // which can lie before the moment noted here. This second and the one taken off in the check
    // below give the lower limit room.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    EXPECT_EQ(run(request).finished, 1);
    // A code set by the caller is kept; the next test leaves the field empty and gets a generated
    // one.
    EXPECT_EQ(request->validataCode, QStringLiteral("4821"));

    const RecordedRequest sent = first.lastRequest();
    EXPECT_EQ(sent.header("Content-Type"), "application/x-www-form-urlencoded");
    const QVariantMap info = jsonInfo(sent);
    EXPECT_EQ(info.size(), 6);
    EXPECT_EQ(info.value(QStringLiteral("PhoneNum")), QStringLiteral("13800000000"));
    EXPECT_EQ(info.value(QStringLiteral("Content")),
              QStringLiteral("尊敬的用户 : 4821是您本次的短信验证码，30分钟内有效。"));
    EXPECT_EQ(info.value(QStringLiteral("AppId")), platform::Config::key(platform::Key::SmsAppId));
    EXPECT_EQ(info.value(QStringLiteral("AppPWD")), platform::Config::key(platform::Key::SmsAppPwd));
    const QDateTime stamp = QDateTime::fromString(info.value(QStringLiteral("TimeStamp")).toString(),
                                                  QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    EXPECT_TRUE(stamp.isValid() && stamp >= before.addSecs(-1) && stamp <= QDateTime::currentDateTime());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{17}$"))
                    .match(info.value(QStringLiteral("StreamingNo")).toString())
                    .hasMatch());
}

TEST_F(AccountRequestsTest, GeneratedCodesAreDecimalWithoutLeadingZeros)
{
    // Accepts 0 itself or one to six digits that do not begin with 0, so 4821 passes and 004821
    // does not.
    const QRegularExpression form(QStringLiteral("^(0|[1-9]\\d{0,5})$"));
    QSet<QString> seen;
    for (int i = 0; i < 500; ++i) {
        const QString code = QXSendValidataCodeRequest::generateValidataCode();
        ASSERT_TRUE(form.match(code).hasMatch()) << code.toStdString();
        seen.insert(code);
    }
    // Random codes may repeat, so 500 different ones cannot be demanded. Drawn evenly from 0 to
    // 999999, 500 codes hold about 0.12 repeated pairs on average, which leaves the limit wide,
    // while a generator with a narrow range fails it.
    EXPECT_GT(seen.size(), 490);

    first.on("POST", "/rvq_cap/short_message", FakeReply::json(R"({"State":0})"));
    auto request = QXSendValidataCodeRequest::initRequest();
    run(request);
    // The next check leans on this one: contains() is true for an empty string, so a code that was
    // never generated would pass there.
    EXPECT_TRUE(form.match(request->validataCode).hasMatch());
    EXPECT_TRUE(jsonInfo(first.lastRequest()).value(QStringLiteral("Content")).toString().contains(request->validataCode));
}

TEST_F(AccountRequestsTest, GatewayRepliesAreReadByStateAndResMsg)
{
    struct Case {
        const char *name;
        FakeReply reply;
        bool finished;
        qint64 code;
        QString message;
    };
    // Only a State that is present and 0 means success. Without State the code also reads 0, as it
    // does for the html error page, so ResultCode() alone cannot tell those failures from a sent
    // message.
    const Case cases[] = {
        {"sent", FakeReply::json(R"({"State":0,"ResMsg":""})"), true, 0, QStringLiteral("")},
        {"refused", FakeReply::json(R"({"State":1,"ResMsg":"号码错误"})"), false, 1, QStringLiteral("号码错误")},
        {"no State", FakeReply::json(R"({"ResMsg":"?"})"), false, 0, QStringLiteral("?")},
        {"html", FakeReply::html("<html>502</html>", 502), false, 0, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        first.on("POST", "/rvq_cap/short_message", c.reply);
        auto request = QXSendValidataCodeRequest::initRequest();
        EXPECT_EQ(run(request).finished, c.finished ? 1 : 0);
        EXPECT_EQ(request->ResultCode(), c.code);
        EXPECT_EQ(request->ResultMsg(), c.message);
    }
}

TEST_F(AccountRequestsTest, PersonalDataReplacesNameAndPictureAndAnnouncesIt)
{
    struct Case {
        const char *name;
        QByteArray reply;
        bool finished;
        QString userName;
        QString avatar;
        int announcements;
    };
    // headUrl wins over thumbUrl, and if both are empty or absent the old picture stays. The name
    // is taken even when it is empty. A notification follows if the name changed or a picture
    // came, so receiving the same picture again still counts 1. An empty result or code 300
    // changes nothing and stays silent.
    const Case cases[] = {
        {"head picture", R"({"code":200,"result":[{"headUrl":"http://h/1.jpg","thumbUrl":"http://h/t.jpg","userName":"李"}]})",
         true, QStringLiteral("李"), QStringLiteral("http://h/1.jpg"), 1},
        {"thumb only", R"({"code":200,"result":[{"headUrl":"","thumbUrl":"http://h/t.jpg","userName":"王"}]})", true,
         QStringLiteral("王"), QStringLiteral("http://h/t.jpg"), 1},
        // A new name is told with no picture too; the same name and no picture is no news.
        {"no picture", R"({"code":200,"result":[{"userName":""}]})", true, QStringLiteral(""), QStringLiteral("old"), 1},
        {"new name, no picture", R"({"code":200,"result":[{"headUrl":"","thumbUrl":"","userName":"赵"}]})", true,
         QStringLiteral("赵"), QStringLiteral("old"), 1},
        {"same name, no picture", R"({"code":200,"result":[{"userName":"before"}]})", true, QStringLiteral("before"),
         QStringLiteral("old"), 0},
        {"same name, same picture", R"({"code":200,"result":[{"headUrl":"old","userName":"before"}]})", true,
         QStringLiteral("before"), QStringLiteral("old"), 1},
        {"empty result", R"({"code":200,"result":[]})", false, QStringLiteral("before"), QStringLiteral("old"), 0},
        {"refused", R"({"code":300,"msg":"x","result":[{"userName":"z","headUrl":"h"}]})", false,
         QStringLiteral("before"), QStringLiteral("old"), 0},
    };
    logIn(QStringLiteral("12345"), QStringLiteral("11000000"));
    data.systemUserRole = 2;
    QObject observer;
    int announcements = 0;
    platform::NotificationCenter::defaultCenter().addObserver(&observer, kPersonUpdated,
                                                              [&](const platform::Notification &) { ++announcements; });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each case, since a finished request writes into the shared settings and the
        // expected results start from "before" and "old".
        data.userName = QStringLiteral("before");
        data.avatarUrl = QStringLiteral("old");
        announcements = 0;
        first.on("GET", "/personcenter/getUserInfoV4", FakeReply::json(c.reply));
        auto request = GetPersonInfoRequest::initRequest();
        EXPECT_EQ(run(request).finished, c.finished ? 1 : 0);
        EXPECT_EQ(data.userName, c.userName);
        EXPECT_EQ(data.avatarUrl, c.avatar);
        EXPECT_EQ(announcements, c.announcements);
    }
    const Items expected = {{QStringLiteral("userId"), QStringLiteral("12345")},
                            {QStringLiteral("systemUserRole"), QStringLiteral("2")},
                            {QStringLiteral("provinceCode"), QStringLiteral("11000000")}};
    EXPECT_EQ(first.lastRequest().queryItems, expected);
}

TEST_F(AccountRequestsTest, PersonalRequestsFollowTheProvinceSwitch)
{
    const QByteArray ok = R"({"code":200,"result":[{"userName":"x"}]})";
    // Both servers answer both paths, so a request to the wrong host would still finish and only
    // the counts below can give it away.
    for (auto *server : {&first, &second}) {
        server->on("GET", "/personcenter/getUserInfoV4", FakeReply::json(ok));
        server->on("GET", "/personcenter/updateUserInfo", FakeReply::json(ok));
    }
    const struct {
        QString province;
        testsupport::FakeServer *expected;
    } cases[] = {{QStringLiteral("11000000"), &first}, {QStringLiteral("62000000"), &second}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.province.toStdString());
        logIn(QStringLiteral("7"), c.province);
        first.clearRequests();
        second.clearRequests();
        EXPECT_EQ(run(GetPersonInfoRequest::initRequest()).finished, 1);
        auto update = UpdatePersonInfoRequest::initRequest();
        update->operType = QStringLiteral("0");
        EXPECT_EQ(run(update).finished, 1);
        EXPECT_EQ(c.expected->requestCount(), 2);
        // Two on the expected server and two in total leave none for the other one.
        EXPECT_EQ(first.requestCount() + second.requestCount(), 2);
    }
    // A user id without "$" is sent whole.
    data.userId = QStringLiteral("777");
    // The loop ended in province 62000000, so this request goes to the second server.
    run(GetPersonInfoRequest::initRequest());
    EXPECT_EQ(second.lastRequest().queryItem(QStringLiteral("userId")), QStringLiteral("777"));
}

TEST_F(AccountRequestsTest, SavingTextDataSendsTheQuery)
{
    first.on("GET", "/personcenter/updateUserInfo", FakeReply::json(R"({"code":200})"));
    logIn(QStringLiteral("55"), QStringLiteral("11000000"));
    data.systemUserRole = 1;
    auto request = UpdatePersonInfoRequest::initRequest();
    // With operType 0 the text fields go out as a GET query; with 1, in the next test, the picture
    // is uploaded by POST instead.
    request->operType = QStringLiteral("0");
    request->sexstr = QStringLiteral("1");
    request->userName = QStringLiteral("张 三");
    EXPECT_EQ(run(request).finished, 1);
    // mail was never set and is still sent, as an empty value, rather than left out. The list
    // comparison also fixes the order of the fields.
    const Items expected = {{QStringLiteral("provinceCode"), QStringLiteral("11000000")},
                            {QStringLiteral("userId"), QStringLiteral("55")},
                            {QStringLiteral("systemUserRole"), QStringLiteral("1")},
                            {QStringLiteral("sex"), QStringLiteral("1")},
                            {QStringLiteral("userName"), QStringLiteral("张 三")},
                            {QStringLiteral("mail"), QStringLiteral("")},
                            {QStringLiteral("operType"), QStringLiteral("0")}};
    EXPECT_EQ(first.lastRequest().method, "GET");
    EXPECT_EQ(first.lastRequest().queryItems, expected);

    // The reply is valid JSON but has no code, and that has to end as a failure, not as an empty
    // success.
    first.on("GET", "/personcenter/updateUserInfo", FakeReply::json("{}"));
    EXPECT_EQ(run(UpdatePersonInfoRequest::initRequest()).failed, 1);
}

TEST_F(AccountRequestsTest, HeadPhotoGoesAsOneMultipartPartNamedByItsJson)
{
    first.on("POST", "/fileupload/uploadPhotoFileV4", FakeReply::json(R"({"code":200,"msg":"ok"})"));
    logIn(QStringLiteral("55"), QStringLiteral("11000000"));
    data.systemUserRole = 1;
    // The explicit lengths give 4 + 3000 + 7 = 3011 bytes. The line break and two dashes near the
    // end look like the start of a multipart boundary, so code that goes by those alone would cut
    // the picture short.
    const QByteArray jpeg = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(3000, '\x01') + QByteArray("\r\n--x\xFF\xD9", 7);
    auto request = UpdatePersonInfoRequest::initRequest();
    request->operType = QStringLiteral("1");
    request->sexstr = QStringLiteral("0");
    request->userName = QStringLiteral("n");
    request->headImgData = jpeg;
    EXPECT_EQ(run(request).finished, 1);

    const RecordedRequest sent = first.lastRequest();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.target, "/fileupload/uploadPhotoFileV4");
    // Ends the test if there is no part, because first() needs a list that is not empty.
    ASSERT_EQ(sent.parts.size(), 1);
    const auto &part = sent.parts.first();
    // The part name itself carries the user data as JSON text and is compared byte for byte: keys
    // in alphabetical order, four spaces before each and no line breaks. The sex and user name set
    // above do not appear in it.
    EXPECT_EQ(part.name, "{    \"provinceCode\": \"11000000\",    \"systemUserRole\": \"1\",    \"userId\": \"55\"}");
    EXPECT_EQ(part.fileName, "photo.jpeg");
    EXPECT_EQ(part.contentType, "image/jpeg");
    EXPECT_EQ(part.body, jpeg);
    EXPECT_EQ(sent.header("Content-Length"), QByteArray::number(sent.body.size()));
}
