#include "platform/httpserver/FileServer.h"

#include "platform/foundation/Config.h"

#include "support/HeldPort.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QCoreApplication>
#include <QNetworkInterface>
#include <QProcess>
#include <QRegularExpression>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <future>
#include <optional>
#include <thread>

using platform::FileServer;
using namespace std::chrono_literals;

namespace {

struct RawReply {
    bool connected = false;
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(const QByteArray &name) const
    {
        for (const auto &h : headers) {
            if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                return h.second;
        }
        return {};
    }
};

// Sends the request text exactly as written (no client library tidies the path) and
// reads until the server closes.
RawReply rawRequest(const char *address, quint16 port, const QByteArray &request)
{
    RawReply reply;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    timeval timeout {5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    inet_pton(AF_INET, address, &to.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to) != 0) {
        ::close(fd);
        return reply;
    }
    reply.connected = true;
    ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
    QByteArray all;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        all.append(buffer, n);
    }
    ::close(fd);
    const qsizetype split = all.indexOf("\r\n\r\n");
    const QList<QByteArray> lines = all.left(split).split('\n');
    if (lines.isEmpty() || split < 0)
        return reply;
    reply.status = lines.first().split(' ').value(1).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            reply.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }
    reply.body = all.mid(split + 4);
    return reply;
}

QByteArray randomBytes(int size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (char &c : data)
        c = char(QRandomGenerator::global()->bounded(256));
    return data;
}

void writeFile(const QString &path, const QByteArray &data, QIODevice::OpenMode mode = QIODevice::WriteOnly)
{
    QFile file(path);
    ASSERT_TRUE(file.open(mode));
    file.write(data);
}

// The target that names `path` (from its '/') below the root: under the run's prefix.
QByteArray served(const QByteArray &path)
{
    return '/' + platform::Config::fileServerPathPrefix().toLatin1() + path;
}

QByteArray get(const QByteArray &target, const QByteArray &extra = {})
{
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + extra + "\r\n";
}

} // namespace

class FileServerTest : public ::testing::Test {
protected:
    QTemporaryDir sandbox;
    QString root = sandbox.filePath(QStringLiteral("Library/Private Documents/Temp"));
    QByteArray video = randomBytes(200000);
    FileServer server;

    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(root));
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/sub")));
        writeFile(root + QStringLiteral("/vedio.mp4"), video);
        writeFile(sandbox.filePath(QStringLiteral("Library/Private Documents/secret.txt")), "SECRET-OUTSIDE");
        QFile::link(sandbox.filePath(QStringLiteral("Library/Private Documents/secret.txt")),
                    root + QStringLiteral("/link-out.txt"));
        QFile::link(root + QStringLiteral("/vedio.mp4"), root + QStringLiteral("/sub/link-in.mp4"));
        server.setDocumentRoot(root);
        server.setPort(0);
        ASSERT_TRUE(server.start());
    }

    // `path` below the root, under the run's prefix.
    RawReply fetch(const QByteArray &path, const QByteArray &extra = {})
    {
        return rawRequest("127.0.0.1", server.listeningPort(), get(served(path), extra));
    }
};

TEST_F(FileServerTest, ServesTheFileByteForByte)
{
    const RawReply reply = fetch("/vedio.mp4");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, video);
    EXPECT_EQ(reply.header("Content-Type"), "video/mp4");
    EXPECT_EQ(reply.header("Content-Length"), QByteArray::number(video.size()));
    EXPECT_EQ(reply.header("Accept-Ranges"), "bytes");

    EXPECT_EQ(fetch("/sub/link-in.mp4").body, video);  // a link that stays inside

    const RawReply head = rawRequest("127.0.0.1", server.listeningPort(),
                                     "HEAD " + served("/vedio.mp4") + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.header("Content-Length"), QByteArray::number(video.size()));
    EXPECT_TRUE(head.body.isEmpty());
}

