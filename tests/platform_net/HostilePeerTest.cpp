#include "NetTestHelpers.h"

#include "platform/net/HttpQueue.h"
#include "support/HostilePeer.h"
#include "support/MainThreadBusy.h"

#include <set>

using platform::HttpError;
using platform::HttpRequest;
using testsupport::HostilePeer;
using namespace std::chrono_literals;

namespace {

using Connection = HostilePeer::Connection;

// A gzip stream of a gigabyte of zeros (about a megabyte), made once.
const QByteArray &hostileGzipBomb()
{
    static const QByteArray bomb = [] {
        z_stream stream{};
        deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        const QByteArray zeros(1 << 20, '\0');
        QByteArray out;
        QByteArray buffer(1 << 16, '\0');
        for (int i = 0; i < 1024; ++i) {
            stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
            stream.avail_in = uInt(zeros.size());
            const int flush = i == 1023 ? Z_FINISH : Z_NO_FLUSH;
            do {
                stream.next_out = reinterpret_cast<Bytef *>(buffer.data());
                stream.avail_out = uInt(buffer.size());
                deflate(&stream, flush);
                out.append(buffer.constData(), buffer.size() - qsizetype(stream.avail_out));
            } while (stream.avail_out == 0);
        }
        deflateEnd(&stream);
        return out;
    }();
    return bomb;
}

QByteArray hostileRepeat(const QByteArray &piece, qsizetype bytes)
{
    QByteArray out;
    while (out.size() < bytes)
        out += piece;
    return out;
}

struct HostileCase {
    const char *name;
    HostilePeer::Behaviour behaviour;
    std::set<HttpError> errors;  // empty: the request finishes
    int timeoutMs = HttpRequest::kDefaultTimeoutMs;
    QByteArray body = {};
};

QList<HostileCase> hostileCases()
{
    const QByteArray chunkedHead = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    return {
        {"endless trailer",
         [chunkedHead](Connection &c) {
             c.readRequest();
             if (!c.send(chunkedHead + "1\r\nx\r\n0\r\n"))
                 return;
             const QByteArray lines = hostileRepeat("X-Trailer: " + QByteArray(1000, 'a') + "\r\n", 64 * 1024);
             while (c.send(lines)) {
             }
         },
         {HttpError::InvalidReply, HttpError::TooLarge}},
        {"endless 1xx",
         [](Connection &c) {
             c.readRequest();
             const QByteArray interim = hostileRepeat("HTTP/1.1 100 Continue\r\n\r\n", 64 * 1024);
             while (c.send(interim)) {
             }
         },
         {HttpError::InvalidReply}},
        {"endless head lines",
         [](Connection &c) {
             c.readRequest();
             const QByteArray lines = hostileRepeat("X-Head: " + QByteArray(100, 'h') + "\r\n", 64 * 1024);
             if (c.send("HTTP/1.1 200 OK\r\n")) {
                 while (c.send(lines)) {
                 }
             }
         },
         {HttpError::InvalidReply}},
        {"head in 1-byte pieces",
         [](Connection &c) {
             c.readRequest();
             for (const char byte : QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nX-A: b\r\n\r\nhello")) {
                 if (!c.send(QByteArray(1, byte)))
                     return;
             }
             c.awaitClose();
         },
         {}, HttpRequest::kDefaultTimeoutMs, "hello"},
        {"head trickled a byte a second",
         [](Connection &c) {
             c.readRequest();
             for (const char byte : QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello")) {
                 if (!c.send(QByteArray(1, byte)) || !c.pause(1000))
                     return;
             }
         },
         {HttpError::Timeout}, 1500},
        {"100 Continue once a second",
         [](Connection &c) {
             c.readRequest();
             while (c.send("HTTP/1.1 100 Continue\r\n\r\n") && c.pause(1000)) {
             }
         },
         {HttpError::Timeout}, 1500},
        {"endless 1-byte chunks",
         [chunkedHead](Connection &c) {
             c.readRequest();
             const QByteArray chunks = hostileRepeat("1\r\nx\r\n", 64 * 1024);
             if (c.send(chunkedHead)) {
                 while (c.send(chunks)) {
                 }
             }
         },
         {HttpError::TooLarge}},
        {"conflicting lengths",
         [](Connection &c) {
             c.readRequest();
             const QByteArray body(64 * 1024, 'x');
             if (c.send("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 900000000\r\n\r\n")) {
                 while (c.send(body)) {
                 }
             }
         },
         {HttpError::InvalidReply, HttpError::TooLarge, HttpError::ConnectionClosed}},
        {"reset mid-body",
         [](Connection &c) {
             c.readRequest();
             c.send("HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n" + QByteArray(500000, 'r'));
             c.reset();
         },
         {HttpError::ConnectionClosed}},
        {"redirect loop",
         [](Connection &c) {
             while (!c.readRequest().isEmpty()) {
                 if (!c.send("HTTP/1.1 302 Found\r\nLocation: /loop\r\nContent-Length: 0\r\n\r\n"))
                     return;
             }
         },
         {HttpError::Other}},
        {"a gigabyte of zeros in gzip",
         [](Connection &c) {
             c.readRequest();
             const QByteArray &bomb = hostileGzipBomb();
             if (c.send("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " + QByteArray::number(bomb.size())
                        + "\r\n\r\n"))
                 c.send(bomb);
             c.awaitClose();
         },
         {HttpError::InvalidReply}},
    };
}

} // namespace

