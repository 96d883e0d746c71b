/*
 * Checks the request base class: how arguments become a query, a form or a body, which callback a
 * run ends in, how long a request lives, how cancelling works and how reply bytes are decoded. A
 * small subclass with its path and send type as plain fields drives the sending and cancelling
 * tests. The fixture answers anything with an ok reply, and a test that needs another answer
 * registers it for its own path before the request starts. The last two tests call static
 * functions directly and need no server.
 */
#include "RequestFixture.h"
#include "support/HeldPort.h"
#include "support/RequestsOver.h"

#include "core/requests/RegisterUserRequest.h"
#include "core_foundation/JsonSupport.h"

#include <QObject>

#include <optional>

using namespace std::chrono_literals;
using testsupport::FakeReply;
using testsupport::FakeServer;

namespace {

// A request class as a feature area writes one: its own path, a chosen send type and the
// usual envelope reading.
class ProbeRequest : public TolvaneRequest {
    TOLVANE_REQUEST(ProbeRequest)

public:
    // Both fields are read in startRun, so a test changes them after initRequest and before the
    // run.
    int sendType = RequestSendTypeGet;
    QString path = QStringLiteral("/probe");
    void startRun() override
    {
        // The address is put together at the start of the run, not at construction, so a changed
        // server setting applies to the next request that starts.
        setUrlString(serverUrl(platform::Server::Json, path));
        startWithType(sendType);
    }

protected:
    void requestFinished() override
    {
        // The envelope is read before ResultCode is asked, because the code comes out of it. A
        // reply that gives no envelope fails without the code being looked at.
        const auto reply = readEnvelope();
        finishOrFail(reply && ResultCode() == 200);
    }
};

// Code 200 is what ProbeRequest accepts as success, and the lifetime test below also expects the
// message "ok".
const QByteArray kOk = R"({"code":200,"msg":"ok","result":{}})";

} // namespace

class RequestLayerTest : public RequestFixture {
protected:
    void SetUp() override
    {
        RequestFixture::SetUp();
        // Answers every path without a reply of its own; routes set with on() in a test have to
        // win over it.
        first.onAny(FakeReply::json(kOk));
    }
};

TEST_F(RequestLayerTest, GetEncodesEachValueAndLeavesKeysAsTheyAre)
{
    auto request = ProbeRequest::initRequest();
    // In the expected target the space becomes %20, & becomes %26, = becomes %3D and / becomes
    // %2F. The é turns into its two UTF-8 bytes %C3%A9, while ~ stays as it is. A plus sign in a
    // value must go out as %2B, since servers commonly read a bare + as a space.
    request->setArgument(QStringLiteral("q"), QStringLiteral("a b&c=d/é~"));
    request->setArgument(QStringLiteral("name"), QStringLiteral("张三+?"));
    // An invalid variant does not drop the argument: the key is sent with nothing after the equals
    // sign.
    request->setArgument(QStringLiteral("missing"), QVariant());
    const Outcome outcome = run(request);

    EXPECT_EQ(outcome.finished, 1);
    const auto sent = first.lastRequest();
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.target, "/probe?q=a%20b%26c%3Dd%2F%C3%A9~&name=%E5%BC%A0%E4%B8%89%2B%3F&missing=");
    EXPECT_EQ(sent.queryItem(QStringLiteral("name")), QStringLiteral("张三+?"));
}

TEST_F(RequestLayerTest, GetWithoutArgumentsSendsTheUrlAsWritten)
{
    auto request = ProbeRequest::initRequest();
    request->path = QStringLiteral("/probe/page.do");
    run(request);
    // Without arguments no question mark is added either.
    EXPECT_EQ(first.lastRequest().target, "/probe/page.do");
}

TEST_F(RequestLayerTest, FormPostSendsOneFieldPerArgumentInOrder)
{
    auto request = ProbeRequest::initRequest();
    request->sendType = RequestSendTypePostForm;
    // Set as b and then a, so a body sorted by key would fail the comparison below.
    request->setArgument(QStringLiteral("b"), QStringLiteral("x y"));
    request->setArgument(QStringLiteral("a"), QStringLiteral("中&="));
    run(request);

    const auto sent = first.lastRequest();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_TRUE(sent.header("Content-Type").startsWith("application/x-www-form-urlencoded"));
    EXPECT_EQ(sent.body, "b=x%20y&a=%E4%B8%AD%26%3D");
    // The length counts the encoded bytes of the body, not the characters of the arguments.
    EXPECT_EQ(sent.header("Content-Length"), QByteArray::number(sent.body.size()));
}

TEST_F(RequestLayerTest, FormPostWithoutArgumentsIsAnEmptyPost)
{
    auto request = ProbeRequest::initRequest();
    request->sendType = RequestSendTypePostForm;
    run(request);
    EXPECT_EQ(first.lastRequest().method, "POST");
    EXPECT_TRUE(first.lastRequest().formFields.isEmpty());
}