TEST_F(FileServerTest, AnswersRangesWith206AndContentRange)
{
    const QByteArray size = QByteArray::number(video.size());
    const struct {
        QByteArray range;
        int status;
        QByteArray contentRange;
        QByteArray body;
    } cases[] = {
        {"bytes=0-99", 206, "bytes 0-99/" + size, video.left(100)},
        {"bytes=150000-", 206, "bytes 150000-199999/" + size, video.mid(150000)},
        {"bytes=-500", 206, "bytes 199500-199999/" + size, video.right(500)},
        {"bytes=199990-300000", 206, "bytes 199990-199999/" + size, video.right(10)},
        {"bytes=200000-", 416, "bytes */" + size, QByteArray()},
        {"bytes=-0", 416, "bytes */" + size, QByteArray()},
        // A header that is not one well-formed byte range is ignored: the whole file.
        {"bytes=5-3", 200, QByteArray(), video},
        {"items=1-2", 200, QByteArray(), video},
        {"bytes=99999999999999999999-", 200, QByteArray(), video},
        {"bytes=-", 200, QByteArray(), video},
        {"bytes=0-1,5-3", 200, QByteArray(), video},
        {"bytes=0-1,3-4", 200, QByteArray(), video},
    };
    for (const auto &c : cases) {
        const RawReply reply = fetch("/vedio.mp4", "Range: " + c.range + "\r\n");
        EXPECT_EQ(reply.status, c.status) << c.range.constData();
        EXPECT_EQ(reply.header("Content-Range"), c.contentRange) << c.range.constData();
        EXPECT_EQ(reply.body, c.body) << c.range.constData();
        if (c.status != 416) {
            EXPECT_EQ(reply.header("Content-Length"), QByteArray::number(c.body.size())) << c.range.constData();
        }
    }
}

TEST_F(FileServerTest, RefusesEveryPathOutOfTheRoot)
{
    const QByteArray targets[] = {
        "/../secret.txt",
        "/%2e%2e/secret.txt",
        "/%2E%2E%2Fsecret.txt",
        "/sub/../../secret.txt",
        "/sub/%2e%2e/%2e%2e/secret.txt",
        "/..%5csecret.txt",
        "//..//secret.txt",
        "/link-out.txt",
        "/" + QUrl::toPercentEncoding(sandbox.filePath(QStringLiteral("Library/Private Documents/secret.txt")), "/"),
        "/",
        "/sub",
        "/missing.mp4",
    };
    for (const QByteArray &target : targets) {
        const RawReply reply = fetch(target);
        EXPECT_EQ(reply.status, 404) << target.constData();
        EXPECT_FALSE(reply.body.contains("SECRET")) << target.constData();
    }
}

// Loopback is open to every local user, who must not fetch the private home's videos: only
// the run's secret prefix opens a file, and whatever else is asked is answered as if nothing
// were there, whatever the method.
TEST_F(FileServerTest, AnswersNothingWithoutTheRunsPrefix)
{
    const QByteArray prefix = platform::Config::fileServerPathPrefix().toLatin1();
    QByteArray wrong = prefix;
    wrong[wrong.size() - 1] = wrong.back() == '0' ? '1' : '0';
    const QByteArray otherRun = randomBytes(16).toHex();
    // Without the prefix nothing is there whatever the method; with it, a path that leaves the
    // root is refused as before.
    const struct {
        QByteArray target;
        bool prefixed;
    } cases[] = {
        {"/vedio.mp4", false},
        {"/" + wrong + "/vedio.mp4", false},
        {"/" + otherRun + "/vedio.mp4", false},
        {"/" + prefix.toUpper() + "/vedio.mp4", false},
        {"/" + prefix.left(prefix.size() - 1) + "/vedio.mp4", false},
        {"/" + prefix + "vedio.mp4", false},
        {"/" + prefix, false},
        {"/sub/" + prefix + "/../vedio.mp4", false},
        {"/" + prefix + "/../vedio.mp4", true},
        {"/" + prefix + "/../Temp/vedio.mp4", true},
        {"/" + prefix + "/%2e%2e/Temp/vedio.mp4", true},
        {"/" + prefix + "/sub/../../Temp/vedio.mp4", true},
    };
    for (const auto &c : cases) {
        for (const QByteArray method : {"GET", "HEAD", "POST"}) {
            if (c.prefixed && method == "POST")
                continue;
            const RawReply reply = rawRequest("127.0.0.1", server.listeningPort(),
                                              method + ' ' + c.target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
            EXPECT_EQ(reply.status, 404) << method.constData() << ' ' << c.target.constData();
            EXPECT_EQ(reply.header("Content-Length"), "9") << method.constData() << ' ' << c.target.constData();
        }
    }
    // The same file with the run's prefix, however the client spells it.
    for (const QByteArray &target : {served("/vedio.mp4"), "/" + QUrl::toPercentEncoding(QString::fromLatin1(prefix), {}, "0123456789abcdef") + "/vedio.mp4",
                                     served("//./vedio.mp4?t=1")}) {
        const RawReply reply = rawRequest("127.0.0.1", server.listeningPort(), get(target));
        EXPECT_EQ(reply.status, 200) << target.constData();
        EXPECT_EQ(reply.body, video) << target.constData();
    }
}

// The address the app hands its player names the file under the prefix, and the prefix is the
// run's own: 128 bits, drawn again by every run.
TEST(FileServerAddressTest, CarriesAPrefixOfItsOwnRun)
{
    qputenv("BRIGHTWICK_FILE_SERVER_PORT", "23456");
    const QUrl url = platform::Config::fileServerUrl(QStringLiteral("vedio.mp4"));
    qunsetenv("BRIGHTWICK_FILE_SERVER_PORT");
    const QString prefix = platform::Config::fileServerPathPrefix();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(prefix).hasMatch()) << prefix.toStdString();
    EXPECT_EQ(url, QUrl(QStringLiteral("http://127.0.0.1:23456/%1/vedio.mp4").arg(prefix)));
    EXPECT_EQ(platform::Config::fileServerPathPrefix(), prefix);

    QStringList runs = {prefix};
    for (int run = 0; run < 2; ++run) {
        const testsupport::ChildTestRun other = testsupport::runOwnTest(QStringLiteral("FileServerAddressTest.DISABLED_PrintsThePrefix"));
        ASSERT_TRUE(other.finished);
        const QRegularExpressionMatch printed
            = QRegularExpression(QStringLiteral("prefix=([0-9a-f]{32})")).match(QString::fromLatin1(other.output));
        ASSERT_TRUE(printed.hasMatch());
        runs << printed.captured(1);
    }
    runs.removeDuplicates();
    EXPECT_EQ(runs.size(), 3) << runs.join(QLatin1Char(' ')).toStdString();
}

