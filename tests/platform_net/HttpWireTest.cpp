/*
 * Drives HttpRequest through real loopback sockets and checks both directions of the wire: the
 * target, headers and body that leave, and the status, data, callbacks and errors that come back.
 * FakeServer serves well-formed replies and records parsed requests, while ScriptedServer plays
 * raw bytes, so broken framing can be tried too. Most tests register a reply, build a request,
 * call runToEnd() and then compare what was recorded; the cancel test starts its request itself
 * and goes through the shared HttpQueue. ScriptedServer lives on the test's own thread, so it
 * answers only while a wait runs the event loop.
 */
#include "NetTestHelpers.h"

#include "platform/net/HttpQueue.h"

#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

using platform::HttpError;
using platform::HttpQueue;
using platform::HttpRequest;
using testsupport::FakeReply;
using testsupport::FakeServer;
using namespace std::chrono_literals;

namespace {

// A server that answers every connection with scripted bytes, written piece by piece (so
// the client sees a reply split at awkward places), then closes. It keeps what arrived.
class ScriptedServer : public QObject {
public:
    // The script starts once a blank line has arrived, which is the end of a request head; bytes
    // are gathered over several reads because a head may come in parts. With an empty list the
    // connection is closed right after the head, without a reply byte.
    explicit ScriptedServer(QList<QByteArray> pieces)
        : m_pieces(std::move(pieces))
    {
        // Port 0 lets the system pick a free port, which url() then reads back, so instances never
        // compete for a fixed one.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    received += socket->readAll();
                    // The flag is set once and not reset: further bytes or another connection do
                    // not start the script again, so a test needs a new instance for each reply it
                    // wants played.
                    if (received.contains("\r\n\r\n") && !m_answering) {
                        m_answering = true;
                        writePiece(socket, 0);
                    }
                });
            }
        });
    }

    QString url(const QString &path) const
    {
        // The path is appended as given, so a leading double slash reaches the client's URL
        // unchanged.
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }

    // Raw bytes from the client, gathered over the whole life of the server and not split by
    // connection.
    QByteArray received;

private:
    // Sends one piece and schedules the next, so the call chain walks the list by index until it
    // runs out.
    void writePiece(QTcpSocket *socket, int index)
    {
        if (index >= m_pieces.size()) {
            // disconnectFromHost() lets bytes still waiting to be written go out before the socket
            // closes, so the last piece is not lost.
            socket->disconnectFromHost();
            return;
        }
        socket->write(m_pieces[index]);
        socket->flush();
        // The pause after the flush makes it likely that the client reads the pieces separately.
        // The socket is the timer's context, so a socket destroyed in the meantime drops the
        // pending call instead of being written to.
        QTimer::singleShot(15, socket, [this, socket, index] { writePiece(socket, index + 1); });
    }

    QTcpServer m_server;
    QList<QByteArray> m_pieces;
    bool m_answering = false;
};

} // namespace

// GoogleTest builds a new fixture for each test, so replies and recorded requests never carry over
// from one test to another; loops within a test must clear them themselves.
class HttpWireTest : public ::testing::Test {
protected:
    FakeServer server;

    platform::HttpRequestPtr request(const QString &path)
    {
        // fromEncoded() takes the text as already percent-encoded, so an escape such as %20 is not
        // encoded a second time.
        return HttpRequest::create(QUrl::fromEncoded(server.url(path).toUtf8()));
    }
};