// Whatever a peer sends, and however fast, the reading is the network thread's: the main
// thread is never busy long at a time, and the call ends by its time-out or its ceiling.
TEST(HostilePeerTest, NoPeerHoldsTheMainThreadOrTheCallForGood)
{
    hostileGzipBomb();
    for (const QByteArray &method : {QByteArray("GET"), QByteArray("POST")}) {
        for (const HostileCase &c : hostileCases()) {
            SCOPED_TRACE(method.toStdString() + " " + c.name);
            HostilePeer peer(c.behaviour);
            auto r = HttpRequest::create(QUrl(peer.url(QStringLiteral("/call"))));
            r->setMethod(method);
            if (method == "POST")
                r->setBody("<soap:Envelope/>");
            r->setTimeout(c.timeoutMs);
            CallbackLog log;
            recordCallbacks(r, log);
            qreal longestMs = 0;
            r->startAsynchronous();
            ASSERT_TRUE(testsupport::waitMeasuringBusy([&] { return r->isEnded(); }, kMustCome, longestMs));
            if (c.errors.empty()) {
                EXPECT_EQ(log.events, QStringList({"started", "finished"})) << r->errorString().toStdString();
                EXPECT_EQ(r->responseData(), c.body);
            } else {
                EXPECT_EQ(log.events, QStringList({"started", "failed"}));
                EXPECT_TRUE(c.errors.count(log.error)) << int(log.error) << " " << r->errorString().toStdString();
            }
            EXPECT_LT(longestMs, 100);
            EXPECT_TRUE(r->responseData().size() <= HttpRequest::kMaxTextReplyBytes);
        }
    }
}

namespace {

// A reply whose body is the path it answers, so that a reply shows which request it is for.
QByteArray hostileOwnAnswer(const QByteArray &request)
{
    const QByteArray path = request.mid(request.indexOf(' ') + 1, request.indexOf(' ', request.indexOf(' ') + 1)
                                                                     - request.indexOf(' ') - 1);
    return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(path.size()) + "\r\n\r\n" + path;
}

struct StrayCase {
    const char *name;
    // Written on the connection after its first reply: `first` with the reply, in one write,
    // then `later` once the client has the reply.
    QByteArray first;
    QByteArray later;
    std::set<HttpError> firstErrors = {};  // empty: the first call gets its own answer
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\n/first";
};

} // namespace