TEST_F(RequestLayerTest, JsonInfoCarriesTheArgumentsAsPrettyPrintedJson)
{
    auto request = ProbeRequest::initRequest();
    request->sendType = RequestSendTypePostJsonInfo;
    request->setArgument(QStringLiteral("PhoneNum"), QStringLiteral("13800000000"));
    request->setArgument(QStringLiteral("Content"), QStringLiteral("验证码 & \"1234\""));
    run(request);

    const auto sent = first.lastRequest();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.header("Content-Type"), "application/x-www-form-urlencoded");
    ASSERT_EQ(sent.formFields.size(), 1);
    EXPECT_EQ(sent.formFields.first().first, QStringLiteral("JsonInfo"));
    const QString json = sent.formFields.first().second;
    // Only indented JSON has a line break and four spaces before a key. The comparison further
    // down parses the text and would accept the compact form as well, so the layout is checked
    // here.
    EXPECT_TRUE(json.contains(QStringLiteral("\n    \"Content\": ")));
    const QVariantMap expected{{QStringLiteral("PhoneNum"), QStringLiteral("13800000000")},
                               {QStringLiteral("Content"), QStringLiteral("验证码 & \"1234\"")}};
    EXPECT_EQ(jsonInfo(sent), expected);
}

TEST_F(RequestLayerTest, BodyPostSendsTheBodyAndNotTheArguments)
{
    auto request = ProbeRequest::initRequest();
    request->sendType = RequestSendTypePostBody;
    // This argument must turn up neither in the body nor in the query.
    request->setArgument(QStringLiteral("ignored"), QStringLiteral("1"));
    request->setBody("<raw>body</raw>");
    run(request);
    EXPECT_EQ(first.lastRequest().method, "POST");
    EXPECT_EQ(first.lastRequest().body, "<raw>body</raw>");
    EXPECT_TRUE(first.lastRequest().rawQuery.isEmpty());
}

