#include "NetTestHelpers.h"

#include "platform/net/HttpQueue.h"
#include "platform/net/HttpTransfer.h"
#include "support/HostilePeer.h"

#include <QSet>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

using platform::HttpError;
using platform::HttpRequest;
using testsupport::FakeReply;
using testsupport::FakeServer;
using testsupport::RecordedRequest;
using namespace std::chrono_literals;

namespace {

// Answers with the Cookie header the request carried ("none" without one).
FakeReply sessionEcho(const RecordedRequest &request)
{
    const QByteArray cookie = request.header("Cookie");
    return FakeReply::text(cookie.isEmpty() ? QByteArray("none") : cookie);
}

QByteArray sessionAsk(FakeServer &server, const QByteArray &method, const QString &path)
{
    auto r = HttpRequest::create(QUrl(server.url(path)));
    r->setMethod(method);
    if (method == "POST")
        r->setBody("<soap:Envelope/>");
    if (!runToEnd(r) || r->state() != HttpRequest::State::Finished)
        return "failed: " + r->errorString().toUtf8();
    return r->responseData();
}

} // namespace

// A server's session rides on a cookie: it comes back on every later request to its host and
// path, by GET and by POST, as a browser sends it, and a logout forgets it.
TEST(HttpSessionTest, CookiesComeBackAsABrowserSendsThemUntilForgotten)
{
    // Not 127.0.0.1: a browser counts the machine's own loopback names as secure.
    FakeServer server("127.0.0.2");
    server.on("GET", "/login", FakeReply::text("ok")
                                   .withHeader("Set-Cookie", "ASP.NET_SessionId=s1; Path=/; HttpOnly")
                                   .withHeader("Set-Cookie", "scoped=p; Path=/area")
                                   .withHeader("Set-Cookie", "safe=1; Path=/; Secure")
                                   .withHeader("Set-Cookie", "gone=1; Path=/; Expires=Thu, 01 Jan 2015 00:00:00 GMT"));
    server.on("GET", "/who", sessionEcho);
    server.on("POST", "/who", sessionEcho);
    server.on("GET", "/area/who", sessionEcho);
    server.on("GET", "/expire", FakeReply::text("ok").withHeader("Set-Cookie", "scoped=; Path=/area; Max-Age=0"));

    EXPECT_EQ(sessionAsk(server, "GET", "/who"), "none");
    ASSERT_EQ(sessionAsk(server, "GET", "/login"), "ok");
    const struct {
        QByteArray method;
        const char *path;
        QByteArray cookie;
    } rows[] = {
        // A secure cookie never goes over plain http, an expired one never at all.
        {"GET", "/who", "ASP.NET_SessionId=s1"},
        {"POST", "/who", "ASP.NET_SessionId=s1"},
        // The longer path first.
        {"GET", "/area/who", "scoped=p; ASP.NET_SessionId=s1"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(sessionAsk(server, row.method, QString::fromLatin1(row.path)), row.cookie) << row.path;

    ASSERT_EQ(sessionAsk(server, "GET", "/expire"), "ok");
    EXPECT_EQ(sessionAsk(server, "GET", "/area/who"), "ASP.NET_SessionId=s1");

    // A logout: the next person's requests carry nothing of this session.
    platform::HttpTransfer::clearCookies();
    EXPECT_EQ(sessionAsk(server, "GET", "/who"), "none");
    EXPECT_EQ(sessionAsk(server, "POST", "/who"), "none");
}

// Requests to one host reuse its connections, at most six at once; those beyond wait for a
// slot, and a cancelled one frees its slot at once.
TEST(HttpSessionTest, ConnectionsAreKeptAndAtMostSixAreOpenAtOnce)
{
    FakeServer server;
    std::atomic<int> inFlight{0}, mostInFlight{0};
    std::atomic<bool> release{false};
    server.on("GET", "/page", FakeReply::json(R"({"code":200})"));
    server.on("GET", "/slow", [&](const RecordedRequest &) {
        const int now = ++inFlight;
        int seen = mostInFlight;
        while (now > seen && !mostInFlight.compare_exchange_weak(seen, now)) {
        }
        while (!release)
            std::this_thread::sleep_for(5ms);
        --inFlight;
        return FakeReply::text("slow");
    });

    // One after another: one connection (the test server closes one after five requests).
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(sessionAsk(server, "GET", QStringLiteral("/page")), R"({"code":200})");
    QSet<int> ports;
    for (const RecordedRequest &r : server.requests())
        ports.insert(r.remotePort);
    EXPECT_EQ(ports.size(), 1);

    // Thirteen at once: six reach the server, the rest wait; two that wait are cancelled.
    const auto startSlow = [&server](int count) {
        QList<platform::HttpRequestPtr> started;
        for (int i = 0; i < count; ++i) {
            started.append(HttpRequest::create(QUrl(server.url(QStringLiteral("/slow")))));
            started.back()->startAsynchronous();
        }
        return started;
    };
    const auto allEnded = [](const QList<platform::HttpRequestPtr> &list) {
        return std::all_of(list.begin(), list.end(), [](const auto &r) { return r->isEnded(); });
    };
    server.clearRequests();
    QList<platform::HttpRequestPtr> requests = startSlow(13);
    ASSERT_TRUE(server.waitForRequests(6, kMustCome));
    requests[12]->cancel();
    requests[11]->cancel();
    release = true;
    ASSERT_TRUE(testsupport::waitFor([&] { return allEnded(requests); }, kMustCome));
    EXPECT_LE(mostInFlight.load(), 6);
    EXPECT_EQ(server.requestCount(), 11);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(requests[i]->state(), HttpRequest::State::Finished) << i;

    // A request on the wire that is cancelled gives its slot to the next at once, while the
    // other five still wait for their answers.
    release = false;
    server.clearRequests();
    requests = startSlow(7);
    ASSERT_TRUE(server.waitForRequests(6, kMustCome));
    requests[0]->cancel();
    EXPECT_TRUE(server.waitForRequests(7, kMustCome));
    release = true;
    ASSERT_TRUE(testsupport::waitFor([&] { return allEnded(requests); }, kMustCome));
}

// A POST may already have been acted on when its connection closes without an answer: it is
// never sent again, and the call fails.
TEST(HttpSessionTest, APostIsSentOnceThoughItsConnectionClosesUnanswered)
{
    std::atomic<int> posts{0};
    testsupport::HostilePeer peer([&posts](testsupport::HostilePeer::Connection &c) {
        for (;;) {
            const QByteArray request = c.readRequest();
            if (request.isEmpty())
                return;
            if (request.startsWith("POST")) {
                ++posts;
                return;  // read, and closed without a word
            }
            if (!c.send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"))
                return;
        }
    });
    // A connection kept alive first, which the POST could have been sent on.
    auto get = HttpRequest::create(QUrl(peer.url(QStringLiteral("/list"))));
    ASSERT_TRUE(runToEnd(get));
    ASSERT_EQ(get->responseData(), "ok");

    auto post = HttpRequest::create(QUrl(peer.url(QStringLiteral("/publish"))));
    post->addFormField(QStringLiteral("title"), QStringLiteral("春游"));
    CallbackLog log;
    recordCallbacks(post, log);
    ASSERT_TRUE(runToEnd(post));
    EXPECT_EQ(log.events, QStringList({"started", "failed"}));
    EXPECT_EQ(log.error, HttpError::ConnectionClosed) << post->errorString().toStdString();
    // A POST sent again would have been read before the close that failed the call.
    EXPECT_EQ(posts.load(), 1);
}

// A download's bytes are written to its file by the network thread: the file fills while
// the main thread does nothing at all.
TEST(HttpSessionTest, ADownloadFillsItsFileWhileTheMainThreadIsHeldUp)
{
    FakeServer server;
    const QByteArray video(4 * 1024 * 1024, 'v');
    server.on("GET", "/video.mp4", FakeReply::text(video).withHeader("X-Kind", "video"));
    QTemporaryDir dir;
    auto r = HttpRequest::create(QUrl(server.url(QStringLiteral("/video.mp4"))));
    r->setDownloadDestinationPath(dir.filePath(QStringLiteral("video.mp4")));
    r->setMaxBodyBytes(-1);
    r->startAsynchronous();
    // The request starts on the main thread; from then on it needs nothing of it.
    ASSERT_TRUE(testsupport::waitFor([&] { return server.requestCount() == 1; }, kMustCome));
    const QString part = r->temporaryFileDownloadPath();
    const auto held = std::chrono::steady_clock::now();
    while (QFileInfo(part).size() < video.size() && std::chrono::steady_clock::now() - held < kMustCome)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(QFileInfo(part).size(), video.size());
    ASSERT_TRUE(testsupport::waitFor([&] { return r->isEnded(); }, kMustCome));
    EXPECT_EQ(r->state(), HttpRequest::State::Finished);
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("video.mp4"))), video);
}
