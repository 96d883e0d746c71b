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
