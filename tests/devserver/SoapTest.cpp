/*
 * Checks the SOAP side of the devserver, from the envelope itself to the user operations behind
 * it. Broken envelopes must end in a fault and good ones in a JSON text inside the result element.
 * The password tests follow a code from the request through the recorded SMS to the change, then
 * log in through the JSON host to see which password holds. That works because both hosts share
 * the same accounts.
 */
#include "DevServerFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <string>

namespace {

const QString kSoap = QStringLiteral("SOAP");
const QString kUser = QStringLiteral("UserInterface.asmx");

// The transaction id is fixed, because the tests vary only the name and the password.
SoapFields provinceQuery(const QString &name, const QString &password)
{
    return {{QStringLiteral("transactionID"), QStringLiteral("0F1E2D3C4B5A69788796A5B4C3D2E1F0")},
            {QStringLiteral("loginName"), name},
            {QStringLiteral("userPwd"), password}};
}

// Without a reply this is false, so a dropped connection does not count as a refusal. The rfind
// from position 0 asks whether the type starts with "text/xml", which leaves room for a charset.
bool isFault(const httplib::Result &result)
{
    return result && result->status == 500 && result->body.find("<soap:Fault>") != std::string::npos
           && result->get_header_value("Content-Type").rfind("text/xml", 0) == 0;
}

} // namespace

TEST_F(DevServerFixture, WellFormedEnvelopeGetsItsResultAsJsonText)
{
    // Empties the log first, so that the one entry expected below can only be this call.
    server.clearRequestLog();
    const auto result = soap(kSoap, kUser, QStringLiteral("getProvinceCode"),
                             provinceQuery(QStringLiteral("13900000001"), QStringLiteral("Wind2024go")));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->get_header_value("Content-Type"), "text/xml; charset=utf-8");
    EXPECT_NE(result->body.find("<getProvinceCodeResponse xmlns=\"http://tempuri.org/\">"), std::string::npos);
    const QJsonObject reply = soapResult(result->body, QStringLiteral("getProvinceCode"));
    // The default of -1 keeps a missing ResultCode from reading as 0, which means success here.
    EXPECT_EQ(reply.value(QStringLiteral("ResultCode")).toInt(-1), 0);
    EXPECT_EQ(reply.value(QStringLiteral("ProvinceCode")).toString(), QStringLiteral("62000000"));
    // The log tells which operation was asked and with what.
    const QList<devserver::LoggedRequest> log = server.requestLog();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log.first().operation, QStringLiteral("getProvinceCode"));
    EXPECT_EQ(log.first().fields.value(QStringLiteral("loginName")), QStringLiteral("13900000001"));
}

// A known phone with a wrong password and an unknown phone get the same kind of answer: the prompt
// to choose a province stands where the code would be.
TEST_F(DevServerFixture, ProvinceQueryLeavesUnplacedAccountsToThePlatformChoice)
{
    for (const auto &[name, password] : {std::pair{"13800000001", "wrong"}, std::pair{"19999999999", "Sun2024go"}}) {
        const auto result = soap(QStringLiteral("SOAP2"), kUser, QStringLiteral("getProvinceCode"),
                                 provinceQuery(QLatin1String(name), QLatin1String(password)));
        ASSERT_TRUE(result);
        const QJsonObject reply = soapResult(result->body, QStringLiteral("getProvinceCode"));
        EXPECT_TRUE(reply.value(QStringLiteral("ProvinceCode")).toString().contains(QStringLiteral("请选择省份")));
    }
}

// Registers an account through the JSON host and finds it again through SOAP. If the envelope
// changed one character of the name or password, the account would not match and the province
// prompt would come back in place of 99000000.
TEST_F(DevServerFixture, EscapedFieldValuesArriveAsTyped)
{
    const QString name = QStringLiteral("a&b<c\"d");
    ASSERT_EQ(getJson(QStringLiteral("JSON"), "/public/registerV4", {{"loginname", name.toStdString()}, {"password", "Pw&<1x"}})
                  .value(QStringLiteral("code")).toInt(), 200);
    const auto result = soap(kSoap, kUser, QStringLiteral("getProvinceCode"), provinceQuery(name, QStringLiteral("Pw&<1x")));
    ASSERT_TRUE(result);
    EXPECT_EQ(soapResult(result->body, QStringLiteral("getProvinceCode")).value(QStringLiteral("ProvinceCode")).toString(),
              QStringLiteral("99000000"));
}