TEST_F(HttpWireTest, TheTargetGoesOutAsWrittenButForDotSegments)
{
    server.onAny(FakeReply::json(R"({"code":200})").withHeader("X-Reply", "yes"));
    // The first POST row shows the form encoding: 张 becomes its three UTF-8 bytes %E5%BC%A0, the
    // space becomes %20 and not a plus sign, and & becomes %26 so that it cannot end the field.
    // For dot segments, /x/y/.. loses y together with the two dots and keeps the slash, giving
    // /x/.
    const struct {
        QByteArray method;
        QString path;
        QByteArray target;
        platform::HttpFormFields fields;
        QByteArray body;
    } cases[] = {
        {"GET", "//x/y?q=1", "//x/y?q=1", {}, ""},
        {"POST", "//x/y?q=1", "//x/y?q=1", {{"name", "张 三"}, {"a", "&"}}, "name=%E5%BC%A0%20%E4%B8%89&a=%26"},
        {"GET", "/x//y?q=%20", "/x//y?q=%20", {}, ""},
        {"POST", "/x/y", "/x/y", {{"k", "v"}}, "k=v"},
        // Dot segments go as a browser takes them off; a doubled slash stays.
        {"GET", "/pictures/a/../pickup-head-2.png?q=1", "/pictures/pickup-head-2.png?q=1", {}, ""},
        {"GET", "//x/./y/../z", "//x/z", {}, ""},
        {"POST", "/x/y/..", "/x/", {{"k", "v"}}, "k=v"},
    };
    for (const auto &c : cases) {
        server.clearRequests();
        auto r = request(c.path);
        r->setMethod(c.method);
        r->setHeader("X-Token", "t-1");
        for (const auto &[name, value] : c.fields)
            r->addFormField(name, value);
        CallbackLog log;
        recordCallbacks(r, log);
        ASSERT_TRUE(runToEnd(r)) << c.path.toStdString();

        const auto got = server.lastRequest();
        EXPECT_EQ(got.method, c.method) << c.path.toStdString();
        EXPECT_EQ(got.target, c.target);
        EXPECT_EQ(got.body, c.body);
        EXPECT_EQ(got.header("Host"), "127.0.0.1:" + QByteArray::number(server.port()));
        EXPECT_EQ(got.header("X-Token"), "t-1");
        // The connection stays open for the next request; nothing but the caller's headers
        // and the body's own go out.
        EXPECT_FALSE(got.hasHeader("Connection"));
        // libcurl adds an Accept header by itself, and Expect: 100-continue ahead of some larger
        // bodies, so the absence of both has to be checked.
        EXPECT_FALSE(got.hasHeader("Accept"));
        EXPECT_FALSE(got.hasHeader("Expect"));
        if (c.method == "POST") {
            EXPECT_EQ(got.header("Content-Length"), QByteArray::number(c.body.size()));
            EXPECT_TRUE(got.header("Content-Type").startsWith("application/x-www-form-urlencoded"));
        }
        EXPECT_EQ(log.events, QStringList({"started", "finished"})) << c.path.toStdString();
        EXPECT_EQ(r->statusCode(), 200);
        // The server sent X-Reply; asking in lower case shows that the lookup ignores case.
        EXPECT_EQ(r->responseHeader("x-reply"), "yes");
        EXPECT_EQ(r->responseString(), QStringLiteral(R"({"code":200})"));
    }
}

TEST_F(HttpWireTest, MultipartAndRawBodiesArriveWhole)
{
    server.onAny(FakeReply::text("ok"));
    // The length is given because the data holds a NUL byte, at which a plain C string would end.
    // The line break followed by two dashes resembles a multipart delimiter, so a part cut at the
    // wrong place would show.
    const QByteArray photo("\xFF\xD8 \r\n--x\0 tail", 14);
    auto multipart = request("//upload");
    multipart->addFormField(QStringLiteral("title"), QStringLiteral("通知"));
    multipart->addFile(photo, QStringLiteral("p.jpeg"), QStringLiteral("image/jpeg"), QStringLiteral("file"));
    ASSERT_TRUE(runToEnd(multipart));
    auto got = server.lastRequest();
    EXPECT_EQ(got.target, "//upload");
    ASSERT_EQ(got.parts.size(), 2);
    EXPECT_EQ(got.parts[0].body, QStringLiteral("通知").toUtf8());
    EXPECT_EQ(got.parts[1].body, photo);

    auto soap = request("//service.asmx");
    soap->setMethod("POST");
    soap->setHeader("Content-Type", "text/xml; charset=utf-8");
    soap->setHeader("Content-Length", "3");  // the caller's count is never sent
    soap->setBody(QStringLiteral("<q>张三</q>").toUtf8());
    ASSERT_TRUE(runToEnd(soap));
    got = server.lastRequest();
    EXPECT_EQ(got.body, QStringLiteral("<q>张三</q>").toUtf8());
    // Lengths count bytes, not characters: each of the two Chinese characters takes three, so this
    // body is 3 + 6 + 4 = 13 bytes long.
    EXPECT_EQ(got.header("Content-Length"), QByteArray::number(got.body.size()));
    EXPECT_EQ(got.header("Content-Type"), "text/xml; charset=utf-8");
}

