/*
 * Checks what a web view tells its delegate, and what it keeps as address and history, with a
 * recording backend in place of an engine. A test asks the view for a load, then plays the page's
 * part through the backend by finishing it, failing it or following a link. The delegate writes
 * each callback down in order, and the tests compare that list.
 */
#include "platform/ui/RecordingWebBackend.h"
#include "platform/ui/WebView.h"
#include "platform/ui/WebViewDelegate.h"
#include "platform/ui/WebViewError.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Records what a screen would hear, as one line per callback.
class RecordingDelegate : public WebViewDelegate {
public:
    QStringList events;
    QList<QUrl> refuse;
    QList<WebViewNavigationType> types;

    // Writes the question down before answering it, so refused addresses appear in the record as
    // well.
    bool webViewShouldStartLoad(WebView &, const QUrl &url, WebViewNavigationType type) override
    {
        events << QStringLiteral("should ") + url.toString();
        types << type;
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
        // Has to be set before the view is made, as the view's backend is looked up right after; a
        // backend of another class would give null and stop the test here.
        WebView::setBackendFactory([] { return new RecordingWebBackend(); });
        view = std::make_unique<WebView>(QRectF(0, 0, 320, 504));
        view->setDelegate(&delegate);
        backend = qobject_cast<RecordingWebBackend *>(view->backend());
        ASSERT_NE(backend, nullptr);
    }
    // Clears the factory again so that it does not carry over into other tests.
    void TearDown() override { WebView::setBackendFactory({}); }

    // Declared before the view, so it is destroyed after it and the pointer the view was given
    // stays good throughout.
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
    // The delegate is asked before a load starts, and each start is closed by one finish or one
    // failure; a timeout arrives as -1001.
    EXPECT_EQ(delegate.events, (QStringList{"should http://portal.example/a", "start", "finish",
                                            "should http://portal.example/b", "start", "fail -1001"}));
    // A failed load still leaves its address as the view's current one.
    EXPECT_EQ(view->url(), pageB);
}

TEST_F(WebViewRecording, ANavigationReplacingALoadCancelsIt)
{
    view->loadRequest(pageA);
    backend->followLink(pageB);
    // The first two events belong to page A. The delegate is asked about B while A is still
    // loading; once it agrees, A fails with -999, and then B starts.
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
    // C never entered the history, so one step back from B leads to A, and nothing lies before
    // that.
    view->goBack();
    backend->finishLoad();
    EXPECT_EQ(view->url(), pageA);
    EXPECT_FALSE(view->canGoBack());
    EXPECT_EQ(backend->startedLoads(), (QList<QUrl>{pageA, pageB, pageA}));
    using Type = WebViewNavigationType;
    // Four questions for three started loads: the refused link was asked about but not started.
    EXPECT_EQ(delegate.types, (QList<Type>{Type::Other, Type::LinkClicked, Type::LinkClicked, Type::BackForward}));
}

TEST_F(WebViewRecording, StopEndsTheLoadSilently)
{
    view->loadRequest(pageA);
    view->stopLoading();
    EXPECT_FALSE(view->isLoading());
    EXPECT_EQ(backend->stopCount(), 1);
    backend->finishLoad(); // nothing in flight any more
    // Unlike a load replaced by another, a stopped one reports no -999, and the late finish adds
    // nothing.
    EXPECT_EQ(delegate.events, (QStringList{"should http://portal.example/a", "start"}));
}
