#include "platform/ui/RecordingWebBackend.h"
#include "platform/ui/TextBrowserWebBackend.h"
#include "platform/ui/WebView.h"
#include "platform/ui/WebViewDelegate.h"
#include "platform/ui/WebViewError.h"

#include "WebTestServer.h"
#include "support/TestSupport.h"

#include <QTcpServer>
#include <QTextBrowser>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Records what a screen would hear, as one line per callback.
class RecordingDelegate : public WebViewDelegate {
public:
    QStringList events;
    QList<QUrl> refuse;

    bool webViewShouldStartLoad(WebView &, const QUrl &url) override
    {
        events << QStringLiteral("should ") + url.toString();
        return !refuse.contains(url);
    }
    void webViewDidStartLoad(WebView &) override { events << QStringLiteral("start"); }
    void webViewDidFinishLoad(WebView &) override { events << QStringLiteral("finish"); }
    void webViewDidFailLoad(WebView &, int code, const QString &) override
    {
        events << QStringLiteral("fail %1").arg(code);
    }
};

class WebViewRecording : public ::testing::Test {
protected:
    void SetUp() override
    {
        WebView::setBackendFactory([] { return new RecordingWebBackend(); });
        view = std::make_unique<WebView>(QRectF(0, 0, 320, 504));
        view->setDelegate(&delegate);
        backend = qobject_cast<RecordingWebBackend *>(view->backend());
        ASSERT_NE(backend, nullptr);
    }
    void TearDown() override { WebView::setBackendFactory({}); }

    RecordingDelegate delegate;
    std::unique_ptr<WebView> view;
    RecordingWebBackend *backend = nullptr;
};

const QUrl pageA(QStringLiteral("http://portal.example/a"));
const QUrl pageB(QStringLiteral("http://portal.example/b"));
const QUrl pageC(QStringLiteral("http://portal.example/c"));

} // namespace

TEST_F(WebViewRecording, ReportsStartAndEndOfEachLoad)
{
    view->loadRequest(pageA);
    EXPECT_TRUE(view->isLoading());
    backend->finishLoad();
    EXPECT_FALSE(view->isLoading());
    view->loadRequest(pageB);
    backend->failLoad(WebViewError::TimedOut);
    EXPECT_EQ(delegate.events, (QStringList{"should http://portal.example/a", "start", "finish",
                                            "should http://portal.example/b", "start", "fail -1001"}));
    EXPECT_EQ(view->url(), pageB);
}

TEST_F(WebViewRecording, ANavigationReplacingALoadCancelsIt)
{
    view->loadRequest(pageA);
    backend->followLink(pageB);
    EXPECT_EQ(delegate.events.mid(2), (QStringList{"should http://portal.example/b", "fail -999", "start"}));
    backend->finishLoad();
    EXPECT_EQ(delegate.events.last(), QStringLiteral("finish"));
}

TEST_F(WebViewRecording, BackWalksThroughTheHistoryAndRefusedLinksStayOut)
{
    delegate.refuse << pageC;
    EXPECT_FALSE(view->canGoBack());
    view->loadRequest(pageA);
    backend->finishLoad();
    backend->followLink(pageB);
    backend->finishLoad();
    backend->followLink(pageC); // refused by the delegate
    EXPECT_EQ(backend->refusedLoads(), QList<QUrl>{pageC});
    EXPECT_EQ(view->url(), pageB);
    ASSERT_TRUE(view->canGoBack());
    view->goBack();
    backend->finishLoad();
    EXPECT_EQ(view->url(), pageA);
    EXPECT_FALSE(view->canGoBack());
    EXPECT_EQ(backend->startedLoads(), (QList<QUrl>{pageA, pageB, pageA}));
}

