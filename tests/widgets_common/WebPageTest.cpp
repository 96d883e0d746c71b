/*
 * Checks a web page screen whose engine is replaced by a recording backend, so that the test
 * itself decides when a load finishes, fails or gives way to another. The fixture pushes the
 * screen over a home screen, and the tests compare the addresses asked for, the HUD and mask shown
 * during a load, and the screen on top of the stack. Backend factory, animation speed, HUD and
 * trace are shared by the whole process, so SetUp() prepares them before a screen exists and
 * TearDown() puts the first two back.
 */
#include "widgets/QXWebViewController.h"

#include "core/Palette.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/RecordingWebBackend.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/UiTrace.h"
#include "platform/ui/WebViewError.h"
#include "platform/ui/Window.h"

#include "support/TestSupport.h"
#include "support/StillTap.h"

#include <gtest/gtest.h>

#include <memory>

using namespace platform;

namespace {

const QUrl pageA(QStringLiteral("http://portal.example/a"));
const QUrl pageB(QStringLiteral("http://portal.example/b"));
const QString pushTap = QStringLiteral("NotificationTouchAPNStatusBar");

class WebPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Animation::setSpeedFactor(0);
        // errorsShown() counts trace entries, so those of an earlier test have to go first.
        UiTrace::shared().clear();
        // Has to come before a web view is made: backend() casts to RecordingWebBackend and would
        // give null for a view with another backend.
        WebView::setBackendFactory([] { return new RecordingWebBackend(); });
        home = new ViewController();
        navigation = new NavigationController(home);
        window = std::make_unique<Window>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        ProgressHUD::dismiss();
        window.reset();
        WebView::setBackendFactory({});
        // Lets deletions queued by the teardown run before the animation speed goes back to 1.
        testsupport::spin();
        Animation::setSpeedFactor(1);
    }
    // Returns with the load started but not finished, because the recording backend ends a load
    // when the test tells it to. Tests that need a settled page call finishLoad() themselves.
    QXWebViewController *open(const QUrl &url = pageA)
    {
        auto *screen = new QXWebViewController();
        // Title and address are set before the push, since the load starts as the screen comes up.
        screen->setPageTitle(QStringLiteral("学校主页"));
        screen->setUrl(url);
        navigation->pushViewController(screen, false);
        testsupport::spin();
        page = screen;
        return screen;
    }
    // Asks the page anew each time. After a push tap the page has no web view, so this must not be
    // called then.
    RecordingWebBackend *backend() const { return qobject_cast<RecordingWebBackend *>(page->webView()->backend()); }
    Button *backButton() const
    {
        return static_cast<Button *>(page->navigationItem()->leftBarButtonItem()->customView());
    }
    int errorsShown() const { return UiTrace::shared().entries(QStringLiteral("hud.error")).size(); }

    std::unique_ptr<Window> window;
    ViewController *home = nullptr;
    NavigationController *navigation = nullptr;
    // Set by open(), or by a test that pushes its own screen. The helpers above use it unchecked,
    // so one of the two has to come first.
    QPointer<QXWebViewController> page;
};

} // namespace

TEST_F(WebPageTest, LoadsItsAddressUnderItsTitleWithTheHudAndAMaskOverThePageOnly)
{
    open();
    auto *title = qobject_cast<Label *>(page->navigationItem()->titleView());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("学校主页"));
    EXPECT_EQ(page->view()->backgroundColor(), QColor(243, 243, 243));
    EXPECT_EQ(backend()->startedLoads(), QList<QUrl>{pageA});
    EXPECT_TRUE(ProgressHUD::isVisible());
    EXPECT_EQ(ProgressHUD::status(), QXWebViewController::kLoadingText);
    ASSERT_NE(page->loadingMask(), nullptr);
    EXPECT_TRUE(page->loadingMask()->isVisibleOnScreen());
    // The mask covers just the web view and lies outside the navigation bar, which leaves the back
    // button free during a load.
    EXPECT_EQ(page->loadingMask()->frame(), page->webView()->frame());
    EXPECT_FALSE(page->loadingMask()->isDescendantOf(navigation->navigationBar()));

    backend()->finishLoad();
    EXPECT_FALSE(ProgressHUD::isVisible());
    // The mask is taken away altogether at the end of a load, not merely hidden, so its getter
    // gives null.
    EXPECT_EQ(page->loadingMask(), nullptr);
}

// All six failures remove the mask, but only the three network errors bring up the failure text.
// Cancelled, 0 and 404 end quietly with the HUD gone.
TEST_F(WebPageTest, OnlyRealLoadingFailuresShowTheFailureText)
{
    struct Case {
        int code;
        bool shown;
    } cases[] = {
        {WebViewError::TimedOut, true},
        {WebViewError::NotConnectedToInternet, true},
        {WebViewError::CannotFindHost, true},
        {WebViewError::Cancelled, false},
        {0, false},
        {404, false},
    };
    open();
    for (const Case &c : cases) {
        // The trace is cleared and a new load started for each code, so the count is 1 or 0 and
        // not a running total.
        UiTrace::shared().clear();
        page->webView()->loadRequest(pageA);
        backend()->failLoad(c.code);
        EXPECT_EQ(page->loadingMask(), nullptr) << c.code;
        EXPECT_EQ(errorsShown(), c.shown ? 1 : 0) << c.code;
        if (c.shown)
            EXPECT_EQ(UiTrace::shared().last(QStringLiteral("hud.error")).text, QXWebViewController::kFailureText);
        else
            EXPECT_FALSE(ProgressHUD::isVisible()) << c.code;
    }
}