// Run only by the test above, in processes of their own.
TEST(FileServerAddressTest, DISABLED_PrintsThePrefix)
{
    std::printf("prefix=%s\n", qPrintable(platform::Config::fileServerPathPrefix()));
}

TEST_F(FileServerTest, ServesGetAndHeadOnly)
{
    for (const QByteArray method : {"POST", "PUT", "DELETE", "OPTIONS"}) {
        const RawReply reply = rawRequest("127.0.0.1", server.listeningPort(),
                                          method + " " + served("/vedio.mp4") + " HTTP/1.1\r\nHost: x\r\nContent-Length: 4\r\n"
                                                   "Connection: close\r\n\r\nabcd");
        EXPECT_EQ(reply.status, 405) << method.constData();
        EXPECT_EQ(reply.header("Allow"), "GET, HEAD");
    }
    QFile file(root + QStringLiteral("/vedio.mp4"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), video);
}

TEST_F(FileServerTest, ListensOnTheLoopbackAddressOnly)
{
    EXPECT_TRUE(rawRequest("127.0.0.1", server.listeningPort(), get("/vedio.mp4")).connected);
    // Every 127.x address reaches this machine; a server bound to all addresses would answer here.
    EXPECT_FALSE(rawRequest("127.0.0.2", server.listeningPort(), get("/vedio.mp4")).connected);
    for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
        if (address.protocol() != QAbstractSocket::IPv4Protocol || address.isLoopback())
            continue;
        EXPECT_FALSE(rawRequest(address.toString().toLatin1().constData(), server.listeningPort(),
                                get("/vedio.mp4")).connected)
            << address.toString().toStdString();
    }
}

TEST_F(FileServerTest, GrowingFileIsAnnouncedAtItsExpectedLengthAndWaitedFor)
{
    server.stop();
    const QString growing = root + QStringLiteral("/growing.mp4");
    writeFile(growing, video.left(50000));
    // The provider learns which file is asked for: only the growing one has a length.
    server.setLengthProvider([n = video.size()](const QString &file) {
        return file == QLatin1String("growing.mp4") ? qint64(n) : 0;
    });
    ASSERT_TRUE(server.start());
    EXPECT_EQ(fetch("/vedio.mp4").header("Content-Length"), QByteArray::number(video.size()));

    auto reply = std::async(std::launch::async, [this] { return fetch("/growing.mp4"); });
    for (qsizetype at = 50000; at < video.size(); at += 50000) {
        std::this_thread::sleep_for(30ms);
        writeFile(growing, video.mid(at, 50000), QIODevice::WriteOnly | QIODevice::Append);
    }
    const RawReply got = reply.get();
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.header("Content-Length"), QByteArray::number(video.size()));
    EXPECT_EQ(got.body, video);

    // A range beyond what is on disk is announced and waited for as well.
    writeFile(growing, video.left(1000));
    auto tail = std::async(std::launch::async, [this] { return fetch("/growing.mp4", "Range: bytes=150000-\r\n"); });
    std::this_thread::sleep_for(30ms);
    writeFile(growing, video.mid(1000), QIODevice::WriteOnly | QIODevice::Append);
    const RawReply tailReply = tail.get();
    EXPECT_EQ(tailReply.status, 206);
    EXPECT_EQ(tailReply.body, video.mid(150000));
}