// Whatever a server (or anything between) writes on a connection past the reply the client
// asked for, the next call gets its own answer: a connection that brought bytes past its
// reply's end, or on which bytes arrived while it was idle, is never used again, and a reply
// whose lengths disagree is refused, since where it ends cannot be told.
TEST(HostilePeerTest, AKeptConnectionCarriesOnlyWhatWasAsked)
{
    const QByteArray stray = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nstray";
    const QList<StrayCase> cases = {
        {"a second whole reply after a while", {}, stray},
        {"junk after a reply", {}, "garbage\r\n\r\n"},
        {"a reply after a bodyless one, in one write", stray, {}, {},
         "HTTP/1.1 204 No Content\r\n\r\n"},
        {"half a reply after a bodyless one, the rest later", "HTTP/1.1 200 OK\r\nContent-Len", "gth: 5\r\n\r\nstray",
         {}, "HTTP/1.1 204 No Content\r\n\r\n"},
        {"two lengths, the longer last", "X", {}, {HttpError::InvalidReply},
         "HTTP/1.1 200 OK\r\nContent-Length: 6\r\nContent-Length: 8\r\n\r\n/first"},
        {"two lengths, the shorter last", "XY", {}, {HttpError::InvalidReply},
         "HTTP/1.1 200 OK\r\nContent-Length: 8\r\nContent-Length: 6\r\n\r\n/first"},
        {"one length twice", {}, {}, {}, "HTTP/1.1 200 OK\r\nContent-Length: 6\r\nContent-Length: 6, 6\r\n\r\n/first"},
    };
    for (const StrayCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> laterSent{c.later.isEmpty()};
        std::atomic<bool> firstTaken{false};
        HostilePeer peer([&](Connection &connection) {
            for (;;) {
                const QByteArray request = connection.readRequest();
                if (request.isEmpty())
                    return;
                if (!request.contains("/first")) {
                    connection.send(hostileOwnAnswer(request));
                    continue;
                }
                if (!connection.send(c.head + c.first))
                    return;
                if (!c.later.isEmpty()) {
                    // Once the client holds the reply: the bytes come to an idle connection.
                    while (!firstTaken && connection.pause(10)) {
                    }
                    connection.pause(50);
                    connection.send(c.later);
                    laterSent = true;
                }
            }
        });
        const auto first = HttpRequest::create(QUrl(peer.url(QStringLiteral("/first"))));
        first->setTimeout(testsupport::scaled(3000));
        CallbackLog firstLog;
        recordCallbacks(first, firstLog);
        first->setFinishedCallback([&](HttpRequest &) {
            firstLog.events << QStringLiteral("finished");
            firstTaken = true;
        });
        ASSERT_TRUE(runToEnd(first));
        if (c.firstErrors.empty()) {
            EXPECT_EQ(firstLog.events, QStringList({"started", "finished"})) << first->errorString().toStdString();
            EXPECT_EQ(first->responseData(), c.head.startsWith("HTTP/1.1 204") ? QByteArray() : QByteArray("/first"));
        } else {
            EXPECT_EQ(firstLog.events, QStringList({"started", "failed"}));
            EXPECT_TRUE(c.firstErrors.count(firstLog.error)) << int(firstLog.error) << " " << first->errorString().toStdString();
        }
        testsupport::waitFor([&] { return laterSent.load(); });
        // The bytes are on the client's side before it asks again.
        testsupport::spin(std::chrono::milliseconds(100));
        // A request with a body first, which takes a kept connection as any other does.
        for (const QString &path : {QStringLiteral("/second"), QStringLiteral("/third")}) {
            const auto next = HttpRequest::create(QUrl(peer.url(path)));
            if (path == QLatin1String("/second")) {
                next->setMethod("POST");
                next->setBody("<soap:Envelope>second</soap:Envelope>");
            }
            ASSERT_TRUE(runToEnd(next));
            EXPECT_EQ(next->error(), HttpError::None) << path.toStdString() << " " << next->errorString().toStdString();
            EXPECT_EQ(next->responseData(), path.toUtf8());
        }
        const bool tainted = !c.first.isEmpty() || !c.later.isEmpty();
        // The connection of the first reply carried nothing more.
        if (tainted) {
            EXPECT_GE(peer.connections(), 2);
        }
    }
}