TEST_F(RequestLayerTest, RepliesThatAreNotAcceptedEndInTheFailedCallback)
{
    struct Case {
        const char *name;
        FakeReply reply;
        qint64 code;
        QString message;
    };
    // When no JSON object can be read, the code stays 0 and the message null. A reply without a
    // code keeps its message "hi" with code 0. A code sent as the text "201" is read as the number
    // 201 and still fails, and a null msg becomes an empty string that is not null.
    const Case cases[] = {
        {"html 404", FakeReply::html("<html><body>Not Found</body></html>", 404), 0, QString()},
        {"html 500", FakeReply::html("<html><body>Internal Error</body></html>", 500), 0, QString()},
        {"empty body", FakeReply::text(""), 0, QString()},
        {"truncated json", FakeReply::json(R"({"code":200,"msg":"o)"), 0, QString()},
        {"cut-off transfer", FakeReply::truncated(kOk, 10), 0, QString()},
        {"json array", FakeReply::json(R"([{"code":200}])"), 0, QString()},
        {"no code", FakeReply::json(R"({"msg":"hi"})"), 0, QStringLiteral("hi")},
        {"refused", FakeReply::json(R"({"code":500,"msg":"用户已存在"})"), 500, QStringLiteral("用户已存在")},
        {"code as text", FakeReply::json(R"({"code":"201","msg":null})"), 201, QStringLiteral("")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        first.on("GET", "/public/registerV4", c.reply);
        auto request = RegisterUserRequest::initRequest();
        const Outcome outcome = run(request);
        EXPECT_EQ(outcome.failed, 1);
        EXPECT_EQ(outcome.finished, 0);
        EXPECT_EQ(request->ResultCode(), c.code);
        EXPECT_EQ(request->ResultMsg(), c.message);
        // QString's comparison treats null and empty as equal, so the difference between no
        // message read and an empty one needs a check of its own.
        EXPECT_EQ(request->ResultMsg().isNull(), c.message.isNull());
    }
}

TEST_F(RequestLayerTest, TransportFailuresEndInTheFailedCallbackWithNoResult)
{
    // Never answered: the request's own time-out has to end it.
    const testsupport::ReplyGate never;
    first.on("GET", "/slow", FakeReply::json(kOk).heldBy(never));
    first.on("GET", "/dropped", FakeReply::dropped());
    const testsupport::HeldPort refusing;
    const QString closedUrl = refusing.baseUrl();

    struct Case {
        const char *name;
        QString base;
        QString path;
    };
    const Case cases[] = {
        {"time-out", first.baseUrl(), QStringLiteral("/slow")},
        {"dropped connection", first.baseUrl(), QStringLiteral("/dropped")},
        {"closed port", closedUrl, QStringLiteral("/probe")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the address the fixture set for the JSON server. It has to happen before run,
        // which builds the URL, and the fixture's TearDown removes it.
        qputenv("BRIGHTWICK_URL_JSON", c.base.toUtf8());
        auto request = ProbeRequest::initRequest();
        request->path = c.path;
        // Needed by the held reply, which nothing else would end; the other two cases fail on the
        // connection itself.
        request->setTimeOutMilliseconds(300);
        const Outcome outcome = run(request);
        EXPECT_EQ(outcome.failed, 1);
        EXPECT_EQ(outcome.finished, 0);
        // Code 0 and a null message are also what an unreadable reply leaves, so these two fields
        // do not tell the cases apart.
        EXPECT_EQ(request->ResultCode(), 0);
        EXPECT_TRUE(request->ResultMsg().isNull());
    }
}

TEST_F(RequestLayerTest, TheRequestOutlivesTheCallersReference)
{
    // The delay keeps the request running past the end of the block below, so the check on the
    // weak pointer meets a request still under way.
    first.on("GET", "/probe", FakeReply::json(kOk).withDelay(100ms));
    auto outcome = std::make_shared<Outcome>();
    std::weak_ptr<ProbeRequest> watch;
    {
        auto request = ProbeRequest::initRequest();
        watch = request;
        // Captures only the outcome. A block that held the request itself would keep it alive for
        // as long as the block is stored, and the last wait could not succeed.
        request->setFinishBlock([outcome](TolvaneRequest &r) {
            ++outcome->finished;
            EXPECT_EQ(r.ResultMsg(), QStringLiteral("ok"));
        });
        request->startRun();
    }
    // The caller's reference is gone here, so something in the running request's own machinery
    // must be holding it.
    EXPECT_FALSE(watch.expired());
    ASSERT_TRUE(testsupport::waitFor([&] { return outcome->finished == 1; }));
    // Once ended, nothing keeps it any more.
    EXPECT_TRUE(testsupport::waitFor([&] { return watch.expired(); }));
}

TEST_F(RequestLayerTest, CancelRunsTheCancelCallbackOnceAndNothingElse)
{
    // Holds the reply back until open() is called, so the request cannot finish before it is
    // cancelled.
    const testsupport::ReplyGate cancelled;
    first.on("GET", "/probe", FakeReply::json(kOk).heldBy(cancelled));
    auto request = ProbeRequest::initRequest();
    const auto outcome = track(*request);
    request->startRun();
    // Makes sure the request has reached the server, so that cancel meets one already sent and not
    // one still waiting.
    ASSERT_TRUE(first.waitForRequests(1));
    request->cancel();
    // The second call must have no effect: the count checked below stays at 1.
    request->cancel();
    cancelled.open();
    // A request still running would end only once the reply had been handed over.
    EXPECT_TRUE(testsupport::waitFor([&] { return outcome->cancelled > 0; }));
    // Lets everything still pending run out first; a late finish or failure would otherwise come
    // after the counts were checked.
    testsupport::waitForRequestsToEnd();
    EXPECT_EQ(outcome->cancelled, 1);
    EXPECT_EQ(outcome->finished + outcome->failed, 0);
    EXPECT_EQ(platform::HttpQueue::shared().operationCount(), 0);
}

TEST_F(RequestLayerTest, ClearDelegatesAndCancelStopsAQueuedRequest)
{
    const testsupport::ReplyGate cancelled;
    first.on("GET", "/probe", FakeReply::json(kOk).heldBy(cancelled));
    auto request = ProbeRequest::initRequest();
    const auto outcome = track(*request);
    request->startRun();
    // Called right after the start, without waiting for the server to see the request. The cancel
    // callback still runs, and exactly once.
    request->clearDelegatesAndCancel();
    cancelled.open();
    EXPECT_TRUE(testsupport::waitFor([&] { return outcome->cancelled > 0; }));
    testsupport::waitForRequestsToEnd();
    EXPECT_EQ(outcome->cancelled, 1);
    EXPECT_EQ(outcome->finished + outcome->failed, 0);
}

TEST_F(RequestLayerTest, AScreenCancelsOnlyTheRequestsItStarted)
{
    const testsupport::ReplyGate cancelled;
    first.on("GET", "/probe", FakeReply::json(kOk).heldBy(cancelled));
    QObject leaving;
    // Held by pointer so that it can be destroyed in the middle of the test, unlike the first
    // owner, which lives to the end.
    auto staying = std::make_unique<QObject>();
    // Gives back only the counters. The request itself runs on without a reference here, as in the
    // lifetime test above, and its owner is set before it starts.
    auto start = [](QObject *owner) {
        auto request = ProbeRequest::initRequest();
        request->setOwner(owner);
        auto outcome = track(*request);
        request->startRun();
        return outcome;
    };
    const auto mine = start(&leaving);
    const auto theirs = start(staying.get());
    // Both requests are at the server and held there before one owner's are cancelled, so neither
    // outcome depends on which was faster.
    ASSERT_TRUE(first.waitForRequests(2));

    TolvaneRequest::cancelAllOwnedBy(&leaving);
    cancelled.open();

    // Waiting for the other owner's request shows that replies do get through after the gate is
    // opened, which gives the zero counts below their meaning.
    ASSERT_TRUE(testsupport::waitFor([&] { return theirs->ends() == 1; }));
    EXPECT_EQ(theirs->finished, 1) << theirs->failed << " " << theirs->cancelled;
    EXPECT_EQ(mine->cancelled, 1);
    EXPECT_EQ(mine->finished + mine->failed, 0);

    // A screen that is destroyed takes its pending requests with it.
    const auto gone = start(staying.get());
    // Destroyed directly after the start: the gate is already open, so a wait in between could let
    // the reply finish the request first.
    staying.reset();
    testsupport::waitForRequestsToEnd();
    // Rules out finish and failure only; whether the cancel callback runs once the owner is gone
    // is left open.
    EXPECT_EQ(gone->finished + gone->failed, 0);
}

TEST(RequestQuery, EmptyArgumentsGiveAnEmptyQuery)
{
    EXPECT_EQ(TolvaneRequest::dictToUrlArgsString({}), QString());
    // The space in the key stays a space, as keys are not encoded in the way values are.
    EXPECT_EQ(TolvaneRequest::dictToUrlArgsString({{QStringLiteral("k y"), QStringLiteral("v")}}),
              QStringLiteral("k y=v"));
}

// Replies are read straight from their bytes; whatever they hold, a request must see exactly
// what Qt's parser and toVariant() give, down to the kind of every number, including what
// that parser is lax about or refuses (left to it).
TEST(RequestJsonRoad, RepliesComeOutAsQtDecodesThem)
{
    const QByteArray deep = QByteArray(70, '[') + QByteArray(70, ']');
    // Raw literals leave the backslash escapes for the JSON decoder, while plain ones such as
    // "\xff" put the byte itself into the reply. The number row goes to the edges of 64 bits:
    // 9223372036854775807 still fits a signed integer and 9223372036854775808 does not, so the
    // kind of the decoded value matters there.
    const QList<QByteArray> replies = {
        R"({"code": 200, "msg": "成功", "result": [{"id": 1, "name": "小明"}, {"id": "2", "name": null}]})",
        R"([{"a": 1}, [], {}, "x", 1.5, -0, true, false, null])",
        R"({"k\u0049": "a\"b\\c\/d\b\f\n\r\t\u00e9\ud83d\ude00", "empty": "", "e\u0301": {"": []}})",
        R"({"n": [0, -0, -0.0, 1E-3, 1.5e2, 9223372036854775807, -9223372036854775808, 9223372036854775808,
              99999999999999999999, 12345678901234567890, 1e19, 0.1, 2.5e-1, 1e18, -9223372036854775808.0,
              9223372036854775808.0, -9223372036854775809, 4503599627370497.5, 1.0, -1e-0]})",
        R"({"same": 1, "other": {"same": "a", "same": "b"}, "same": 2})",
        " \t\r\n{ \"spaced\" : [ 1 , { } ] } \n",
        "{\"long\": \"" + QByteArray(300, 'a') + "\u00e9" + QByteArray(17, 'b') + "\"}",
        // Left to Qt's parser.
        R"({"nul": "a\u0000b"})", R"({"half": "\ud800"})", R"({"n": 1.})", R"({"n": 1e400})", R"({"n": 4.9e-324})",
        R"({"n": 01})", "{\"c\": \"x\x01y\"}", "{\"u\": \"\xff\"}", "{\"s\": \"\xed\xa0\x80\"}",
        "\xef\xbb\xbf{\"bom\": 1}", "{\"deep\": " + deep + "}", deep,
        // No document.
        "", "   ", R"("text")", "12", "null", R"({"a": 1} x)", R"({"a": 1,})", R"([1,])", R"({"a" 1})", R"({"a": tru})",
        R"({"cut": "x)", "{\"a\": [1, 2}",
    };
    for (const QByteArray &reply : replies) {
        QJsonParseError error {};
        const QJsonDocument document = QJsonDocument::fromJson(reply, &error);
        // The expected value is worked out by Qt at run time and not written down. Where Qt
        // reports an error or gives a null document, an invalid variant is expected, so that is
        // how jsonFromData must report an unreadable reply.
        const QVariant expected = error.error == QJsonParseError::NoError && !document.isNull() ? document.toVariant() : QVariant();
        EXPECT_TRUE(sameJsonVariant(TolvaneRequest::jsonFromData(reply), expected)) << reply.constData();
    }
}
