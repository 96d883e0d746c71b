/*
 * Tests a running dev server from outside, over real sockets: its start, its published addresses,
 * its patience with slow clients and its stop. The fixture supplies the server and a get() that
 * asks a service, given by name, for a path; baseUrl() leads from the same names to one loopback
 * port per service. Two tests speak HTTP over raw sockets, because they must control when each
 * part of a request head leaves.
 */
#include "DevServerFixture.h"

#include "platform/foundation/Config.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>

#include <chrono>
#include <atomic>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Local addresses of listening TCP sockets on a port, from /proc/net/tcp ("0100007F" is 127.0.0.1).
QStringList listeningAddresses(int port)
{
    QStringList addresses;
    for (const char *table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        file.readLine();
        while (!file.atEnd()) {
            // Rows are padded with runs of spaces; simplified() reduces these to single ones, so
            // the split puts the local address in column 1 and the state in column 3.
            const QList<QByteArray> columns = file.readLine().simplified().split(' ');
            if (columns.size() < 4 || columns.at(3) != "0A")   // 0A: LISTEN
                continue;
            const QList<QByteArray> local = columns.at(1).split(':');
            // The port is written in hexadecimal, so 1F90 matches 8080, while the address is kept
            // in its raw form. A wildcard listener would show as 00000000.
            if (local.size() == 2 && local.at(1).toInt(nullptr, 16) == port)
                addresses << QString::fromLatin1(local.at(0));
        }
    }
    return addresses;
}

} // namespace

TEST_F(DevServerFixture, EveryServiceListensOnItsOwnLoopbackPortOnly)
{
    QSet<int> ports;
    const QMap<QString, QString> env = server.environment();
    for (const QString &name : devserver::DevServer::serviceNames()) {
        const QUrl url(server.baseUrl(name));
        EXPECT_EQ(url.scheme(), QStringLiteral("http")) << name.toStdString();
        EXPECT_EQ(url.host(), QStringLiteral("127.0.0.1")) << name.toStdString();
        // The whole list is compared, so a second listener on the port, a wildcard one or an IPv6
        // one fails this just as no listener does.
        EXPECT_EQ(listeningAddresses(url.port()), QStringList{QStringLiteral("0100007F")}) << name.toStdString();
        ports.insert(url.port());
        EXPECT_EQ(env.value(QStringLiteral("BRIGHTWICK_URL_") + name), server.baseUrl(name));
    }
    // The set drops duplicates: two services sharing a port would leave nine here.
    EXPECT_EQ(ports.size(), 10);
    EXPECT_EQ(env.size(), 10);
}

TEST_F(DevServerFixture, WritesTheEnvironmentFileAsKeyValueLines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("devserver.env"));
    QString error;
    ASSERT_TRUE(server.writeEnvironmentFile(path, &error)) << error.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QMap<QString, QString> written;
    // Only the first = separates name from value, so A=b=c would read as A and b=c. Comparing maps
    // ignores the order of the lines.
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        written.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    EXPECT_EQ(written, server.environment());
}

TEST_F(DevServerFixture, AppliedEnvironmentPointsTheAppsConfigurationAtEveryService)
{
    const std::pair<platform::Server, const char *> servers[] = {
        {platform::Server::Json, "JSON"},         {platform::Server::Json2, "JSON2"},
        {platform::Server::JsonPlain, "JSON_PLAIN"}, {platform::Server::Soap, "SOAP"},
        {platform::Server::Soap2, "SOAP2"},       {platform::Server::Resource, "RESOURCE"},
        {platform::Server::Sms, "SMS"},           {platform::Server::AppStore, "APPSTORE"},
        {platform::Server::Share, "SHARE"},       {platform::Server::Download, "DOWNLOAD"},
    };
    server.applyEnvironment();
    for (const auto &[which, name] : servers)
        EXPECT_EQ(platform::Config::baseUrl(which), server.baseUrl(QLatin1String(name))) << name;
    // The variables belong to the whole test process, so they are removed again before later tests
    // can pick up this server's addresses. The checks above are EXPECT, so a mismatch still gets
    // here.
    for (const auto &[which, name] : servers)
        qunsetenv(platform::Config::envName(which).toLatin1().constData());
}

TEST_F(DevServerFixture, StopClosesEveryPort)
{
    // The address is kept first, since baseUrl() gives an empty string once the server has
    // stopped.
    const QString json = server.baseUrl(QStringLiteral("JSON"));
    // Any reply counts, a 404 for this path included; it shows that the port was open before the
    // stop.
    ASSERT_TRUE(get(QStringLiteral("JSON"), "/no-such-path"));
    server.stop();
    EXPECT_FALSE(server.isRunning());
    EXPECT_TRUE(server.baseUrl(QStringLiteral("JSON")).isEmpty());
    httplib::Client client(json.toStdString());
    client.set_connection_timeout(2);
    EXPECT_FALSE(client.Get("/"));
}