// A request with a body may already have been acted on when its connection closes unanswered;
// libcurl would send it again on a fresh one where it had reused a kept connection, and a
// followed 307 or 308 goes again with its body on whatever connection is kept. The server
// sees it once and the call fails.
TEST(HostilePeerTest, ARequestWithABodyIsSentOnceAcrossRedirects)
{
    for (const QByteArray &status : {QByteArray("307 Temporary Redirect"), QByteArray("308 Permanent Redirect")}) {
        SCOPED_TRACE(status.toStdString());
        std::atomic<int> redirectedPosts{0};
        HostilePeer peer([&](Connection &connection) {
            for (;;) {
                const QByteArray request = connection.readRequest();
                if (request.isEmpty())
                    return;
                if (request.startsWith("POST /start")) {
                    connection.send("HTTP/1.1 " + status + "\r\nLocation: /next\r\nContent-Length: 0\r\n\r\n");
                } else if (request.startsWith("POST /next")) {
                    ++redirectedPosts;
                    return;  // closed unanswered
                } else {
                    connection.send(hostileOwnAnswer(request));
                }
            }
        });
        // Kept connections to the peer that the redirected hop may take.
        for (int i = 0; i < 2; ++i) {
            const auto warm = HttpRequest::create(QUrl(peer.url(QStringLiteral("/warm"))));
            ASSERT_TRUE(runToEnd(warm));
            ASSERT_EQ(warm->responseData(), "/warm");
        }
        const auto post = HttpRequest::create(QUrl(peer.url(QStringLiteral("/start"))));
        post->setMethod("POST");
        post->setBody("<soap:Envelope>notice</soap:Envelope>");
        CallbackLog log;
        recordCallbacks(post, log);
        ASSERT_TRUE(runToEnd(post));
        EXPECT_EQ(log.events, QStringList({"started", "failed"}));
        EXPECT_EQ(log.error, HttpError::ConnectionClosed) << post->errorString().toStdString();
        EXPECT_EQ(redirectedPosts.load(), 1);
    }
}

// A request with a body takes a kept connection as any other does, so that a run of them (a
// screen's SOAP calls, a moment's photos) holds one connection and not one each; and it is
// still sent once: a kept connection the server closed while it was idle is left for a fresh
// one before anything goes out, and one that closes unanswered once the request came whole
// fails the call.
TEST(HostilePeerTest, RequestsWithABodyShareAKeptConnectionAndAreSentOnce)
{
    const QByteArray body = "<soap:Envelope>notice</soap:Envelope>";
    const struct {
        const char *name;
        bool closeIdle;          // the peer closes the warm connection once it is idle
        bool closeUnanswered;    // the peer reads the POST whole and closes without a reply
        int posts;
        int connections;         // what the peer sees: the warm one and any fresh one
    } cases[] = {
        {"posts one after another", false, false, 6, 1},
        {"the kept connection closed while idle", true, false, 1, 2},
        // libcurl opens a fresh connection to send it again; it carries nothing.
        {"the kept connection closed unanswered after the request", false, true, 1, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<int> posts{0};
        std::atomic<bool> warmClosed{false};
        HostilePeer peer([&](Connection &connection) {
            for (;;) {
                const QByteArray request = connection.readRequest();
                if (request.isEmpty())
                    return;
                if (request.startsWith("POST ")) {
                    ++posts;
                    if (!request.endsWith(body))
                        return;
                    if (c.closeUnanswered)
                        return;
                }
                connection.send(hostileOwnAnswer(request));
                if (c.closeIdle && request.startsWith("GET /warm")) {
                    connection.pause(50);
                    warmClosed = true;
                    return;
                }
            }
        });
        const auto warm = HttpRequest::create(QUrl(peer.url(QStringLiteral("/warm"))));
        ASSERT_TRUE(runToEnd(warm));
        ASSERT_EQ(warm->responseData(), "/warm");
        if (c.closeIdle) {
            testsupport::waitFor([&] { return warmClosed.load(); });
            // The peer's end reaches the client's side before it asks again.
            testsupport::spin(std::chrono::milliseconds(50));
        }
        for (int i = 0; i < c.posts; ++i) {
            const auto post = HttpRequest::create(QUrl(peer.url(QStringLiteral("/post%1").arg(i))));
            post->setMethod("POST");
            post->setBody(body);
            CallbackLog log;
            recordCallbacks(post, log);
            ASSERT_TRUE(runToEnd(post));
            if (c.closeUnanswered) {
                EXPECT_EQ(log.events, QStringList({"started", "failed"}));
                EXPECT_EQ(log.error, HttpError::ConnectionClosed) << post->errorString().toStdString();
            } else {
                EXPECT_EQ(log.events, QStringList({"started", "finished"})) << post->errorString().toStdString();
                EXPECT_EQ(post->responseData(), QStringLiteral("/post%1").arg(i).toUtf8());
            }
        }
        EXPECT_EQ(posts.load(), c.posts);
        EXPECT_EQ(peer.connections(), c.connections);
    }
}
