#include "NetTestHelpers.h"

#include "platform/foundation/ProxyEnvironment.h"
#include "support/HostilePeer.h"

#include <QScopeGuard>

#include <mutex>
#include <optional>

using platform::HttpError;
using platform::HttpRequest;
using testsupport::FakeReply;
using testsupport::FakeServer;
using testsupport::HostilePeer;

namespace {

// Puts the named variables back as they were.
class SavedEnvironment {
public:
    explicit SavedEnvironment(QList<QByteArray> names) : m_names(std::move(names))
    {
        for (const QByteArray &name : m_names)
            m_values.append(qEnvironmentVariableIsSet(name.constData()) ? std::optional(qgetenv(name.constData())) : std::nullopt);
    }
    ~SavedEnvironment()
    {
        for (qsizetype i = 0; i < m_names.size(); ++i) {
            if (m_values[i])
                qputenv(m_names[i].constData(), *m_values[i]);
            else
                qunsetenv(m_names[i].constData());
        }
    }

private:
    QList<QByteArray> m_names;
    QList<std::optional<QByteArray>> m_values;
};

} // namespace

// A desktop set up for a proxy (or with a stale setting) keeps the app's own servers on
// loopback reachable: the process keeps loopback out of the proxy at start, whatever the user
// listed, and every other address still goes through the user's proxy.
TEST(ProxyTest, LoopbackGoesDirectAndEveryOtherAddressThroughTheProxy)
{
    const SavedEnvironment saved({"http_proxy", "HTTP_PROXY", "no_proxy", "NO_PROXY"});
    // What the test's proxies leave behind is dropped again (an empty http_proxy is none).
    const auto forgetProxies = qScopeGuard([] {
        qputenv("http_proxy", "");
        platform::ProxyEnvironment::keepLoopbackDirect();
    });
    FakeServer server;
    server.on("GET", "/direct", FakeReply::text("direct"));
    QStringList proxied;
    std::mutex proxiedLock;
    HostilePeer recordingProxy([&](HostilePeer::Connection &c) {
        for (QByteArray request = c.readRequest(); !request.isEmpty(); request = c.readRequest()) {
            const QByteArray line = request.left(request.indexOf("\r\n"));
            {
                std::lock_guard<std::mutex> locker(proxiedLock);
                proxied << QString::fromLatin1(line);
            }
            c.send("HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\nproxied");
        }
    });
    const testsupport::HeldPort nobodyListens;
    const QString deadProxy = QStringLiteral("http://127.0.0.1:%1").arg(nobodyListens.port());

    qputenv("no_proxy", "intranet.example");
    qunsetenv("NO_PROXY");
    qunsetenv("HTTP_PROXY");
    platform::ProxyEnvironment::keepLoopbackDirect();
    EXPECT_EQ(qgetenv("no_proxy"), "intranet.example,127.0.0.0/8,::1,localhost");
    EXPECT_EQ(qgetenv("NO_PROXY"), "127.0.0.0/8,::1,localhost");

    const QString loopback = server.url(QStringLiteral("/direct"));
    const QString byName = QString(loopback).replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
    const struct {
        QString proxy;
        QString url;
        QByteArray body;  // empty: the call fails for want of its proxy
        QString proxyLine;
    } cases[] = {
        {deadProxy, loopback, "direct", {}},
        {deadProxy, byName, "direct", {}},
        {deadProxy, QStringLiteral("http://school.example/api"), {}, {}},
        {recordingProxy.url({}), loopback, "direct", {}},
        {recordingProxy.url({}), QStringLiteral("http://school.example/api"), "proxied",
         QStringLiteral("GET http://school.example/api HTTP/1.1")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.proxy + QLatin1Char(' ') + c.url).toStdString());
        qputenv("http_proxy", c.proxy.toUtf8());
        platform::ProxyEnvironment::keepLoopbackDirect();
        // The players that read http_proxy ignore no_proxy: it is gone, kept as HTTP_PROXY
        // for the readers that honour no_proxy.
        EXPECT_FALSE(qEnvironmentVariableIsSet("http_proxy"));
        EXPECT_FALSE(qgetenv("HTTP_PROXY").isEmpty());
        {
            std::lock_guard<std::mutex> locker(proxiedLock);
            proxied.clear();
        }
        const auto request = HttpRequest::create(QUrl(c.url));
        ASSERT_TRUE(runToEnd(request));
        if (c.body.isEmpty()) {
            // As for a lost connection: the screens say so.
            EXPECT_EQ(request->error(), HttpError::ConnectionRefused) << request->errorString().toStdString();
        } else {
            EXPECT_EQ(request->error(), HttpError::None) << request->errorString().toStdString();
            EXPECT_EQ(request->responseData(), c.body);
        }
        std::lock_guard<std::mutex> locker(proxiedLock);
        EXPECT_EQ(proxied, c.proxyLine.isEmpty() ? QStringList() : QStringList(c.proxyLine));
    }
}

TEST(ProxyTest, TheLoopbackEntriesJoinWhatTheUserListed)
{
    const struct {
        QByteArray listed;
        QByteArray kept;
    } cases[] = {
        {"", "127.0.0.0/8,::1,localhost"},
        {"corp.example", "corp.example,127.0.0.0/8,::1,localhost"},
        {"corp.example,", "corp.example,127.0.0.0/8,::1,localhost"},
        {"localhost, 10.0.0.0/8", "localhost, 10.0.0.0/8,127.0.0.0/8,::1"},
        {"*", "*"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::ProxyEnvironment::withLoopback(c.listed), c.kept) << c.listed.toStdString();
}
