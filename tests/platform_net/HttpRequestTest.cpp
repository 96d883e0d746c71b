/*
 * Runs HTTP requests from end to end against a server inside the test process, and checks
 * percent-encoding directly. A test registers the reply for a method and path, builds a request,
 * sets it up, then runs it to its end. What left the client is then read from the server's record,
 * and what came back from the request's state, data and callback log. Replies and callbacks have
 * to be in place before the start, or the first events are missed. Gates hold a reply back until
 * the test opens them, so a time-out can be provoked without racing a real answer.
 */
#include "NetTestHelpers.h"

#include "platform/foundation/NetBackend.h"
#include "platform/net/HttpBody.h"

#include <QTimer>

#include <zlib.h>

using platform::HttpBody;
using platform::HttpError;
using platform::HttpRequest;
using testsupport::FakeReply;
using testsupport::FakeServer;
using namespace std::chrono_literals;

// Encoding works on the UTF-8 bytes, not on characters: "é" is the two bytes C3 A9 and so becomes
// %C3%A9, and each of the two Chinese characters becomes three escapes. A space becomes %20, never
// "+", and a null string gives an empty result.
TEST(HttpBodyTest, PercentEncodingKeepsOnlyUnreservedBytes)
{
    const struct {
        QString in;
        QByteArray out;
    } cases[] = {
        {QStringLiteral("a b&c=d/é~"), "a%20b%26c%3Dd%2F%C3%A9~"},
        {QStringLiteral("+?#%"), "%2B%3F%23%25"},
        {QStringLiteral("AZaz09-._~"), "AZaz09-._~"},
        {QStringLiteral("教师"), "%E6%95%99%E5%B8%88"},
        {QString(), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HttpBody::percentEncode(c.in), c.out) << c.in.toStdString();
}

// Googletest builds a new fixture for each test, so routes and recorded requests do not carry over
// from one test to the next.
class HttpRequestTest : public ::testing::Test {
protected:
    FakeServer server;

    // The request comes back unstarted, so a test can still set its method, body, callbacks and
    // time-out. The path needs its own leading slash.
    platform::HttpRequestPtr request(const QString &path)
    {
        return HttpRequest::create(QUrl(server.url(path)));
    }
};

TEST_F(HttpRequestTest, GetSendsTheTargetAsWritten)
{
    server.on("GET", "/api/list", FakeReply::json(R"({"code":200})"));
    // Built from encoded bytes because the escapes themselves are under test: %26, %3D and %2F
    // must reach the wire still escaped. Decoded on the way, the "&" and "=" inside the value of q
    // would split it into further query items.
    auto r = HttpRequest::create(QUrl::fromEncoded("http://127.0.0.1:" + QByteArray::number(server.port())
                                                   + "/api/list?q=a%20b%26c%3Dd%2F%C3%A9~&role=%E6%95%99"));
    ASSERT_TRUE(runToEnd(r));

    const auto got = server.lastRequest();
    EXPECT_EQ(got.method, "GET");
    EXPECT_EQ(got.target, "/api/list?q=a%20b%26c%3Dd%2F%C3%A9~&role=%E6%95%99");
    // The server's decoded view: one item q whose value holds "&", "=" and "/" as plain text.
    EXPECT_EQ(got.queryItem("q"), QStringLiteral("a b&c=d/é~"));
    EXPECT_TRUE(got.body.isEmpty());
    EXPECT_EQ(r->state(), HttpRequest::State::Finished);
    EXPECT_EQ(r->statusCode(), 200);
    EXPECT_EQ(r->responseString(), QStringLiteral(R"({"code":200})"));
}

TEST_F(HttpRequestTest, FormFieldsGoOutUrlEncodedInOrder)
{
    server.on("POST", "/form", FakeReply::text("ok"));
    auto r = request("/form");
    r->setMethod("POST");
    r->addFormField(QStringLiteral("loginName"), QStringLiteral("张 三&x=1"));
    r->addFormField(QStringLiteral("a"), QString());
    // Replaces the value of the existing field and keeps its place: loginName still goes out
    // before a, and its first value is gone. The field with a null value is sent as "a=", not
    // dropped.
    r->setFormField(QStringLiteral("loginName"), QStringLiteral("李四+"));
    ASSERT_TRUE(runToEnd(r));

    const auto got = server.lastRequest();
    EXPECT_EQ(got.body, "loginName=%E6%9D%8E%E5%9B%9B%2B&a=");
    // The length is that of the encoded body, here 34 bytes: 10 for "loginName=", 21 for the seven
    // escapes and 3 for "&a=".
    EXPECT_EQ(got.header("Content-Length"), QByteArray::number(got.body.size()));
    EXPECT_TRUE(got.header("Content-Type").startsWith("application/x-www-form-urlencoded"));
    EXPECT_EQ(got.formField(QStringLiteral("loginName")), QStringLiteral("李四+"));
}

// A content type set by the caller is sent exactly as given, with nothing appended, and the fields
// are still URL-encoded: line breaks and quotes in the JSON value survive the round trip.
TEST_F(HttpRequestTest, CallerContentTypeIsKeptForForms)
{
    server.onAny(FakeReply::text("ok"));
    auto r = request("/json");
    r->setMethod("POST");
    r->setHeader("Content-Type", "application/x-www-form-urlencoded");
    r->addFormField(QStringLiteral("JsonInfo"), QStringLiteral("{\n    \"a\": \"1\"\n}"));
    ASSERT_TRUE(runToEnd(r));
    const auto got = server.lastRequest();
    EXPECT_EQ(got.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(got.formField(QStringLiteral("JsonInfo")), QStringLiteral("{\n    \"a\": \"1\"\n}"));
}

TEST_F(HttpRequestTest, GetCarryingFieldsOrBodyBecomesPost)
{
    server.onAny(FakeReply::text("ok"));
    auto withField = request("/a");
    withField->addFormField(QStringLiteral("k"), QStringLiteral("v"));
    auto withBody = request("/b");
    withBody->setBody("raw");
    auto plain = request("/c");
    // Run one after another, each to its end, so the order of the server's record matches the
    // order of this list and can be indexed below.
    for (const auto &r : {withField, withBody, plain})
        ASSERT_TRUE(runToEnd(r));

    const auto got = server.requests();
    // Stops the test here on a wrong count, as the indexing below would otherwise run past the end
    // of the list.
    ASSERT_EQ(got.size(), 3);
    EXPECT_EQ(got[0].method, "POST");
    EXPECT_EQ(got[0].body, "k=v");
    EXPECT_EQ(got[1].method, "POST");
    EXPECT_EQ(got[1].body, "raw");
    EXPECT_EQ(got[2].method, "GET");
}

TEST_F(HttpRequestTest, MultipartWritesPartsByteForByte)
{
    server.onAny(FakeReply::json(R"({"code":200})"));
    // A part's name may be a whole JSON text, with quotes and runs of spaces that must reach the
    // server unchanged.
    const QString jsonName = QStringLiteral(R"({    "provinceCode" : "62000000",    "userId" : "7"})");
    // The explicit size lets the data hold any byte. 4 + 8 + 2 + 7 = 21 bytes are written out, and
    // the 22nd is the literal's closing zero, so the part also proves that a NUL does not end the
    // data. The line break followed by "--" resembles the start of a boundary and must not split
    // the part.
    const QByteArray jpeg("\xFF\xD8\xFF\xE0 binary \r\n-- data", 22);
    auto r = request("/fileupload/uploadPhotoFileV4");
    r->addFormField(QStringLiteral("title"), QStringLiteral("通知"));
    r->addFile(jpeg, QStringLiteral("photo.jpeg"), QStringLiteral("image/jpeg"), jsonName);
    ASSERT_TRUE(runToEnd(r));

    const auto got = server.lastRequest();
    EXPECT_EQ(got.method, "POST");  // a GET carrying a file
    EXPECT_TRUE(got.header("Content-Type").startsWith("multipart/form-data; boundary="));
    EXPECT_EQ(got.header("Content-Length"), QByteArray::number(got.body.size()));
    ASSERT_EQ(got.parts.size(), 2);
    EXPECT_EQ(got.parts[0].rawHeaders, "Content-Disposition: form-data; name=\"title\"");
    EXPECT_EQ(got.parts[0].body, QStringLiteral("通知").toUtf8());
    // The quotes inside the JSON name are expected unescaped, and the headers in exactly this
    // order and spelling. Escaping the name would change what the server reads.
    EXPECT_EQ(got.parts[1].rawHeaders,
              "Content-Disposition: form-data; name=\"" + jsonName.toUtf8()
                  + "\"; filename=\"photo.jpeg\"\r\nContent-Type: image/jpeg");
    EXPECT_EQ(got.parts[1].name, jsonName.toUtf8());
    EXPECT_EQ(got.parts[1].body, jpeg);
    // The body has to close with the boundary between two pairs of dashes and a final line break;
    // this marks the last part as complete.
    EXPECT_TRUE(got.body.endsWith("--" + got.multipartBoundary + "--\r\n"));
}

TEST_F(HttpRequestTest, ContentLengthCountsBytesNotCharacters)
{
    server.onAny(FakeReply::xml("<ok/>"));
    const QByteArray envelope = QStringLiteral("<loginName>张三</loginName>").toUtf8();
    auto r = request("/UserInterface.asmx");
    r->setMethod("POST");
    r->setHeader("Content-Type", "text/xml; charset=utf-8");
    r->setHeader("SOAPAction", "http://tempuri.org/getProvinceCode");
    // Deliberately the wrong length: 11 + 2 + 12 = 25 characters, while the two Chinese characters
    // take 6 bytes, making 29. The request must replace the caller's header with 29, or the server
    // would take the envelope as ending 4 bytes early.
    r->setHeader("Content-Length", QByteArray::number(QString::fromUtf8(envelope).size()));
    r->setBody(envelope);
    ASSERT_TRUE(runToEnd(r));

    const auto got = server.lastRequest();
    EXPECT_EQ(got.body, envelope);
    EXPECT_EQ(got.header("Content-Length"), QByteArray::number(envelope.size()));
    EXPECT_EQ(got.header("SOAPAction"), "http://tempuri.org/getProvinceCode");
    EXPECT_EQ(got.header("Content-Type"), "text/xml; charset=utf-8");
}

// A reply with an error status still counts as finished: 400, 404 and 500 arrive through the
// finished callback with their text. The failed callback is not used for them, so callers have to
// look at the status code themselves.
TEST_F(HttpRequestTest, AnyHttpReplyFinishesWithItsStatusAndText)
{
    // The single byte E9 is "é" in ISO-8859-1 but incomplete as UTF-8, so the text only comes out
    // right if the charset in the content type is followed.
    const auto latin1 = [] {
        FakeReply reply = FakeReply::text("caf\xe9").withHeader("X-Extra", "1");
        reply.contentType = "text/plain; charset=ISO-8859-1";
        return reply;
    };
    const struct {
        FakeReply reply;
        int status;
        QString text;
    } cases[] = {
        {FakeReply::json(QStringLiteral(R"({"msg":"成功"})").toUtf8()), 200, QStringLiteral(R"({"msg":"成功"})")},
        {FakeReply::html("<html><body>Not Found</body></html>", 404), 404, QStringLiteral("<html><body>Not Found</body></html>")},
        {FakeReply::html("<html>Server Error</html>", 500), 500, QStringLiteral("<html>Server Error</html>")},
        {FakeReply::text("bad", 400), 400, QStringLiteral("bad")},
        {FakeReply::text("", 200), 200, QString()},
        {latin1(), 200, QStringLiteral("café")},
    };
    for (const auto &c : cases) {
        // Registers the same route again for each case; the newest reply is the one served.
        server.on("GET", "/page", c.reply);
        auto r = request("/page");
        CallbackLog log;
        recordCallbacks(r, log);
        ASSERT_TRUE(runToEnd(r));
        EXPECT_EQ(log.events, QStringList({"started", "finished"})) << c.status;
        EXPECT_EQ(r->statusCode(), c.status);
        EXPECT_EQ(r->responseString(), c.text);
        EXPECT_TRUE(log.onMainThread);
        // Asks with the name in lower case, so "X-Extra" has to be found as "x-extra": the lookup
        // must not depend on case.
        for (const auto &[name, value] : c.reply.headers)
            EXPECT_EQ(r->responseHeader(name.toLower()), value);
    }
}

TEST_F(HttpRequestTest, TransportFailuresEndInTheFailedCallback)
{
    // Never answered: only the request's own time-out ends it.
    const testsupport::ReplyGate never;
    // Lives until the end of the test, as the cases below need its port to keep refusing
    // connections.
    const testsupport::HeldPort refusing;
    // Each twice: with a plain path, and with a leading "//" kept on the wire.
    for (const QByteArray &prefix : {QByteArray("/"), QByteArray("//")}) {
        server.on("GET", prefix + "slow", FakeReply::text("late").heldBy(never));
        server.on("GET", prefix + "drop", FakeReply::dropped());
        server.on("GET", prefix + "cut", FakeReply::truncated(QByteArray(4000, 'x'), 100));
    }
    // The second half repeats the first with "//" paths, and must end in the same errors: a
    // dropped and a cut connection both count as ConnectionClosed.
    const struct {
        QString url;
        HttpError error;
    } cases[] = {
        {QStringLiteral("http://127.0.0.1:%1/x").arg(refusing.port()), HttpError::ConnectionRefused},
        {server.url("/slow"), HttpError::Timeout},
        {server.url("/drop"), HttpError::ConnectionClosed},
        {server.url("/cut"), HttpError::ConnectionClosed},
        {QStringLiteral("http://127.0.0.1:%1//x").arg(refusing.port()), HttpError::ConnectionRefused},
        {server.url("//slow"), HttpError::Timeout},
        {server.url("//drop"), HttpError::ConnectionClosed},
        {server.url("//cut"), HttpError::ConnectionClosed},
    };
    for (const auto &c : cases) {
        auto r = HttpRequest::create(QUrl(c.url));
        // Only the reply that never comes is ended by a short time-out: a refusal, a drop or a cut
        // must come, however long a busy machine keeps the server from it.
        r->setTimeout(c.error == HttpError::Timeout ? 400 : int(kMustCome.count()));
        CallbackLog log;
        recordCallbacks(r, log);
        ASSERT_TRUE(runToEnd(r)) << c.url.toStdString();
        // One end event only: a failure must not also report "finished", nor "failed" twice. Even
        // a refused connection reports "started" first.
        EXPECT_EQ(log.events, QStringList({"started", "failed"})) << c.url.toStdString();
        EXPECT_EQ(log.error, c.error) << c.url.toStdString();
        EXPECT_EQ(r->state(), HttpRequest::State::Failed);
        // The whole body of the cut reply would be 4000 bytes, so a partial one must not be filled
        // up to look complete.
        EXPECT_LT(r->responseData().size(), 4000) << c.url.toStdString();
    }
}

TEST_F(HttpRequestTest, TimeOutIsPerRequestWithATenSecondDefault)
{
    // The short time-out meets a reply that never comes; the default one outlasts a reply
    // four times later than that time-out.
    const testsupport::ReplyGate never;
    server.on("GET", "/trickle", FakeReply::text("done").heldBy(never));
    auto first = request("/trickle");
    first->setTimeout(150);
    ASSERT_TRUE(runToEnd(first));
    EXPECT_EQ(first->error(), HttpError::Timeout);

    // Takes the place of the held reply on the same path. 600 ms is four times the first request's
    // 150 ms, so the second would fail if that time-out had carried over.
    server.on("GET", "/trickle", FakeReply::text("done").withDelay(600ms));

    auto patient = request("/trickle");
    EXPECT_EQ(patient->timeout(), HttpRequest::kDefaultTimeoutMs);
    ASSERT_TRUE(runToEnd(patient));
    EXPECT_EQ(patient->state(), HttpRequest::State::Finished);
}

TEST_F(HttpRequestTest, TheRunsTimeOutFactorStretchesEveryCallsTimeOut)
{
    // A slow run (the sanitizers, a busy machine) stretches time-outs: a reply held well past
    // the call's own 150 ms still arrives; the call itself keeps the time-out it was given.
    const double runs = platform::NetBackend::timeoutFactor();
    // Set before the request starts, and shared by the whole process rather than belonging to this
    // request.
    platform::NetBackend::setTimeoutFactor(1000);
    const testsupport::ReplyGate late;
    server.on("GET", "/late", FakeReply::text("done").heldBy(late));
    auto r = request("/late");
    r->setTimeout(150);
    r->startAsynchronous();
    // Waits until the server has the request, so the 600 ms that follow are spent entirely on
    // waiting for the reply, well past the 150 ms.
    ASSERT_TRUE(server.waitForRequests(1));
    testsupport::spin(600ms);
    late.open();
    const bool ended = testsupport::waitFor([&r] { return r->isEnded(); }, kMustCome);
    // Put back before the assertion below, which leaves the test on failure and would pass the
    // factor of 1000 on to later tests.
    platform::NetBackend::setTimeoutFactor(runs);
    ASSERT_TRUE(ended);
    EXPECT_EQ(r->state(), HttpRequest::State::Finished);
    EXPECT_EQ(r->responseString(), QStringLiteral("done"));
    EXPECT_EQ(r->timeout(), 150);
}

TEST_F(HttpRequestTest, TagAndUserInfoReachTheCallbackAndAreNotSent)
{
    server.onAny(FakeReply::text("ok"));
    auto r = request("/tagged");
    r->setTag(QStringLiteral("welocomePic"));
    r->setUserInfo({{QStringLiteral("name"), QStringLiteral("update")}});
    QString seenTag, seenName;
    // The values are copied inside the callback, which shows that they can be read from the
    // request passed to it, as a shared handler would to tell its requests apart.
    r->setFinishedCallback([&](HttpRequest &req) {
        seenTag = req.tag();
        seenName = req.userInfo().value(QStringLiteral("name")).toString();
    });
    ASSERT_TRUE(runToEnd(r));
    EXPECT_EQ(seenTag, QStringLiteral("welocomePic"));
    EXPECT_EQ(seenName, QStringLiteral("update"));
    const auto got = server.lastRequest();
    EXPECT_FALSE(got.target.contains("welocomePic"));
    // The user info is searched for in the header values, the tag in the target above.
    for (const auto &h : got.headers)
        EXPECT_FALSE(h.second.contains("update")) << h.first.constData();
}

TEST_F(HttpRequestTest, SynchronousSendReturnsAfterTheReplyWithTheWindowStillServed)
{
    // The reply is held until a timer of the waiting caller's thread has run.
    const testsupport::ReplyGate timerSeen;
    // Registered for POST although no method is set below: the body alone turns the request into
    // one.
    server.on("POST", "/sync", FakeReply::xml("<r>1</r>").heldBy(timerSeen));
    auto r = request("/sync");
    r->setBody("<q/>");
    CallbackLog log;
    recordCallbacks(r, log);
    bool timerRan = false;
    // If the synchronous call blocked the thread without running its event loop, this timer could
    // not fire, the gate would stay shut and the request would end in a time-out. The lambda holds
    // its own copy of the gate, and opening the copy releases the reply.
    QTimer::singleShot(20, [&timerRan, timerSeen] {
        timerRan = true;
        timerSeen.open();
    });

    EXPECT_TRUE(r->startSynchronous());
    EXPECT_EQ(log.events, QStringList({"started", "finished"}));
    EXPECT_EQ(r->responseString(), QStringLiteral("<r>1</r>"));
    EXPECT_TRUE(timerRan);  // the event loop kept running while the caller waited
    EXPECT_EQ(server.requestCount(), 1);
}

// A false return covers both a refused connection and a time-out; error() tells them apart. The
// call has to come back even when no reply is ever sent.
TEST_F(HttpRequestTest, SynchronousSendReportsFailureAndTimeOut)
{
    const testsupport::ReplyGate never;
    server.on("GET", "/never", FakeReply::text("late").heldBy(never));
    const testsupport::HeldPort refusing;
    auto refused = HttpRequest::create(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(refusing.port())));
    EXPECT_FALSE(refused->startSynchronous());
    EXPECT_EQ(refused->error(), HttpError::ConnectionRefused);

    auto slow = request("/never");
    slow->setTimeout(300);
    EXPECT_FALSE(slow->startSynchronous());
    EXPECT_EQ(slow->error(), HttpError::Timeout);
}

TEST_F(HttpRequestTest, RequestBuiltOnAnotherThreadRunsOnTheMainThread)
{
    server.onAny(FakeReply::text("ok"));
    platform::HttpRequestPtr r;
    CallbackLog log;
    // Creation, callback setup and start all happen off the main thread; the callbacks must still
    // run on it.
    std::thread worker([&] {
        r = request("/bg");
        recordCallbacks(r, log);
        r->startAsynchronous();
    });
    // The main thread is blocked here, so starting must not wait for it, or both would hang. After
    // the join, r can be read without a race, and the wait below lets the main thread do its work.
    worker.join();
    ASSERT_TRUE(testsupport::waitFor([&] { return r->isEnded(); }, kMustCome));
    EXPECT_EQ(log.events, QStringList({"started", "finished"}));
    EXPECT_TRUE(log.onMainThread);
}

namespace {

// The body must already be encoded: the coding given is only written into the header. That lets a
// case send a header that does not match its bytes.
FakeReply httpTestCoded(const QByteArray &body, const QByteArray &coding)
{
    FakeReply reply = FakeReply::text(body).withHeader("Content-Encoding", coding);
    // A type the test server leaves alone, so the body goes out as written here.
    reply.contentType = "application/octet-stream";
    return reply;
}

} // namespace

TEST_F(HttpRequestTest, RepliesAreAskedInGzipOrDeflateAndCountOnlyWhenTheyDecodeWhole)
{
    const QByteArray text = R"({"code":200,"msg":"成功"})" + QByteArray(3000, ' ');
    // The second argument is zlib's window setting, which also picks the wrapper: 16 + MAX_WBITS
    // writes gzip, MAX_WBITS a zlib stream and -MAX_WBITS bare deflate.
    const QByteArray gzip = deflated(text, 16 + MAX_WBITS);
    // {"code":200} as a brotli stream, then more than 64 KiB that belong to no stream: Qt's
    // brotli decoder crashed the app on such a body.
    const QByteArray brotli = QByteArray("\xb0\x00\x10{\"code\":200}\x03", 16);
    // A coded body counts only if every byte of it belongs to a complete stream. "gzip cut short"
    // loses 5 bytes of the 8-byte trailer, so all the text is there but its checksum and length
    // are not, and it fails. Both wrappings of deflate are accepted, coding names ignore case, and
    // "gzip, gzip" is unpacked twice. Brotli fails even when whole, as it is not among the codings
    // asked for.
    const struct {
        const char *name;
        FakeReply reply;
        // Since empty stands for failure, this table cannot describe a reply that succeeds with an
        // empty body.
        QByteArray decoded;  // empty: the request fails
    } cases[] = {
        {"plain", FakeReply::json(text), text},
        {"gzip", httpTestCoded(gzip, "gzip"), text},
        {"deflate in zlib", httpTestCoded(deflated(text, MAX_WBITS), "deflate"), text},
        {"bare deflate", httpTestCoded(deflated(text, -MAX_WBITS), "Deflate"), text},
        {"gzip then gzip", httpTestCoded(deflated(gzip, 16 + MAX_WBITS), "gzip, gzip"), text},
        {"brotli with trailing bytes", httpTestCoded(brotli + QByteArray(70 * 1024, 'z'), "br"), {}},
        {"brotli cut to 3 bytes", httpTestCoded(brotli.left(3), "br"), {}},
        {"brotli", httpTestCoded(brotli, "br"), {}},
        {"gzip with trailing bytes", httpTestCoded(gzip + "tail", "gzip"), {}},
        {"gzip cut short", httpTestCoded(gzip.left(gzip.size() - 5), "gzip"), {}},
        {"gzip that is not", httpTestCoded(text, "gzip"), {}},
        {"unknown coding", httpTestCoded(text, "compress"), {}},
    };
    // Each twice: with a plain path, and with a leading "//" kept on the wire.
    for (const QByteArray &prefix : {QByteArray("/"), QByteArray("//")}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(prefix.toStdString() + " " + c.name);
            server.on("GET", prefix + "coded", c.reply);
            auto r = request(QString::fromLatin1(prefix + "coded"));
            CallbackLog log;
            recordCallbacks(r, log);
            ASSERT_TRUE(runToEnd(r));
            // Checked for each case: the offer is the same whatever comes back, and leaves out
            // brotli.
            EXPECT_EQ(server.lastRequest().header("Accept-Encoding"), "gzip, deflate");
            if (c.decoded.isEmpty()) {
                EXPECT_EQ(log.events, QStringList({"started", "failed"}));
                EXPECT_EQ(log.error, HttpError::InvalidReply);
            } else {
                EXPECT_EQ(log.events, QStringList({"started", "finished"}));
                // The data handed to the caller is the decoded text, not the bytes that came over
                // the wire.
                EXPECT_EQ(r->responseData(), c.decoded);
            }
        }
    }
}