TEST_F(HttpWireTest, RepliesAreReadByTheirFramingAndBrokenOnesFail)
{
    const struct {
        const char *name;
        QList<QByteArray> pieces;
        // Zero where no head was accepted. A reply that breaks off or goes wrong in its body keeps
        // the 200 already read, while a negative Content-Length spoils the head itself and leaves
        // 0.
        int status;
        QByteArray body;
        HttpError error = HttpError::None;
    } cases[] = {
        {"content length",
         {"HTTP/1.1 200 OK\r\nContent-Le", "ngth: 11\r\nX-Kind: len\r\n\r\nhello", " world", "ignored"},
         200, "hello world"},
        {"chunked, split inside size lines and line ends",
         {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nX-Kind: chunked\r\n\r\n5;ext=1\r",
          "\nhello\r\n6\r\n wor", "ld\r\n1", "0\r\n0123456789abcdef\r\n0\r\nX-Trailer: 1\r\n\r\n"},
         200, "hello world0123456789abcdef"},
        {"until the connection closes", {"HTTP/1.0 200 OK\r\nX-Kind: close\r\n\r\nuntil ", "close"}, 200, "until close"},
        {"interim reply first",
         {"HTTP/1.1 100 Continue\r\n\r\n", "HTTP/1.1 201 Created\r\nContent-Length: 2\r\n\r\nok"}, 201, "ok"},
        {"error status with a page", {"HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone"}, 404, "gone"},
        {"no content", {"HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n"}, 204, ""},

        {"short of its length", {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc"}, 200, "",
         HttpError::ConnectionClosed},
        {"chunked body cut short", {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel"}, 200, "",
         HttpError::ConnectionClosed},
        {"chunked without its last chunk", {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nhi\r\n"},
         200, "", HttpError::ConnectionClosed},
        {"head cut short", {"HTTP/1.1 200 OK\r\nContent-Le"}, 0, "", HttpError::ConnectionClosed},
        {"closed without a byte", {}, 0, "", HttpError::ConnectionClosed},
        {"not HTTP", {"SSH-2.0-OpenSSH\r\n\r\n"}, 0, "", HttpError::InvalidReply},
        {"bad chunk size", {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n0\r\n\r\n"},
         200, "", HttpError::InvalidReply},
        {"bad length", {"HTTP/1.1 200 OK\r\nContent-Length: -4\r\n\r\nabcd"}, 0, "", HttpError::InvalidReply},
        {"endless head", {"HTTP/1.1 200 OK\r\nX-Big: " + QByteArray(100 * 1024, 'a')}, 0, "", HttpError::InvalidReply},
    };
    for (const auto &c : cases) {
        ScriptedServer scripted(c.pieces);
        auto r = HttpRequest::create(QUrl(scripted.url(QStringLiteral("//r?a=1"))));
        CallbackLog log;
        recordCallbacks(r, log);
        ASSERT_TRUE(runToEnd(r)) << c.name;
        EXPECT_TRUE(scripted.received.startsWith("GET //r?a=1 HTTP/1.1\r\n")) << c.name;
        const bool fails = c.error != HttpError::None;
        EXPECT_EQ(log.events, QStringList({"started", fails ? "failed" : "finished"})) << c.name;
        EXPECT_EQ(log.error, c.error) << c.name << " " << r->errorString().toStdString();
        EXPECT_EQ(r->statusCode(), c.status) << c.name;
        // Rows that fail carry an empty body only as a filler; what responseData() holds after a
        // failure is not checked.
        if (!fails) {
            EXPECT_EQ(r->responseData(), c.body) << c.name;
        }
    }
}

TEST_F(HttpWireTest, OwnerCancelEndsQuietlyOnBothPaths)
{
    for (const QString &path : {QStringLiteral("//slow"), QStringLiteral("/slow")}) {
        // Answered only once the request has been cancelled.
        const testsupport::ReplyGate cancelled;
        // Registered anew in each round, because the gate belongs to the round and the earlier
        // handlers refer to the previous one.
        server.on("GET", "//slow", FakeReply::text("late").heldBy(cancelled));
        server.on("GET", "/slow", FakeReply::text("late").heldBy(cancelled));
        server.clearRequests();
        QObject screen;
        auto r = request(path);
        r->setOwner(&screen);
        CallbackLog log;
        recordCallbacks(r, log);
        r->startAsynchronous();
        // Cancelling only after the server has the request makes this a cancel of a transfer under
        // way, not of one still queued.
        ASSERT_TRUE(server.waitForRequests(1, kMustCome)) << path.toStdString();

        HttpQueue::shared().cancelAllOwnedBy(&screen);
        // Checked without running the event loop in between, so the queue must have let go of the
        // request by the time cancelAllOwnedBy() returns.
        EXPECT_EQ(HttpQueue::shared().operationCount(), 0);
        // Gives a late reply the chance to arrive; if the transfer were still alive, another event
        // would follow "cancelled" in the log.
        releaseHeldReplies(server, cancelled);
        EXPECT_EQ(log.events, QStringList({"started", "cancelled"})) << path.toStdString();
        EXPECT_EQ(r->error(), HttpError::Cancelled);
        EXPECT_TRUE(r->responseData().isEmpty());
    }
}

TEST_F(HttpWireTest, RedirectsAreFollowedAsQtFollowsThem)
{
    // Each row starts as a POST with k=v. After 302 and 303 the second request is a GET without a
    // body; 307 and 308 repeat the method and the body.
    const struct {
        int status;
        QByteArray method;
        QByteArray body;
    } cases[] = {
        {302, "GET", ""},
        {303, "GET", ""},
        {307, "POST", "k=v"},
        {308, "POST", "k=v"},
    };
    server.on("GET", "//new", FakeReply::text("moved here"));
    server.on("POST", "//new", FakeReply::text("moved here"));
    for (const auto &c : cases) {
        server.clearRequests();
        server.on("POST", "//old", FakeReply::text("see there", c.status)
                                       .withHeader("Location", server.url("//new?a=1").toUtf8()));
        auto r = request("//old");
        r->addFormField(QStringLiteral("k"), QStringLiteral("v"));
        ASSERT_TRUE(runToEnd(r)) << c.status;
        EXPECT_EQ(r->statusCode(), 200) << c.status;
        EXPECT_EQ(r->responseString(), QStringLiteral("moved here")) << c.status;
        const auto got = server.requests();
        ASSERT_EQ(got.size(), 2) << c.status;
        EXPECT_EQ(got[1].target, "//new?a=1") << c.status;
        EXPECT_EQ(got[1].method, c.method) << c.status;
        EXPECT_EQ(got[1].body, c.body) << c.status;
    }

    // The two addresses point at each other, so only a limit on redirects can end the call. The
    // way back needs a full URL: a Location starting with two slashes would be read as naming a
    // host called loop.
    server.on("GET", "//loop", FakeReply::text("again", 302).withHeader("Location", "/x//loop"));
    server.on("GET", "/x//loop", FakeReply::text("again", 302).withHeader("Location", server.url("//loop").toUtf8()));
    auto endless = request("//loop");
    ASSERT_TRUE(runToEnd(endless));
    EXPECT_EQ(endless->state(), HttpRequest::State::Failed);
}

TEST_F(HttpWireTest, LineBreaksInHeadersAreNeverWritten)
{
    server.onAny(FakeReply::text("ok"));
    auto r = request("//x");
    r->setHeader("X-Name", "a\r\nX-Injected: 1");
    ASSERT_TRUE(runToEnd(r));
    EXPECT_EQ(r->state(), HttpRequest::State::Failed);
    // Allows time for a request that was wrongly sent to be recorded before the count is taken.
    testsupport::spin(50ms);
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(HttpWireTest, DownloadsToAFile)
{
    QTemporaryDir dir;
    // The data is 200003 bytes long, and its distinct ending makes a lost or misplaced tail
    // visible among the repeated bytes.
    const QByteArray data = QByteArray(200000, 'v') + "end";
    server.on("GET", "//files/v.mp4", FakeReply::text(data));
    auto r = request("//files/v.mp4");
    // The test does not create the Cache folder, so the download has to make it.
    const QString path = dir.filePath(QStringLiteral("Cache/v.mp4"));
    r->setDownloadDestinationPath(path);
    qint64 total = 0;
    r->setTotalLengthCallback([&total](HttpRequest &, qint64 expected) { total = expected; });
    ASSERT_TRUE(runToEnd(r));
    EXPECT_EQ(r->state(), HttpRequest::State::Finished);
    EXPECT_EQ(server.lastRequest().target, "//files/v.mp4");
    EXPECT_EQ(readFile(path), data);
    EXPECT_EQ(total, data.size());
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".download")));
}

TEST_F(HttpWireTest, HttpsOpensWithATlsHandshake)
{
    ScriptedServer plain({});  // never answers: it waits for a plain-text head
    QString url = plain.url(QStringLiteral("//secure"));
    url.replace(QStringLiteral("http://"), QStringLiteral("https://"));
    auto r = HttpRequest::create(QUrl(url));
    // The server stays silent, since the encrypted opening does not give it the blank line it
    // waits for; the short time-out is what ends the call.
    r->setTimeout(500);
    ASSERT_TRUE(runToEnd(r));
    EXPECT_EQ(r->state(), HttpRequest::State::Failed);
    // What the client sent before it gave up reaches the server's main-thread socket when the
    // event loop gets to it.
    ASSERT_TRUE(testsupport::waitFor([&plain] { return !plain.received.isEmpty(); }, kMustCome));
    EXPECT_EQ(plain.received.at(0), '\x16');  // a TLS handshake record, not "GET"
    EXPECT_FALSE(plain.received.contains("//secure"));
}