TEST_F(WebPageTest, ALoadReplacedByAnotherShowsNoErrorAndTheHudFollowsTheNewOne)
{
    open();
    // The link is followed while the first page is still loading. The HUD and the mask have to
    // outlast that broken-off load, and a single finishLoad() then ends them.
    backend()->followLink(pageB);
    EXPECT_EQ(errorsShown(), 0);
    EXPECT_TRUE(ProgressHUD::isVisible());
    EXPECT_NE(page->loadingMask(), nullptr);
    backend()->finishLoad();
    EXPECT_FALSE(ProgressHUD::isVisible());
    EXPECT_EQ(errorsShown(), 0);
}

// With two pages visited, the first tap takes the web view from the second page to the first and
// keeps the screen. The next tap finds no earlier page and leaves for the home screen.
TEST_F(WebPageTest, TheBackButtonWalksBackThroughThePagesBeforeLeaving)
{
    open();
    backend()->finishLoad();
    backend()->followLink(pageB);
    backend()->finishLoad();
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return backButton(); }));
    EXPECT_EQ(page->webView()->url(), pageA);
    // Going back is a load too; it is finished here so that the second tap meets a settled page.
    backend()->finishLoad();
    EXPECT_EQ(navigation->topViewController(), page.data());
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return backButton(); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return navigation->topViewController() == home; }));
}

// The load is left unfinished on purpose. The HUD is not part of the screen, so leaving has to
// take it down as well.
TEST_F(WebPageTest, TheBackButtonStillWorksWhileAPageLoads)
{
    open();
    ASSERT_TRUE(ProgressHUD::isVisible());
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return backButton(); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return navigation->topViewController() == home; }));
    EXPECT_FALSE(ProgressHUD::isVisible());
}

TEST_F(WebPageTest, APushTapStopsAndRemovesThePage)
{
    open();
    // Both are fetched before the post, because the page gives up its web view during it and
    // cannot be asked afterwards.
    QPointer<WebView> web = page->webView();
    QPointer<RecordingWebBackend> recorder = backend();
    NotificationCenter::defaultCenter().post(pushTap);
    EXPECT_EQ(page->webView(), nullptr);
    // The page drops the view at once, but the view is destroyed only later. The recorder can
    // therefore still be read here, and `web` turns null after the spin.
    ASSERT_FALSE(recorder.isNull());
    EXPECT_EQ(recorder->stopCount(), 1);
    // The blank address comes last, after the one stop. Breaking off the running load this way
    // must not show an error.
    EXPECT_EQ(recorder->startedLoads().last(), QUrl(QStringLiteral("about:blank")));
    EXPECT_FALSE(ProgressHUD::isVisible());
    EXPECT_EQ(errorsShown(), 0);
    testsupport::spin();
    EXPECT_TRUE(web.isNull());
    // The back button still leaves the emptied screen.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return backButton(); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return navigation->topViewController() == home; }));
}

// The same notification is posted twice. Under another screen the page keeps its web view; once it
// is on top again it reacts and drops the view.
TEST_F(WebPageTest, AScreenCoveredByAnotherIgnoresPushTaps)
{
    open();
    backend()->finishLoad();
    navigation->pushViewController(new ViewController(), false);
    testsupport::spin();
    NotificationCenter::defaultCenter().post(pushTap);
    EXPECT_NE(page->webView(), nullptr);
    navigation->popViewController(false);
    testsupport::spin();
    NotificationCenter::defaultCenter().post(pushTap);
    EXPECT_EQ(page->webView(), nullptr);
}

// Goes without open(), as the constructor takes title and address. The load has started by the
// time the push returns, with no spin needed, and `page` is set by hand because backend() reads
// it.
TEST_F(WebPageTest, MadeWithTitleAndAddress)
{
    auto *screen = new QXWebViewController(QStringLiteral("摄像头"), pageB);
    navigation->pushViewController(screen, false);
    page = screen;
    EXPECT_EQ(backend()->startedLoads(), QList<QUrl>{pageB});
    EXPECT_EQ(screen->pageTitle(), QStringLiteral("摄像头"));
}

// The screen while its page loads (the page itself is drawn by the engine, whose pictures
// are taken in the app).
TEST_F(WebPageTest, Screenshot)
{
    // The bar as the app's navigation shows it.
    navigation->navigationBar()->setBackgroundImage(Image::named(Palette::navigationBarImage()));
    // The load is not finished, so the HUD and the mask are in the picture.
    open(pageA);
    EXPECT_TRUE(ProgressHUD::isVisible());
    testsupport::spin(std::chrono::milliseconds(50));
    Screenshot::saveIfRequested(Screenshot::grabScreen(), QStringLiteral("wid-web-page"));
}