TEST_F(FileServerTest, AnnouncedLengthOfZeroOrLessThanTheFileGivesTheRealSize)
{
    for (const qint64 announced : {qint64(0), qint64(-1), qint64(10)}) {
        server.stop();
        server.setLengthProvider([announced](const QString &) { return announced; });
        ASSERT_TRUE(server.start());
        const RawReply reply = fetch("/vedio.mp4");
        EXPECT_EQ(reply.header("Content-Length"), QByteArray::number(video.size())) << announced;
        EXPECT_EQ(reply.body, video) << announced;
    }
}

TEST_F(FileServerTest, GivesUpOnAFileThatStopsGrowing)
{
    server.stop();
    server.setLengthProvider([](const QString &) { return qint64(500000); });
    server.setGrowthTimeout(100ms);
    ASSERT_TRUE(server.start());
    const RawReply reply = fetch("/vedio.mp4");
    EXPECT_EQ(reply.header("Content-Length"), "500000");
    EXPECT_EQ(reply.body, video);  // what there was, then the connection closes
}

TEST(FileServerLifecycleTest, StopReleasesThePortAndStartWorksAgain)
{
    QTemporaryDir root;
    writeFile(root.filePath(QStringLiteral("a.txt")), "hello");
    // Held for the test: between a stop and the next start no other server takes it.
    const testsupport::HeldPort held;
    const quint16 port = held.port();
    FileServer server;
    server.setDocumentRoot(root.path());
    server.setPort(port);
    server.setType(QStringLiteral("_http._tcp."));

    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(server.start()) << round;
        EXPECT_TRUE(server.isRunning());
        EXPECT_EQ(server.listeningPort(), port);
        EXPECT_EQ(rawRequest("127.0.0.1", port, get(served("/a.txt"))).body, "hello");
        server.stop();
        EXPECT_FALSE(server.isRunning());
        EXPECT_FALSE(rawRequest("127.0.0.1", port, get("/a.txt")).connected);
    }
    EXPECT_EQ(server.type(), QStringLiteral("_http._tcp."));
}

namespace {
std::atomic<int> g_warnings {0};
void countWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg && message.contains(QStringLiteral("file server")))
        ++g_warnings;
}
} // namespace

TEST(FileServerLifecycleTest, TakenPortFailsAndIsLoggedOnce)
{
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
    FileServer server;
    server.setPort(holder.serverPort());
    g_warnings = 0;
    const QtMessageHandler previous = qInstallMessageHandler(countWarnings);
    QString error;
    const bool first = server.start(&error);
    const bool second = server.start();
    qInstallMessageHandler(previous);
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    EXPECT_FALSE(server.isRunning());
    EXPECT_TRUE(error.contains(QString::number(holder.serverPort())));
    EXPECT_EQ(g_warnings.load(), 1);
}

TEST(FileServerLifecycleTest, SecondServerCannotShareThePort)
{
    FileServer first, second;
    first.setPort(0);
    ASSERT_TRUE(first.start());
    second.setPort(first.listeningPort());
    EXPECT_FALSE(second.start());
    first.stop();
    EXPECT_TRUE(second.start());  // free again at once
}

TEST(FileServerLifecycleTest, PortComesFromConfiguration)
{
    qputenv("BRIGHTWICK_FILE_SERVER_PORT", "23456");
    EXPECT_EQ(FileServer().port(), 23456);
    qunsetenv("BRIGHTWICK_FILE_SERVER_PORT");
    EXPECT_EQ(FileServer().port(), 12345);
}

namespace {

// One client connection kept open across requests, read reply by reply.
class KeptAliveConnection {
public:
    explicit KeptAliveConnection(quint16 port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        timeval timeout {5, 0};
        setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        sockaddr_in to {};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr *>(&to), sizeof to) == 0;
    }
    ~KeptAliveConnection() { close(); }

    bool connected() const { return m_connected; }
    int fd() const { return m_fd; }
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    void send(const QByteArray &request) { ::send(m_fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL); }

