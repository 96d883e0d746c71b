/*
 * Tests how SOAP calls are written and read, first on static functions alone and then through
 * whole requests against two fake hosts. The envelope tests compare exact text and parse it back,
 * and the reply tests feed bodies to readResult and compare the JSON it yields. The request tests
 * script a host's reply with on(), start a request, and then look at both the call the host
 * recorded and the outcome the request reported. The login state, user type and current class live
 * in the shared SettingData, so a test that depends on them sets them before it creates its
 * request.
 */
#include "RequestFixture.h"

#include "core/requests/SoapCall.h"
#include "core/requests/WQGetProvinceCodeRequest.h"
#include "core/requests/WQPraiseRequest.h"
#include "platform/net/XmlDocument.h"

#include <QRegularExpression>

using namespace std::chrono_literals;
using testsupport::FakeReply;
using testsupport::RecordedRequest;

namespace {

// Field names and values of the operation element of a sent envelope, in order.
SoapFields sentFields(const QByteArray &body)
{
    SoapFields fields;
    // The back reference makes the closing tag match the opening one, so only a field that opens
    // and closes on one line is taken. The soap lines drop out because \w excludes the colon, and
    // the operation's own tag because it closes on another line. The value may be empty.
    static const QRegularExpression field(QStringLiteral("^<(\\w+)>(.*)</\\1>$"));
    // Relies on the envelope giving each field a line of its own; a value with a line feed in it
    // would be split and not be found. Values are returned as sent, still escaped.
    for (const QString &line : QString::fromUtf8(body).split(QLatin1Char('\n'))) {
        const auto match = field.match(line);
        if (match.hasMatch())
            fields.append({match.captured(1), match.captured(2)});
    }
    return fields;
}

} // namespace

// Pins the whole text, down to the last line feed. sentFields depends on this layout of one field
// per line.
TEST(SoapEnvelope, IsWrittenLineByLineInFieldOrder)
{
    const QString expected = QStringLiteral(
        "<soap:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">\n"
        "<soap:Body>\n"
        "<getProvinceCode xmlns=\"http://tempuri.org/\">\n"
        "<transactionID>T1</transactionID>\n"
        "<loginName>张三</loginName>\n"
        "<userPwd></userPwd>\n"
        "</getProvinceCode>\n"
        "</soap:Body>\n"
        "</soap:Envelope>\n");
    // The null userPwd must still give an empty element, so that a field without a value keeps its
    // place.
    EXPECT_EQ(SoapCall::envelope(QStringLiteral("getProvinceCode"), {{QStringLiteral("transactionID"), QStringLiteral("T1")},
                                                                     {QStringLiteral("loginName"), QStringLiteral("张三")},
                                                                     {QStringLiteral("userPwd"), QString()}}),
              expected);
}