// Idle kept-alive connections are closed after a second; a new connection's first request is
// answered however long the client takes to send it.
TEST_F(DevServerFixture, AFirstRequestSentLateIsAnswered)
{
    const int port = QUrl(server.baseUrl(QStringLiteral("JSON"))).port();
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(sock, reinterpret_cast<const sockaddr *>(&address), sizeof(address)), 0);
    // The 2.5 seconds outlast the one-second limit for idle connections, so a server that applied
    // this limit to a new connection would have hung up by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    // Connection: close makes the server hang up after its reply, which ends the read loop below
    // with a recv() of 0.
    const std::string request = "GET /no-such-path HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    ASSERT_EQ(::send(sock, request.data(), request.size(), MSG_NOSIGNAL), ssize_t(request.size()));
    std::string reply;
    char buffer[4096];
    for (ssize_t got; (got = ::recv(sock, buffer, sizeof(buffer), 0)) > 0;)
        reply.append(buffer, size_t(got));
    ::close(sock);
    // The status line is 22 characters long: 8 for the version, 3 for the code, 9 for the reason
    // and 2 spaces.
    EXPECT_EQ(reply.substr(0, 22), "HTTP/1.1 404 Not Found") << reply;
}

// The app keeps up to six connections to a host and its web engine as many again (a film's page
// and the app's pictures come from the same service); while twelve are each in the middle of a
// request (their heads still coming, as a slow upload's does), another is answered all the same.
TEST_F(DevServerFixture, TwelveConnectionsAtOnceLeaveRoomForAnother)
{
    const int port = QUrl(server.baseUrl(QStringLiteral("JSON"))).port();
    const auto connectTo = [port] {
        const int sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // A reply that never comes fails the read, long past any load.
        const auto patience = testsupport::scaled(std::chrono::milliseconds(30000));
        const timeval limit{time_t(patience.count() / 1000), 0};
        ::setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return ::connect(sock, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0 ? sock : -1;
    };
    const auto sendAll = [](int sock, const std::string &bytes) {
        return ::send(sock, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    };
    const auto readStatus = [](int sock) {
        std::string reply;
        char buffer[4096];
        // Reads until the status line is complete. If the peer closes or the time-out strikes
        // first, find() yields npos and substr() returns whatever arrived, possibly nothing, so
        // the caller's comparison fails and shows that text.
        while (reply.find("\r\n") == std::string::npos) {
            const ssize_t got = ::recv(sock, buffer, sizeof(buffer), 0);
            if (got <= 0)
                break;
            reply.append(buffer, size_t(got));
        }
        return reply.substr(0, reply.find("\r\n"));
    };
    std::vector<int> busy;
    for (int i = 0; i < 12; ++i) {
        busy.push_back(connectTo());
        ASSERT_GE(busy.back(), 0);
        // The head lacks its closing blank line, so the server has to wait for the rest and each
        // of the twelve requests stays open.
        ASSERT_TRUE(sendAll(busy.back(), "GET /no-such-path HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
    }
    // Each head goes on a line at a time, well inside the server's read time-out, until the
    // next is answered: a server with fewer workers never answers it.
    std::atomic<bool> answered{false};
    std::thread trickle([&] {
        while (!answered) {
            for (const int sock : busy)
                sendAll(sock, "X-Still-Coming: yes\r\n");
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    const int another = connectTo();
    ASSERT_GE(another, 0);
    ASSERT_TRUE(sendAll(another, "GET /no-such-path HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"));
    EXPECT_EQ(readStatus(another), "HTTP/1.1 404 Not Found");
    answered = true;
    // Joining before the busy sockets are used again leaves them to this thread alone; otherwise a
    // trickled header could land after the blank line that ends a request.
    trickle.join();
    ::close(another);
    for (const int sock : busy) {
        // The blank line at last completes the head, so the held requests must be answered too,
        // not merely dropped.
        ASSERT_TRUE(sendAll(sock, "Connection: close\r\n\r\n"));
        EXPECT_EQ(readStatus(sock), "HTTP/1.1 404 Not Found");
        ::close(sock);
    }
}

TEST_F(DevServerFixture, ATakenPortFailsTheStartCleanly)
{
    devserver::DevServer second;
    second.setLog([](const QString &) {});
    const int taken = QUrl(server.baseUrl(QStringLiteral("JSON"))).port();
    // The port belongs to the fixture's running JSON service, so this start must fail, and it may
    // leave no partial state: not running, and no addresses published.
    EXPECT_FALSE(second.start(taken));
    EXPECT_TRUE(second.errorString().contains(QString::number(taken))) << second.errorString().toStdString();
    EXPECT_FALSE(second.isRunning());
    EXPECT_TRUE(second.environment().isEmpty());
    // The first server is untouched.
    EXPECT_TRUE(get(QStringLiteral("JSON"), "/activity/getActivityInfoList"));
}

TEST(DevServerData, MissingSeedFilesAreAnError)
{
    QTemporaryDir empty;
    devserver::DevServer server(empty.path());
    EXPECT_FALSE(server.start());
    EXPECT_TRUE(server.errorString().contains(QStringLiteral("school.json"))) << server.errorString().toStdString();
    EXPECT_FALSE(server.isRunning());
}

TEST_F(DevServerFixture, UnknownPathsAnswerNotFoundAndAreLoggedByService)
{
    // Whatever was requested earlier is dropped, so the size check can demand exactly one entry.
    server.clearRequestLog();
    const auto result = get(QStringLiteral("JSON2"), "/no/such/call");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 404);
    const QList<devserver::LoggedRequest> log = server.requestLog();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log.first().service, QStringLiteral("JSON2"));
    EXPECT_EQ(log.first().method, QStringLiteral("GET"));
    EXPECT_EQ(log.first().path, QStringLiteral("/no/such/call"));
    EXPECT_TRUE(log.first().operation.isEmpty());
}