    // The next reply's status and body; status 0 when the connection ended first or nothing
    // came within `waitMs`.
    std::pair<int, QByteArray> reply(int waitMs = 5000)
    {
        for (;;) {
            const qsizetype split = m_pending.indexOf("\r\n\r\n");
            if (split >= 0) {
                const QByteArray head = m_pending.left(split);
                qsizetype length = 0;
                for (const QByteArray &line : head.split('\n')) {
                    if (line.toLower().startsWith("content-length:"))
                        length = line.mid(15).trimmed().toLongLong();
                }
                if (m_pending.size() >= split + 4 + length) {
                    const int status = head.split(' ').value(1).toInt();
                    const QByteArray body = m_pending.mid(split + 4, length);
                    m_pending.remove(0, split + 4 + length);
                    return {status, body};
                }
            }
            pollfd ready {m_fd, POLLIN, 0};
            if (::poll(&ready, 1, waitMs) <= 0)
                return {0, {}};
            char buffer[65536];
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return {0, {}};
            m_pending.append(buffer, n);
        }
    }

    // Whether the server ends the connection within `waitMs`, before sending anything more.
    // Closed with bytes of the client's unread, the connection is reset: that is an end too.
    bool endedByServer(int waitMs)
    {
        pollfd ready {m_fd, POLLIN, 0};
        if (::poll(&ready, 1, waitMs) <= 0)
            return false;
        char byte;
        const ssize_t got = ::recv(m_fd, &byte, 1, 0);
        return got == 0 || (got < 0 && errno == ECONNRESET);
    }

private:
    int m_fd = -1;
    bool m_connected = false;
    QByteArray m_pending;
};

QByteArray keptAliveGet(const QByteArray &target, const QByteArray &range)
{
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nRange: bytes=" + range + "\r\n\r\n";
}

} // namespace

// A player sends range after range on the connection it has; the server ends it only when it
// idles.
TEST_F(FileServerTest, KeptAliveConnectionCarriesEveryRequestUntilItIdles)
{
    server.stop();
    server.setIdleTimeout(1s);
    ASSERT_TRUE(server.start());
    KeptAliveConnection connection(server.listeningPort());
    ASSERT_TRUE(connection.connected());
    for (int i = 0; i < 40; ++i) {
        const int first = i * 1000;
        connection.send(keptAliveGet(served("/vedio.mp4"), QByteArray::number(first) + '-' + QByteArray::number(first + 99)));
        const auto [status, body] = connection.reply();
        ASSERT_EQ(status, 206) << "request " << i;
        EXPECT_EQ(body, video.mid(first, 100)) << "request " << i;
    }
    EXPECT_TRUE(connection.endedByServer(5000));
}

// A request that finds every worker holding a kept-alive connection between requests takes the
// worker of the one idle longest; the others keep theirs. Had it waited for an idle time to
// end, the others, idle as long give or take a request, would have ended with the oldest.
TEST_F(FileServerTest, ARequestBeyondTheLimitTakesTheOldestIdleConnectionsWorker)
{
    std::vector<std::unique_ptr<KeptAliveConnection>> held;
    for (int i = 0; i < FileServer::kMaxConnections; ++i) {
        held.push_back(std::make_unique<KeptAliveConnection>(server.listeningPort()));
        held.back()->send(keptAliveGet(served("/vedio.mp4"), "0-9"));
        ASSERT_EQ(held.back()->reply().first, 206) << "connection " << i;
    }
    KeptAliveConnection later(server.listeningPort());
    ASSERT_TRUE(later.connected());
    later.send(keptAliveGet(served("/vedio.mp4"), "10-19"));
    EXPECT_EQ(later.reply(), std::make_pair(206, video.mid(10, 10)));
    EXPECT_TRUE(held.front()->endedByServer(5000));
    for (size_t i = 1; i < held.size(); ++i) {
        held[i]->send(keptAliveGet(served("/vedio.mp4"), "20-29"));
        EXPECT_EQ(held[i]->reply(), std::make_pair(206, video.mid(20, 10))) << "connection " << i;
    }
}

// Requests sent back to back in one write, a refused one with a body among them, are each
// answered in turn on the one connection.
TEST_F(FileServerTest, AnswersRequestsSentTogetherInTurn)
{
    KeptAliveConnection connection(server.listeningPort());
    ASSERT_TRUE(connection.connected());
    connection.send(keptAliveGet(served("/vedio.mp4"), "0-9")
                    + "POST " + served("/vedio.mp4") + " HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nGET /"
                    + keptAliveGet(served("/missing.mp4"), "0-9") + keptAliveGet(served("/vedio.mp4"), "-3"));
    EXPECT_EQ(connection.reply(), std::make_pair(206, video.left(10)));
    EXPECT_EQ(connection.reply().first, 405);
    EXPECT_EQ(connection.reply(), std::make_pair(404, QByteArray("Not Found")));
    EXPECT_EQ(connection.reply(), std::make_pair(206, video.right(3)));
}