// Checks each value twice: against the exact escaped text, and by parsing the envelope back, which
// shows that a value can neither end its field early nor add elements.
TEST(SoapEnvelope, EveryValueStaysCharacterDataOfItsField)
{
    // read equals value except in the two rows with characters that XML 1.0 cannot carry. Those
    // are dropped in writing, so x, 0xFFFE, 0xD800 and y arrive as xy.
    struct Case {
        QString value;
        QString escaped;  // as written into the envelope
        QString read;     // as a SOAP service reads it back
    };
    // Lies outside the 16-bit range, so QString holds it as two surrogates. Such a pair has to
    // survive, while the lone surrogate 0xD800 further down is dropped.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // An ampersand that already looks escaped is data too, so the second row escapes it again and
    // reads back what was typed. The literal with control characters is written in pieces because
    // a hex escape would otherwise swallow the b or c that follows it.
    const Case cases[] = {
        {QStringLiteral("a&b"), QStringLiteral("a&amp;b"), QStringLiteral("a&b")},
        {QStringLiteral("a&amp;b"), QStringLiteral("a&amp;amp;b"), QStringLiteral("a&amp;b")},
        {QStringLiteral("</loginName><x>"), QStringLiteral("&lt;/loginName&gt;&lt;x&gt;"), QStringLiteral("</loginName><x>")},
        {QStringLiteral("]]>\"'"), QStringLiteral("]]&gt;\"'"), QStringLiteral("]]>\"'")},
        {QStringLiteral("中文") + emoji, QStringLiteral("中文") + emoji, QStringLiteral("中文") + emoji},
        {QStringLiteral("a\x01" "b\x1b" "c\tend"), QStringLiteral("abc\tend"), QStringLiteral("abc\tend")},
        {QStringLiteral("x") + QChar(0xFFFE) + QChar(0xD800) + QStringLiteral("y"), QStringLiteral("xy"), QStringLiteral("xy")},
        // A raw carriage return would reach the service as a line feed.
        {QStringLiteral("a\rb\r\nc\n"), QStringLiteral("a&#13;b&#13;\nc\n"), QStringLiteral("a\rb\r\nc\n")},
        {QChar(0xFEFF) + QStringLiteral("x"), QChar(0xFEFF) + QStringLiteral("x"), QChar(0xFEFF) + QStringLiteral("x")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        EXPECT_EQ(SoapCall::escapedValue(c.value), c.escaped);
        const QString envelope = SoapCall::envelope(QStringLiteral("op"), {{QStringLiteral("loginName"), c.value}});
        const platform::XmlDocument document(envelope.toUtf8());
        // Ends the test at the first envelope that does not parse, as looking up a field in it
        // would show nothing.
        ASSERT_TRUE(document.isValid());
        // The fallback text matches no case, so a missing element cannot pass for an empty value.
        EXPECT_EQ(document.firstElementNamed(QStringLiteral("loginName")).value_or(QStringLiteral("<none>")), c.read);
    }
}

// The reply is read as XML first and the text of the named element as JSON after that. Entities
// are therefore resolved before the JSON is parsed, and a closing tag written with entities stays
// part of the data.
TEST(SoapReply, ReadsTheResultElementBeforeItsJson)
{
    struct Case {
        const char *name;
        QByteArray reply;
        QString element;
        QVariant expected;  // invalid: unreadable
    };
    const QVariantMap province{{QStringLiteral("ResultCode"), 0}, {QStringLiteral("ProvinceCode"), QStringLiteral("62000000")}};
    // The prefixed case shows that the element is found by its local name. Strict JSON forbids a
    // raw tab inside a string, yet that case must give the tab back, while line breaks between the
    // tokens make no difference.
    const Case cases[] = {
        {"plain", testsupport::soapReplyBody("getProvinceCode", R"({"ResultCode":0,"ProvinceCode":"62000000"})"),
         QStringLiteral("getProvinceCodeResult"), province},
        {"markup and Chinese in the data",
         testsupport::soapReplyBody("op", R"({"result":"success","msg":"a &lt; b &amp; c 中文 &lt;/opResult&gt;"})"),
         QStringLiteral("opResult"),
         QVariantMap{{QStringLiteral("result"), QStringLiteral("success")},
                     {QStringLiteral("msg"), QStringLiteral("a < b & c 中文 </opResult>")}}},
        {"prefixed result element",
         R"(<e:Envelope xmlns:e="http://schemas.xmlsoap.org/soap/envelope/"><e:Body><t:opResponse xmlns:t="http://tempuri.org/"><t:opResult>{"ResultCode":3}</t:opResult></t:opResponse></e:Body></e:Envelope>)",
         QStringLiteral("opResult"), QVariantMap{{QStringLiteral("ResultCode"), 3}}},
        {"line breaks and tabs in the json", testsupport::soapReplyBody("op", "{\r\n\"msg\":\"a\tb\",\n\"n\":[1,\n2]}"),
         QStringLiteral("opResult"),
         QVariantMap{{QStringLiteral("msg"), QStringLiteral("a\tb")}, {QStringLiteral("n"), QVariantList{1, 2}}}},
        {"welcome picture string",
         R"(<?xml version="1.0"?><string xmlns="http://tempuri.org/">{"url":"http://x/p.png?a=1&amp;b=2"}</string>)",
         QStringLiteral("string"), QVariantMap{{QStringLiteral("url"), QStringLiteral("http://x/p.png?a=1&b=2")}}},
        {"no result node", testsupport::soapReplyBody("other", R"({"ResultCode":0})"), QStringLiteral("opResult"), QVariant()},
        {"html error page", "<html><body><h1>Server Error</h1><br></body></html>", QStringLiteral("opResult"), QVariant()},
        {"result is not json", testsupport::soapReplyBody("op", "ok"), QStringLiteral("opResult"), QVariant()},
        {"truncated reply", testsupport::soapReplyBody("op", R"({"ResultCode":0})").left(120), QStringLiteral("opResult"), QVariant()},
        {"empty", "", QStringLiteral("opResult"), QVariant()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QVariant json = SoapCall::readResult(c.reply, c.element);
        // For the unreadable replies this is the whole check; the content is compared only when a
        // value is expected.
        EXPECT_EQ(json.isValid(), c.expected.isValid());
        if (c.expected.isValid()) {
            // Going through QJsonDocument keeps the C++ number type inside a QVariant from
            // deciding the result: an int and a qlonglong of the same value become the same JSON
            // number.
            EXPECT_EQ(QJsonDocument::fromVariant(json), QJsonDocument::fromVariant(c.expected));
        }
    }
}

// Fixes the exact replacements: xmlns in any letter case becomes noxml, line feeds, carriage
// returns and backspaces vanish, and tabs and form feeds turn into two-character escapes. Of the
// entities, those for the angle brackets are resolved, but the one for the ampersand stays.
TEST(SoapReply, JSONStringKeepsItsHistoricNormalisation)
{
    const struct {
        QString in, out;
    } cases[] = {
        {QStringLiteral("<a xmlns=\"x\">1\n2</a>"), QStringLiteral("<a noxml=\"x\">12</a>")},
        {QStringLiteral("XMLNS XmlNs"), QStringLiteral("noxml noxml")},
        {QStringLiteral("a\tb\fc\rd\be"), QStringLiteral("a\\tb\\fcde")},
        {QStringLiteral("&lt;b&GT; &amp;"), QStringLiteral("<b> &amp;")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SettingData::JSONString(c.in), c.out);
}

class SoapRequestTest : public RequestFixture {};

// Logs in with the province that sends other calls to the second host, and shows that this one
// still goes to the first. It is also complete when startRun() returns, so a caller may read
// provinceCode on the next line.
TEST_F(SoapRequestTest, ProvinceQueryIsSynchronousOnTheFirstSoapHost)
{
    first.on("POST", "/UserInterface.asmx",
             FakeReply::xml(testsupport::soapReplyBody("getProvinceCode", R"({"ResultCode":0,"ProvinceCode":"62000000"})")));
    logIn(QStringLiteral("1"), QStringLiteral("62000000"));  // never switches this call

    auto request = WQGetProvinceCodeRequest::initRequest();
    request->loginName = QStringLiteral("a&b");
    request->userPwd = QStringLiteral("p<w>d");
    // Has to come before startRun(), because the outcome is already settled when that returns.
    const auto outcome = track(*request);
    request->startRun();

    EXPECT_EQ(outcome->finished, 1);  // already, when startRun() returns
    EXPECT_EQ(request->provinceCode, QStringLiteral("62000000"));
    ASSERT_EQ(first.requestCount(), 1);
    EXPECT_EQ(second.requestCount(), 0);
    const RecordedRequest sent = first.lastRequest();
    EXPECT_EQ(sent.header("SOAPAction"), "http://tempuri.org/getProvinceCode");
    EXPECT_EQ(sent.header("Content-Type"), "text/xml; charset=utf-8");
    // The header counts the bytes of the UTF-8 body, not its characters.
    EXPECT_EQ(sent.header("Content-Length"), QByteArray::number(sent.body.size()));
    const SoapFields fields = sentFields(sent.body);
    ASSERT_EQ(fields.size(), 3);
    EXPECT_EQ(fields[0].first, QStringLiteral("transactionID"));
    // The value is not known beforehand, so only its form is checked: 32 upper-case hex digits
    // without dashes.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(fields[0].second).hasMatch());
    EXPECT_EQ(fields[1], qMakePair(QStringLiteral("loginName"), QStringLiteral("a&amp;b")));
    EXPECT_EQ(fields[2], qMakePair(QStringLiteral("userPwd"), QStringLiteral("p&lt;w&gt;d")));

    // Markup and Chinese inside the result's text survive to the request's result.
    first.on("POST", "/UserInterface.asmx",
             FakeReply::xml(testsupport::soapReplyBody("getProvinceCode",
                                      R"({"ResultCode":0,"ProvinceCode":"&lt;请选择省份&gt; &amp; &lt;/getProvinceCodeResult&gt;"})")));
    // Gets the reply scripted last for this path. Its own fields stay unset, since only the
    // decoding of the result text matters here.
    auto unknown = WQGetProvinceCodeRequest::initRequest();
    unknown->startRun();
    EXPECT_EQ(unknown->provinceCode, QStringLiteral("<请选择省份> & </getProvinceCodeResult>"));
}

// Whatever goes wrong, the request fails exactly once, does not finish, and leaves provinceCode
// null. The second case does carry a province code, which must not be taken over without a
// ResultCode.
TEST_F(SoapRequestTest, ProvinceQueryFailsOnEveryUnusableReply)
{
    struct Case {
        const char *name;
        FakeReply reply;
    };
    const testsupport::ReplyGate never;
    const Case cases[] = {
        {"refused", FakeReply::xml(testsupport::soapReplyBody("getProvinceCode", R"({"ResultCode":1,"ResultMsg":"no"})"))},
        {"no ResultCode", FakeReply::xml(testsupport::soapReplyBody("getProvinceCode", R"({"ProvinceCode":"11000000"})"))},
        {"html 500", FakeReply::html("<html><body>error</body></html>", 500)},
        {"no result node", FakeReply::xml(testsupport::soapReplyBody("login", R"({"ResultCode":0})"))},
        // Never answered: the request's own time-out has to end it.
        {"time-out", FakeReply::xml(testsupport::soapReplyBody("getProvinceCode", R"({"ResultCode":0})")).heldBy(never)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        first.on("POST", "/UserInterface.asmx", c.reply);
        auto request = WQGetProvinceCodeRequest::initRequest();
        // Bounds the wait in startRun(), which blocks until the request ends; the reply held by
        // the gate would otherwise keep it there for the default time.
        request->setTimeOutMilliseconds(300);
        const auto outcome = track(*request);
        request->startRun();
        EXPECT_EQ(outcome->failed, 1);
        EXPECT_EQ(outcome->finished, 0);
        EXPECT_TRUE(request->provinceCode.isNull());
    }
}

// Sends the same praise as three kinds of user and compares names, values and order. Only the last
// two fields depend on the role: a parent sends the classRoleId S3 and 20, a teacher an empty
// StudentID and 10, a guest two empty values.
TEST_F(SoapRequestTest, PraiseSendsTheRoleFieldsInOrder)
{
    first.on("POST", "/PersonCenterService.asmx", FakeReply::xml(testsupport::soapReplyBody("ClickUpOperate", R"({"ResultCode":0})")));
    SettingData &data = SettingData::sharedSettingData();
    logIn(QStringLiteral("900"), QStringLiteral("11000000"));
    // classId reaches the envelope for each role, but classRoleId only for the parent.
    data.currentClassDict = {{QStringLiteral("classId"), QStringLiteral("C7")}, {QStringLiteral("classRoleId"), QStringLiteral("S3")}};

    struct Case {
        UserType type;
        QString studentId, userType;
    };
    const Case cases[] = {
        {UserTypeTeacher, QString(), QStringLiteral("10")},
        {UserTypeParent, QStringLiteral("S3"), QStringLiteral("20")},
        {UserTypeGuest, QString(), QString()},
    };
    QStringList transactions;
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.type));
        // The role comes from the shared settings and not from a property of the request, so it is
        // set before the request is created.
        data.userType = c.type;
        auto request = WQPraiseRequest::initRequest();
        request->forginId = QStringLiteral("P1");
        request->isClick = QStringLiteral("0");
        request->praiseType = QStringLiteral("002");
        EXPECT_EQ(run(request).finished, 1);
        const RecordedRequest sent = first.lastRequest();
        EXPECT_EQ(sent.header("SOAPAction"), "http://tempuri.org/ClickUpOperate");
        const SoapFields fields = sentFields(sent.body);
        // Must stop the test on a shorter list, because fields[1] is read right after.
        ASSERT_EQ(fields.size(), 9);
        transactions << fields[1].second;
        // TransactionID is compared with itself, as its value differs from run to run; the check
        // after the loop covers it. The field names count letter for letter, odd spellings
        // included.
        const SoapFields expected = {
            {QStringLiteral("ProvinceCod"), QStringLiteral("11000000")}, {QStringLiteral("TransactionID"), fields[1].second},
            {QStringLiteral("FORGINID"), QStringLiteral("P1")},          {QStringLiteral("Creater"), QStringLiteral("900")},
            {QStringLiteral("ClassID"), QStringLiteral("C7")},           {QStringLiteral("Type"), QStringLiteral("002")},
            {QStringLiteral("ISClick"), QStringLiteral("0")},            {QStringLiteral("StudentID"), c.studentId},
            {QStringLiteral("UserType"), c.userType},
        };
        // A null QString equals the empty text captured from the envelope, so the cases can use
        // QString() for an empty field.
        EXPECT_EQ(fields, expected);
    }
    // Three runs must leave three ids. If two runs shared one, only two would remain.
    transactions.removeDuplicates();
    EXPECT_EQ(transactions.size(), 3);
}

// The hosts answer differently on purpose, with ResultCode 0 on the first and 2 on the second. The
// failure therefore proves that the second host's reply was read, not just that it was called.
TEST_F(SoapRequestTest, PraiseGoesToTheSecondHostForTheSecondProvinceAndReadsItsResult)
{
    const QByteArray path = "/PersonCenterService.asmx";
    first.on("POST", path, FakeReply::xml(testsupport::soapReplyBody("ClickUpOperate", R"({"ResultCode":0})")));
    second.on("POST", path, FakeReply::xml(testsupport::soapReplyBody("ClickUpOperate", R"({"ResultCode":2,"ResultMsg":"重复"})")));
    logIn(QStringLiteral("900"), QStringLiteral("62000000"));

    auto request = WQPraiseRequest::initRequest();
    EXPECT_EQ(run(request).failed, 1);
    EXPECT_EQ(second.requestCount(), 1);
    EXPECT_EQ(first.requestCount(), 0);
}

class SessionCookieTest : public RequestFixture {};

// The SOAP services keep their session in a cookie: it rides on the calls after the login,
// and neither a logout nor the next login carries it on.
TEST_F(SessionCookieTest, ASessionCookieLastsFromItsLoginToTheLogout)
{
    // Uses the length of the body as session value. Two logins may well get the same number, so
    // the test looks at the prefix and never compares two sessions.
    first.on("POST", "/UserInterface.asmx", [](const RecordedRequest &request) {
        return FakeReply::xml("<ok/>").withHeader("Set-Cookie", "ASP.NET_SessionId=" + QByteArray::number(
                                                                    request.body.size()) + "; Path=/");
    });
    first.onAny([](const RecordedRequest &request) { return FakeReply::text(request.header("Cookie")); });
    // Returns the Cookie header as the host recorded it. EXPECT_TRUE is needed here because
    // ASSERT_TRUE returns without a value, which a lambda with a result does not allow.
    const auto call = [this](const platform::HttpRequestPtr &request) {
        request->startAsynchronous();
        EXPECT_TRUE(testsupport::waitFor([&] { return request->isEnded(); }, 60s));
        return first.lastRequest().header("Cookie");
    };
    // Builds a new request on each call, as does echo, so that none is started twice.
    const auto login = [] {
        return SoapCall::userLogin(QStringLiteral("13800000001"), QStringLiteral("pw"), QStringLiteral("11000000"),
                                   QString());
    };
    const auto echo = [this] { return platform::HttpRequest::create(QUrl(first.url(QStringLiteral("/echo")))); };

    // No session exists yet, so nothing is sent; the reply to this login then sets the cookie that
    // the echo call carries.
    EXPECT_EQ(call(login()), "");
    const QByteArray session = call(echo());
    EXPECT_TRUE(session.startsWith("ASP.NET_SessionId=")) << session.constData();
    // A second login goes without the first one's session, and starts its own.
    EXPECT_EQ(call(login()), "");
    EXPECT_TRUE(call(echo()).startsWith("ASP.NET_SessionId="));
    // Ending the login must drop the cookie at once, so the very next call goes out without it.
    SettingData::sharedSettingData().upDateLoginStatus(false);
    EXPECT_EQ(call(echo()), "");
}