TEST_F(WebViewRecording, StopEndsTheLoadSilently)
{
    view->loadRequest(pageA);
    view->stopLoading();
    EXPECT_FALSE(view->isLoading());
    EXPECT_EQ(backend->stopCount(), 1);
    backend->finishLoad(); // nothing in flight any more
    EXPECT_EQ(delegate.events, (QStringList{"should http://portal.example/a", "start"}));
}

TEST(WebViewError, MapsNetworkErrorsToNegativeCodes)
{
    struct Case {
        QNetworkReply::NetworkError error;
        int code;
    } cases[] = {
        {QNetworkReply::OperationCanceledError, WebViewError::Cancelled},
        {QNetworkReply::TimeoutError, WebViewError::TimedOut},
        {QNetworkReply::HostNotFoundError, WebViewError::CannotFindHost},
        {QNetworkReply::ConnectionRefusedError, WebViewError::CannotConnectToHost},
        {QNetworkReply::UnknownNetworkError, WebViewError::NotConnectedToInternet},
        {QNetworkReply::ProtocolUnknownError, WebViewError::UnsupportedUrl},
        {QNetworkReply::InternalServerError, WebViewError::Unknown},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(WebViewError::fromNetworkError(c.error), c.code) << c.error;
        EXPECT_LT(WebViewError::fromNetworkError(c.error), 0);
    }
}

class WebViewTextBrowser : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.server.Get("/page", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("<html><body><h1>班级主页</h1><a href=\"/next\">next</a></body></html>",
                            "text/html; charset=utf-8");
        });
        server.server.Get("/missing", [](const httplib::Request &, httplib::Response &res) {
            res.status = 404;
            res.set_content("<p>没有找到</p>", "text/html; charset=utf-8");
        });
        server.start();
        view = std::make_unique<WebView>(QRectF(0, 0, 320, 504));
        view->setDelegate(&delegate);
    }
    QString pageText() const
    {
        auto *browser = qobject_cast<QTextBrowser *>(view->backend()->widget());
        return browser ? browser->toPlainText() : QString();
    }
    bool settled() const
    {
        const QString last = delegate.events.isEmpty() ? QString() : delegate.events.last();
        return last == QLatin1String("finish") || last.startsWith(QLatin1String("fail"));
    }

    WebTestServer server;
    RecordingDelegate delegate;
    std::unique_ptr<WebView> view;
};

TEST_F(WebViewTextBrowser, ShowsAPageAndAnHttpErrorPage)
{
    view->loadRequest(QUrl(server.url("/page")));
    ASSERT_TRUE(testsupport::waitFor([&] { return settled(); }));
    EXPECT_EQ(delegate.events.last(), QStringLiteral("finish"));
    EXPECT_TRUE(pageText().contains(QStringLiteral("班级主页")));

    view->loadRequest(QUrl(server.url("/missing")));
    ASSERT_TRUE(testsupport::waitFor([&] { return delegate.events.size() == 6 && settled(); }));
    EXPECT_EQ(delegate.events.last(), QStringLiteral("finish"));
    EXPECT_TRUE(pageText().contains(QStringLiteral("没有找到")));
    EXPECT_TRUE(view->canGoBack());
}

TEST_F(WebViewTextBrowser, TransportFailuresAndForeignSchemesFail)
{
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const int closedPort = probe.serverPort();
    probe.close();
    struct Case {
        QUrl url;
        int code;
    } cases[] = {
        {QUrl(QStringLiteral("http://127.0.0.1:%1/page").arg(closedPort)), WebViewError::CannotConnectToHost},
        {QUrl(QStringLiteral("file:///etc/hostname")), WebViewError::UnsupportedUrl},
    };
    for (const Case &c : cases) {
        delegate.events.clear();
        view->loadRequest(c.url);
        ASSERT_TRUE(testsupport::waitFor([&] { return settled(); })) << c.url.toString().toStdString();
        EXPECT_EQ(delegate.events.last(), QStringLiteral("fail %1").arg(c.code));
        EXPECT_TRUE(pageText().isEmpty());
    }
}