// A refusal carries no body for HEAD. One for a file missing under the prefix keeps the
// connection for the next request; one without the prefix ends it, whatever else was sent.
TEST_F(FileServerTest, RefusalWithoutThePrefixEndsTheConnection)
{
    const struct {
        QByteArray method;
        QByteArray target;
        bool kept;
    } cases[] = {
        {"HEAD", served("/missing.mp4"), true},
        {"GET", served("/missing.mp4"), true},
        {"HEAD", "/vedio.mp4", false},
        {"GET", "/vedio.mp4", false},
        {"OPTIONS", "/" + randomBytes(16).toHex() + "/vedio.mp4", false},
    };
    for (const auto &c : cases) {
        const QByteArray label = c.method + ' ' + c.target;
        const RawReply reply = rawRequest("127.0.0.1", server.listeningPort(),
                                          c.method + ' ' + c.target + " HTTP/1.1\r\nHost: x\r\n\r\n" + get(served("/vedio.mp4")));
        EXPECT_EQ(reply.status, 404) << label.constData();
        EXPECT_EQ(reply.header("Content-Length"), "9") << label.constData();
        const QByteArray text = c.method == "HEAD" ? "" : "Not Found";
        if (c.kept) {
            EXPECT_TRUE(reply.body.startsWith(text + "HTTP/1.1 200 ")) << label.constData() << ": " << reply.body.left(40).constData();
            EXPECT_TRUE(reply.body.endsWith(video)) << label.constData();
        } else {
            EXPECT_EQ(reply.header("Connection"), "close") << label.constData();
            EXPECT_EQ(reply.body, text) << label.constData();
        }
    }
}

TEST_F(FileServerTest, ClientsThatLeaveMidReplyFreeTheirWorker)
{
    const QByteArray large = randomBytes(8 * 1024 * 1024);
    writeFile(root + QStringLiteral("/large.mp4"), large);
    for (int i = 0; i < FileServer::kMaxConnections + 2; ++i) {
        KeptAliveConnection leaving(server.listeningPort());
        ASSERT_TRUE(leaving.connected());
        leaving.send(keptAliveGet(served("/large.mp4"), "0-"));
        char some[1000];
        ASSERT_GT(::recv(leaving.fd(), some, sizeof some, 0), 0);
    }
    const RawReply reply = fetch("/large.mp4");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, large);
}

TEST_F(FileServerTest, UnreadableRequestsAreAnsweredAndTheConnectionClosed)
{
    const struct {
        QByteArray request;
        int status;
    } cases[] = {
        {"GET /vedio.mp4 HTTP/1.1 extra\r\n\r\n", 400},
        {"GET vedio.mp4 HTTP/1.1\r\n\r\n", 400},
        {"GET /vedio.mp4 HTTP/2.0\r\n\r\n", 400},
        {"GET /vedio.mp4 HTTP/1.1\r\nno colon\r\n\r\n", 400},
        {"GET /vedio.mp4 HTTP/1.1\r\nContent-Length: -1\r\n\r\n", 400},
        {"GET /vedio.mp4 HTTP/1.1\r\nX: " + QByteArray(20000, 'a') + "\r\n\r\n", 431},
        {"POST " + served("/vedio.mp4") + " HTTP/1.1\r\nContent-Length: 100000000\r\n\r\n", 413},
    };
    for (const auto &c : cases) {
        KeptAliveConnection connection(server.listeningPort());
        connection.send(c.request);
        EXPECT_EQ(connection.reply().first, c.status) << c.request.left(40).constData();
        EXPECT_TRUE(connection.endedByServer(2000)) << c.request.left(40).constData();
    }
}

namespace {

using FileServerClock = std::chrono::steady_clock;

// How long a test waits, in deadlines, for a cut that must come: a server that ignores its
// deadline, or lets a trickle stretch it, leaves the connection open past it.
constexpr int kFileServerDeadlinesOfPatience = 5;

// Connections of another local user, who knows no prefix, opened all at once: the first ones
// trickle an endless request head a byte at a time, `pace` apart, the others send nothing.
// Each connection's end is noted when the server closes it.
class SlowClients {
public:
    SlowClients(quint16 port, int trickling, int silent, std::chrono::milliseconds pace,
                std::chrono::milliseconds watchFor)
    {
        for (int i = 0; i < trickling + silent; ++i) {
            // Noted before the connection is made, so before the server can start its deadline.
            m_openedAt.push_back(FileServerClock::now());
            m_connections.push_back(std::make_unique<KeptAliveConnection>(port));
            m_trickles.push_back(i < trickling);
        }
        m_closedAt.assign(m_connections.size(), std::nullopt);
        m_watcher = std::thread([this, pace, watchFor] { watch(pace, watchFor); });
    }
    ~SlowClients()
    {
        if (m_watcher.joinable())
            m_watcher.join();
    }