// Each body breaks one thing, from an empty text to an operation in a foreign namespace. A last
// good call shows that none of them stopped the service.
TEST_F(DevServerFixture, MalformedEnvelopesAreRefusedWithAFault)
{
    // A valid envelope, of which the "cut short" case sends the first half.
    const std::string good = envelope(QStringLiteral("getProvinceCode"),
                                      provinceQuery(QStringLiteral("13800000001"), QStringLiteral("Sun2024go")));
    const std::pair<const char *, std::string> bodies[] = {
        {"empty", ""},
        {"not XML", "loginName=13800000001"},
        {"cut short", good.substr(0, good.size() / 2)},
        {"no envelope", "<getProvinceCode xmlns=\"http://tempuri.org/\"><loginName>x</loginName></getProvinceCode>"},
        {"SOAP 1.2 envelope", "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body>"
                              "<getProvinceCode xmlns=\"http://tempuri.org/\"/></env:Body></env:Envelope>"},
        {"no body", "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"></soap:Envelope>"},
        {"empty body", "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body/></soap:Envelope>"},
        {"unknown operation", envelope(QStringLiteral("dropAllUsers"), {})},
        {"operation outside the service namespace",
         "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
         "<getProvinceCode xmlns=\"urn:other\"/></soap:Body></soap:Envelope>"},
    };
    for (const auto &[what, body] : bodies) {
        SCOPED_TRACE(what);
        // Posted directly, because soap() takes an operation and its fields and not a finished
        // body.
        const auto result = client(kSoap).Post("/UserInterface.asmx", body, "text/xml; charset=utf-8");
        EXPECT_TRUE(isFault(result)) << (result ? result->body : "no reply");
    }
    // The SOAPAction header must name the operation in the envelope.
    EXPECT_TRUE(isFault(soap(kSoap, kUser, QStringLiteral("getProvinceCode"),
                             provinceQuery(QStringLiteral("13800000001"), QStringLiteral("Sun2024go")),
                             "http://tempuri.org/userEditPwd")));
    // And the service is still there.
    const auto after = soap(kSoap, kUser, QStringLiteral("getProvinceCode"),
                            provinceQuery(QStringLiteral("13800000001"), QStringLiteral("Sun2024go")));
    ASSERT_TRUE(after);
    EXPECT_EQ(after->status, 200);
}

// Sends three document types: an entity that points to a local file, entities nested in each
// other, and a definition to be fetched from elsewhere. All must end in a fault, with none of the
// entity text in the reply.
TEST_F(DevServerFixture, EnvelopesWithEntitiesNeitherReadFilesNorExpand)
{
    // Gives the file a place of its own, which is removed with its content when the test ends.
    QTemporaryDir dir;
    const QString secretPath = dir.filePath(QStringLiteral("secret.txt"));
    QFile secret(secretPath);
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("TOP-SECRET-7731");
    // Closing writes the text out, so the file really holds it when the server gets its path.
    secret.close();

    // All three bodies end in this envelope and differ only in what the document type says about
    // "x".
    const std::string tail =
        "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
        "<getVerification xmlns=\"http://tempuri.org/\"><mobilePhone>&x;</mobilePhone></getVerification>"
        "</soap:Body></soap:Envelope>";
    const std::string external = "<?xml version=\"1.0\"?><!DOCTYPE e [<!ENTITY x SYSTEM \"file://"
                                 + secretPath.toStdString() + "\">]>" + tail;
    // Every level names the one before it ten times: x1 stands for 10 copies of "lol", x2 for 100
    // and x9 for 10 to the 9th, about 3 GB of text if it were expanded.
    std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE e [<!ENTITY x0 \"lol\">";
    for (int i = 1; i <= 9; ++i) {
        std::string refs;
        for (int k = 0; k < 10; ++k)
            refs += "&x" + std::to_string(i - 1) + ";";
        laughs += "<!ENTITY x" + std::to_string(i) + " \"" + refs + "\">";
    }
    // Ties the name used in the envelope to the top level, so reading the phone field would call
    // for the whole expansion.
    laughs += "<!ENTITY x \"&x9;\">]>" + tail;
    const std::string remoteDtd = "<?xml version=\"1.0\"?><!DOCTYPE e SYSTEM \"http://127.0.0.1:9/evil.dtd\">" + tail;

    for (const std::string &body : {external, laughs, remoteDtd}) {
        const auto result = client(kSoap).Post("/UserInterface.asmx", body, "text/xml; charset=utf-8");
        EXPECT_TRUE(isFault(result));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->body.find("TOP-SECRET-7731"), std::string::npos);
        // Even the first level would put copies side by side, so "lollol" would show a partial
        // expansion too.
        EXPECT_EQ(result->body.find("lollol"), std::string::npos);
    }
    // The entity stands in the phone field. Had it been replaced by the file's text, that text
    // would be the number a message was sent to.
    EXPECT_TRUE(server.lastSmsText(QStringLiteral("TOP-SECRET-7731")).isEmpty());
}

// The steps depend on each other: a code is requested, used once and followed by a second message
// with the new password.
TEST_F(DevServerFixture, PasswordResetSendsACodeThenAnInitialPassword)
{
    const QString phone = QStringLiteral("13800000002");
    // The lambdas use EXPECT and return an empty object on failure, because ASSERT returns without
    // a value and cannot stand in a function that returns one.
    const auto verification = [&](const QString &number) {
        const auto result = soap(kSoap, kUser, QStringLiteral("getVerification"), {{QStringLiteral("mobilePhone"), number}});
        EXPECT_TRUE(result);
        return result ? soapResult(result->body, QStringLiteral("getVerification")) : QJsonObject();
    };
    const auto reset = [&](const QString &code) {
        const auto result = soap(kSoap, kUser, QStringLiteral("userSendInitPwd"),
                                 {{QStringLiteral("mobilePhoneNumber"), phone}, {QStringLiteral("verification"), code}});
        EXPECT_TRUE(result);
        return result ? soapResult(result->body, QStringLiteral("userSendInitPwd")) : QJsonObject();
    };
    // Logs in through the JSON host, so the new password is checked by another route than the one
    // that set it.
    const auto loginCode = [&](const std::string &password) {
        return getJson(QStringLiteral("JSON"), "/publicV4/loginV4", {{"loginName", phone.toStdString()}, {"password", password}})
            .value(QStringLiteral("code")).toInt();
    };

    // An unknown number gets a text that says why, whereas a known one gets an object in the same
    // "msg" field.
    QJsonObject reply = verification(QStringLiteral("13512345678"));
    EXPECT_NE(reply.value(QStringLiteral("result")).toString(), QStringLiteral("success"));
    EXPECT_FALSE(reply.value(QStringLiteral("msg")).toString().isEmpty());

    reply = verification(phone);
    EXPECT_EQ(reply.value(QStringLiteral("result")).toString(), QStringLiteral("success"));
    EXPECT_TRUE(reply.value(QStringLiteral("msg")).isObject());
    const QString code = server.lastSmsCode(phone);
    // Has to stop here on failure, since the wrong code below is chosen to differ from this one.
    ASSERT_EQ(code.size(), 6);
    EXPECT_TRUE(logLines().join(QLatin1Char('\n')).contains(code));

    // The code could happen to be 000000, and then the wrong guess would be right; in that case
    // 000001 is sent.
    const QString wrong = code == QLatin1String("000000") ? QStringLiteral("000001") : QStringLiteral("000000");
    EXPECT_NE(reset(wrong).value(QStringLiteral("result")).toString(), QStringLiteral("success"));
    // The right code still works after the wrong one, so a failed try does not use it up.
    reply = reset(code);
    EXPECT_EQ(reply.value(QStringLiteral("result")).toString(), QStringLiteral("success"));
    EXPECT_FALSE(reply.value(QStringLiteral("msg")).toString().isEmpty());
    EXPECT_NE(reset(code).value(QStringLiteral("result")).toString(), QStringLiteral("success"));   // one use only

    // Must be read after the reset: the same call gave the verification code before, and now gives
    // the password from the newer message.
    const QString initial = server.lastSmsCode(phone);
    ASSERT_FALSE(initial.isEmpty());
    EXPECT_EQ(loginCode(initial.toStdString()), 200);
    // The seeded password must stop working once the initial one is set.
    EXPECT_NE(loginCode("Moon2024go"), 200);
}

// Spoils one input at a time and leaves the others right, so each refusal has a single cause.
TEST_F(DevServerFixture, PasswordChangeNeedsTheOldPasswordAndTheCode)
{
    const QString phone = QStringLiteral("13800000001");
    ASSERT_TRUE(soap(kSoap, kUser, QStringLiteral("getVerification"), {{QStringLiteral("mobilePhone"), phone}}));
    const QString code = server.lastSmsCode(phone);
    const auto change = [&](const QString &oldPassword, const QString &newPassword, const QString &verification) {
        const auto result = soap(QStringLiteral("SOAP2"), kUser, QStringLiteral("userEditPwd"),
                                 {{QStringLiteral("userId"), QStringLiteral("10001$11000000")},
                                  {QStringLiteral("userPwd"), newPassword},
                                  {QStringLiteral("userOldPwd"), oldPassword},
                                  {QStringLiteral("verification"), verification}});
        EXPECT_TRUE(result);
        return result ? soapResult(result->body, QStringLiteral("userEditPwd")).value(QStringLiteral("result")).toString()
                      : QString();
    };
    // Chosen so that it can never equal the real code, even when that is 999999.
    const QString wrongCode = code == QLatin1String("999999") ? QStringLiteral("999998") : QStringLiteral("999999");
    // A wrong old password, a wrong code and an empty new password are refused in turn. The valid
    // change comes last and uses the same code, which shows that the refusals neither used it up
    // nor changed the password.
    EXPECT_NE(change(QStringLiteral("nope"), QStringLiteral("New2024go"), code), QStringLiteral("success"));
    EXPECT_NE(change(QStringLiteral("Sun2024go"), QStringLiteral("New2024go"), wrongCode), QStringLiteral("success"));
    EXPECT_NE(change(QStringLiteral("Sun2024go"), QString(), code), QStringLiteral("success"));
    EXPECT_EQ(change(QStringLiteral("Sun2024go"), QStringLiteral("New2024go"), code), QStringLiteral("success"));

    const auto login = [&](const char *password) {
        return getJson(QStringLiteral("JSON"), "/publicV4/loginV4", {{"loginName", "13800000001"}, {"password", password}})
            .value(QStringLiteral("code")).toInt();
    };
    EXPECT_EQ(login("New2024go"), 200);
    EXPECT_NE(login("Sun2024go"), 200);
}

// An "ISClick" of 0 sets the praise and 1 withdraws it. The result code tells only whether the
// call was accepted, so the store is asked who praises.
TEST_F(DevServerFixture, PraiseIsSetAndWithdrawnPerUser)
{
    const auto praise = [&](const char *creator, const char *type, const char *click) {
        const auto result = soap(QStringLiteral("SOAP2"), QStringLiteral("PersonCenterService.asmx"),
                                 QStringLiteral("ClickUpOperate"),
                                 {{QStringLiteral("ProvinceCod"), QStringLiteral("11000000")},
                                  {QStringLiteral("TransactionID"), QStringLiteral("A1B2")},
                                  {QStringLiteral("FORGINID"), QStringLiteral("m-77")},
                                  {QStringLiteral("Creater"), QLatin1String(creator)},
                                  {QStringLiteral("ClassID"), QStringLiteral("61001")},
                                  {QStringLiteral("Type"), QLatin1String(type)},
                                  {QStringLiteral("ISClick"), QLatin1String(click)},
                                  {QStringLiteral("StudentID"), QString()},
                                  {QStringLiteral("UserType"), QStringLiteral("10")}});
        // No reply gives -1, which cannot be taken for the 0 of an accepted call.
        EXPECT_TRUE(result);
        return result ? soapResult(result->body, QStringLiteral("ClickUpOperate")).value(QStringLiteral("ResultCode")).toInt(-1)
                      : -1;
    };
    EXPECT_EQ(praise("10001", "002", "0"), 0);
    EXPECT_EQ(praise("10002", "002", "0"), 0);
    EXPECT_EQ(server.store().praisers(QStringLiteral("002"), QStringLiteral("m-77")),
              (QSet<QString>{QStringLiteral("10001"), QStringLiteral("10002")}));
    // Withdrawing takes out 10001 alone; the praise by 10002 stays.
    EXPECT_EQ(praise("10001", "002", "1"), 0);
    EXPECT_EQ(server.store().praisers(QStringLiteral("002"), QStringLiteral("m-77")), QSet<QString>{QStringLiteral("10002")});
    // Praise is kept by type and id together, so the same "m-77" under type 003 has none.
    EXPECT_TRUE(server.store().praisers(QStringLiteral("003"), QStringLiteral("m-77")).isEmpty());

    // An unknown user, a type outside those accepted and an "ISClick" other than 0 or 1 are each
    // refused.
    EXPECT_NE(praise("55555", "002", "0"), 0);
    EXPECT_NE(praise("10001", "004", "0"), 0);
    EXPECT_NE(praise("10001", "002", "2"), 0);
}

// One phone and password can stand for two users, and "loginIP" then picks one: 13800000003
// becomes 10003 with "3" and 10004 with "4". It does not shut out 13800000002, which sends "3" and
// still logs in as 10002 with type 20.
TEST_F(DevServerFixture, SoapLoginAnswersWithTheNamedRole)
{
    const struct {
        const char *phone, *password, *loginIp;
        const char *result, *userid, *allType;
        int classes;
    } cases[] = {
        {"13800000001", "Sun2024go", "", "success", "10001$11000000", "10", 2},
        {"13800000003", "Star2024go", "3", "success", "10003$11000000", "10", 1},
        {"13800000003", "Star2024go", "4", "success", "10004$11000000", "20", 1},
        {"13800000002", "Moon2024go", "3", "success", "10002$11000000", "20", 2},
        {"13800000001", "wrong", "", "fail", "", "", 0},
        {"13700000000", "Sun2024go", "", "fail", "", "", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.phone) + " " + c.loginIp);
        const auto result = soap(kSoap, kUser, QStringLiteral("userLoginV1"),
                                 {{QStringLiteral("mobilePhoneNumber"), QString::fromLatin1(c.phone)},
                                  {QStringLiteral("userPwd"), QString::fromLatin1(c.password)},
                                  {QStringLiteral("provinceCode"), QStringLiteral("11000000")},
                                  {QStringLiteral("loginIP"), QString::fromLatin1(c.loginIp)}});
        ASSERT_TRUE(result);
        const QJsonObject reply = soapResult(result->body, QStringLiteral("userLoginV1"));
        EXPECT_EQ(reply.value(QStringLiteral("result")).toString(), QString::fromLatin1(c.result));
        // If a failed login has no object in "msg", this gives an empty one. The user id and type
        // then read as empty and the classes as 0, so the same checks serve both outcomes.
        const QJsonObject msg = reply.value(QStringLiteral("msg")).toObject();
        EXPECT_EQ(msg.value(QStringLiteral("userid")).toString(), QString::fromLatin1(c.userid));
        EXPECT_EQ(msg.value(QStringLiteral("allType")).toString(), QString::fromLatin1(c.allType));
        EXPECT_EQ(msg.value(QStringLiteral("classes")).toArray().size(), c.classes);
    }
}