    struct End {
        bool trickled;
        FileServerClock::time_point openedAt;
        std::optional<FileServerClock::time_point> closedAt; // none: still open
    };
    // Waits out the watch.
    std::vector<End> ends()
    {
        m_watcher.join();
        std::vector<End> all;
        for (size_t i = 0; i < m_connections.size(); ++i)
            all.push_back({m_trickles[i], m_openedAt[i], m_closedAt[i]});
        return all;
    }

private:
    void watch(std::chrono::milliseconds pace, std::chrono::milliseconds watchFor)
    {
        const QByteArray endless = "GET /vedio.mp4 HTTP/1.1\r\nX-Slow: " + QByteArray(1 << 20, 'a');
        const auto start = FileServerClock::now();
        auto nextByte = start;
        // The head's bytes go in order, one each pace: skipped ones could make a line the
        // server refuses.
        for (qsizetype sent = 0;;) {
            const auto now = FileServerClock::now();
            if (now - start > watchFor)
                return;
            const bool due = now >= nextByte;
            std::vector<pollfd> open;
            std::vector<size_t> which;
            for (size_t i = 0; i < m_connections.size(); ++i) {
                if (m_closedAt[i])
                    continue;
                open.push_back({m_connections[i]->fd(), POLLIN, 0});
                which.push_back(i);
                if (m_trickles[i] && due)
                    m_connections[i]->send(endless.mid(sent % endless.size(), 1));
            }
            if (open.empty())
                return;
            if (due) {
                nextByte += pace;
                ++sent;
            }
            ::poll(open.data(), open.size(), 10);
            for (size_t k = 0; k < open.size(); ++k) {
                if (!open[k].revents)
                    continue;
                char byte;
                const ssize_t got = ::recv(open[k].fd, &byte, 1, MSG_DONTWAIT);
                // Closed with unread bytes the server resets the connection: an error is an end too.
                if (got == 0 || (got < 0 && errno != EAGAIN))
                    m_closedAt[which[k]] = FileServerClock::now();
            }
        }
    }

    std::vector<std::unique_ptr<KeptAliveConnection>> m_connections;
    std::vector<bool> m_trickles;
    std::vector<FileServerClock::time_point> m_openedAt;
    std::vector<std::optional<FileServerClock::time_point>> m_closedAt;
    std::thread m_watcher;
};

QByteArray headRequest(const QByteArray &target)
{
    return "HEAD " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
}

} // namespace

// Another local user holds many connections open, trickling bytes faster than any idle time
// would end them or sending nothing, while the app's player asks for a range and a HEAD: the
// player is answered before any slow connection's deadline has come, and every slow connection
// ends at its head deadline and because of it, a trickling one no later than the silent ones
// opened after it. Only the oldest, dropped for newer ones past the cap, end sooner.
TEST_F(FileServerTest, SlowConnectionsLeaveThePlayerAnswered)
{
    server.stop();
    server.setIdleTimeout(3s);
    ASSERT_TRUE(server.start());
    const std::chrono::milliseconds deadline = server.idleTimeout();
    const struct {
        int trickling;
        int silent;
    } cases[] = {
        {8, 4},
        {4, FileServer::kMaxWaitingConnections + 4},
    };
    for (const auto &c : cases) {
        const std::string label = std::to_string(c.trickling) + " trickling, " + std::to_string(c.silent) + " silent";
        SlowClients slow(server.listeningPort(), c.trickling, c.silent, 250ms, deadline * kFileServerDeadlinesOfPatience);
        auto range = std::async(std::launch::async, [this] { return fetch("/vedio.mp4", "Range: bytes=1000-1999\r\n"); });
        auto head = std::async(std::launch::async, [this] {
            return rawRequest("127.0.0.1", server.listeningPort(), headRequest(served("/vedio.mp4")));
        });
        const RawReply rangeReply = range.get();
        const RawReply headReply = head.get();
        const FileServerClock::time_point answeredAt = FileServerClock::now();
        EXPECT_EQ(rangeReply.status, 206) << label;
        EXPECT_EQ(rangeReply.body, video.mid(1000, 1000)) << label;
        EXPECT_EQ(headReply.status, 200) << label;
        EXPECT_EQ(headReply.header("Content-Length"), QByteArray::number(video.size())) << label;

        // The player's two connections may push two more of the oldest out.
        const int mayDrop = std::max(0, c.trickling + c.silent + 2 - FileServer::kMaxWaitingConnections);
        int dropped = 0;
        std::optional<FileServerClock::time_point> firstCut;
        std::optional<FileServerClock::time_point> lastSilentCut;
        const std::vector<SlowClients::End> ends = slow.ends();
        for (size_t i = 0; i < ends.size(); ++i) {
            const SlowClients::End &end = ends[i];
            if (!end.closedAt) {
                ADD_FAILURE() << label << ": connection " << i << " still open after "
                              << kFileServerDeadlinesOfPatience << " deadlines";
                continue;
            }
            if (*end.closedAt - end.openedAt < deadline) {
                ++dropped;
                continue;
            }
            firstCut = firstCut ? std::min(*firstCut, *end.closedAt) : *end.closedAt;
            if (!end.trickled)
                lastSilentCut = lastSilentCut ? std::max(*lastSilentCut, *end.closedAt) : *end.closedAt;
        }
        EXPECT_LE(dropped, mayDrop) << label << ": connections ended before their deadline";
        ASSERT_TRUE(firstCut && lastSilentCut) << label;
        // In milliseconds from the first opening.
        const auto msOf = [&ends](FileServerClock::time_point at) {
            return std::chrono::duration_cast<std::chrono::milliseconds>(at - ends.front().openedAt).count();
        };
        EXPECT_LT(msOf(answeredAt), msOf(*firstCut)) << label << ": the player waited for the slow connections' deadline";
        // Opened before them, a trickling connection's deadline comes first: bytes that keep
        // coming do not stretch it.
        for (size_t i = 0; i < ends.size(); ++i) {
            if (ends[i].trickled && ends[i].closedAt && *ends[i].closedAt - ends[i].openedAt >= deadline) {
                EXPECT_LE(msOf(*ends[i].closedAt), msOf(*lastSilentCut)) << label << ": trickling connection " << i;
            }
        }
    }
}

// A request head must arrive whole within the deadline, counted from the connection's start or,
// on a kept-alive connection, from the end of the previous reply; bytes that keep coming do not
// stretch it. A head cut off is cut by the deadline: no sooner than it, while bytes still came.
TEST_F(FileServerTest, RequestHeadsMustArriveWithinTheDeadline)
{
    server.stop();
    server.setIdleTimeout(1s);
    ASSERT_TRUE(server.start());
    const std::chrono::milliseconds deadline = server.idleTimeout();
    const QByteArray request = keptAliveGet(served("/vedio.mp4"), "0-9");
    const struct {
        const char *name;
        bool afterAReply;
        int piece;  // bytes sent 50 ms apart
        int status; // 0: ended unanswered
    } cases[] = {
        {"head in a few pieces", false, 20, 206},
        {"head a byte at a time", false, 1, 0},
        {"second head a byte at a time", true, 1, 0},
        {"nothing", false, 0, 0},
    };
    // A byte at a time the head takes several deadlines to send.
    ASSERT_GT(request.size() * 50ms, 2 * deadline);
    for (const auto &c : cases) {
        // Before the server can have started the deadline: the connection, or the request
        // whose reply starts it.
        FileServerClock::time_point deadlineFrom = FileServerClock::now();
        KeptAliveConnection connection(server.listeningPort());
        ASSERT_TRUE(connection.connected()) << c.name;
        if (c.afterAReply) {
            deadlineFrom = FileServerClock::now();
            connection.send(request);
            ASSERT_EQ(connection.reply().first, 206) << c.name;
        }
        bool cutWhileSending = false;
        std::optional<FileServerClock::time_point> heardAt;
        for (qsizetype at = 0; c.piece > 0 && at < request.size(); at += c.piece) {
            connection.send(request.mid(at, c.piece));
            pollfd ready {connection.fd(), POLLIN, 0};
            if (::poll(&ready, 1, 50) > 0) {
                heardAt = FileServerClock::now();
                cutWhileSending = at + c.piece < request.size();
                break;
            }
        }
        if (c.status != 0) {
            EXPECT_EQ(connection.reply().first, c.status) << c.name;
            continue;
        }
        EXPECT_TRUE(connection.endedByServer(int((deadline * kFileServerDeadlinesOfPatience).count())))
            << c.name << ": not ended, or answered";
        EXPECT_GE(heardAt.value_or(FileServerClock::now()) - deadlineFrom, deadline)
            << c.name << ": ended before the deadline";
        if (c.piece > 0) {
            EXPECT_TRUE(cutWhileSending) << c.name << ": the server waited for the whole head";
        }
    }
}
