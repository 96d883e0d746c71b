/*
 * Puts real screens into a key window, drives them through loading, navigation, presentation and
 * hiding, and checks what that does to the status bar, the page-view log and the controller tree.
 * The fixture resets the state shared by the whole process before each test, because the log and
 * the status bar outlive the window that changed them. The tests after the fixture ones call view
 * and image helpers on free-standing objects and need no window.
 */
#include "support/TestSupport.h"

#include "core/AccountFormKit.h"
#include "core/Palette.h"
#include "core/UniversalViewController.h"
#include "core/foundation/BwkUIKit.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <QPointer>

#include <memory>

using namespace platform;

namespace {

// Test bodies create controllers with new, hand them to the window or to a presenting screen, and
// do not delete them.
class BaseScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log is cleared before the window exists, so it holds only events caused by the
        // screens of the current test.
        Analytics::shared().reset();
        Application::shared().setStatusBarHidden(false);
        window = std::make_unique<Window>();
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // The window is destroyed before spin(), so work deferred by its teardown can still run
        // here instead of in the next test. The status bar is restored last, after anything that
        // teardown might do to it.
        window.reset();
        testsupport::spin();
        Application::shared().setStatusBarHidden(false);
    }
    QList<Analytics::Event::Kind> analyticsKinds() const
    {
        // Returns the event kinds in the order they were logged and checks the page name of each
        // on the way. The check is an EXPECT because a fatal ASSERT cannot be used in a function
        // that returns a value.
        QList<Analytics::Event::Kind> kinds;
        for (const Analytics::Event &e : Analytics::shared().events()) {
            EXPECT_EQ(e.page, QStringLiteral("PageOne"));
            kinds << e.kind;
        }
        return kinds;
    }
    // Held by pointer so that SetUp can create it after the resets and TearDown can destroy it
    // before spinning.
    std::unique_ptr<Window> window;
};

} // namespace

TEST_F(BaseScreenTest, LoadingShowsTheStatusBarAndTheAppBackground)
{
    // SetUp leaves the bar visible, so it has to be hidden first; otherwise the check below would
    // pass even if loading did nothing.
    Application::shared().setStatusBarHidden(true);
    auto *screen = new UniversalViewController;
    window->setRootViewController(new NavigationController(screen));
    EXPECT_FALSE(Application::shared().isStatusBarHidden());
    EXPECT_EQ(screen->view()->backgroundColor(), QColor(236, 246, 245));
}

TEST_F(BaseScreenTest, TitleLabelIsACentredWhiteBoldLabelInTheBar)
{
    const auto expectTitle = [](Label *label, const QString &text, int pixelSize) {
        // A failed ASSERT leaves only this lambda, not the test that called it. That is why the
        // caller tests the label for null again before using it.
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), text);
        EXPECT_EQ(label->frame().size(), QSizeF(100, 49));
        EXPECT_EQ(label->textColor(), QColor(Qt::white));
        EXPECT_TRUE(label->font().bold());
        EXPECT_EQ(label->font().pixelSize(), pixelSize);
        EXPECT_EQ(label->textAlignment(), Qt::AlignHCenter);
        // Only the alpha is compared, so a transparent background passes whatever its colour
        // components are.
        EXPECT_EQ(label->backgroundColor().alpha(), 0);
    };
    auto *screen = new UniversalViewController;
    auto *nav = new NavigationController(screen);
    window->setRootViewController(nav);
    nav->navigationBar()->setBackgroundImage(Image::named(Palette::navigationBarImage()));
    screen->initNavigationItem(QStringLiteral("班级通知"));
    // The cast gives null both for a missing title view and for one that is not a Label, and
    // expectTitle reports either.
    auto *label = qobject_cast<Label *>(screen->navigationItem()->titleView());
    expectTitle(label, QStringLiteral("班级通知"), 18);
    EXPECT_TRUE(label && label->isVisibleOnScreen());
    Screenshot::saveIfRequested(Screenshot::grabScreen(), QStringLiteral("app_base_title"));

    // The account screens' titles are the same label in a size of their own.
    std::unique_ptr<Label> account(AccountFormKit::titleLabel(QStringLiteral("找回密码"), 20));
    expectTitle(account.get(), QStringLiteral("找回密码"), 20);
}

TEST_F(BaseScreenTest, EachAppearanceBeginsAPageViewAndEachDisappearanceEndsIt)
{
    auto *first = new UniversalViewController;
    auto *nav = new NavigationController(first);
    window->setRootViewController(nav);
    using Kind = Analytics::Event::Kind;
    EXPECT_EQ(analyticsKinds(), (QList<Kind>{Kind::PageBegin}));
    nav->pushViewController(new UniversalViewController, false);
    // The end of the covered screen is logged before the begin of the new one. Both screens are of
    // the same class and share one page name, so the log tells them apart by order alone.
    EXPECT_EQ(analyticsKinds(), (QList<Kind>{Kind::PageBegin, Kind::PageEnd, Kind::PageBegin}));
    nav->popViewController(false);
    // The pop ends the second screen's view and begins another for the first: three begins less
    // two ends leaves 1 open.
    EXPECT_EQ(Analytics::shared().openViews(QStringLiteral("PageOne")), 1);
    // Hiding the window counts as a disappearance although the controller stays in place, so the
    // last open view is closed.
    window->setHidden(true);
    EXPECT_EQ(Analytics::shared().openViews(QStringLiteral("PageOne")), 0);
}

TEST_F(BaseScreenTest, PresentAndDismissSetTheStatusBarWhenDone)
{
    auto *root = new UniversalViewController;
    window->setRootViewController(root);
    auto *player = new ViewController;
    BwkUIKit::presentViewController(root, player, false, true);
    EXPECT_EQ(root->presentedViewController(), player);
    EXPECT_TRUE(Application::shared().isStatusBarHidden());

    // The call goes to the presenting screen, not to the presented one. The bar is already hidden,
    // so the check below shows that a dismissal passed true does not bring it back.
    BwkUIKit::dismissViewController(root, false, true);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_TRUE(Application::shared().isStatusBarHidden());

    // A plain dismissal brings the status bar back in the default style.
    auto *web = new ViewController;
    BwkUIKit::presentViewController(root, web, false, true);
    // The style is moved away from the default so that its return after the dismissal can be seen.
    Application::shared().setStatusBarStyle(StatusBarStyle::LightContent);
    BwkUIKit::dismissMe(web);
    // dismissMe takes the presented screen itself and may finish later, so the test waits. The
    // wait is fatal on failure because the status bar checks mean nothing until the dismissal is
    // done.
    ASSERT_TRUE(testsupport::waitFor([&] { return !root->presentedViewController(); }));
    EXPECT_FALSE(Application::shared().isStatusBarHidden());
    EXPECT_EQ(Application::shared().statusBarStyle(), StatusBarStyle::Default);
}

TEST_F(BaseScreenTest, DismissAllDismissesInnermostFirstAndAnswersWhetherAnythingWasPresented)
{
    auto *root = new UniversalViewController;
    window->setRootViewController(root);
    EXPECT_FALSE(BwkUIKit::dismissAllViewController(root));

    // A QPointer turns null when its object is destroyed, so a and b can still be tested after the
    // dismissal has deleted the screens.
    QPointer<ViewController> a = new ViewController;
    QPointer<ViewController> b = new ViewController;
    root->presentViewController(a, false);
    a->presentViewController(b, false);
    // Watch the order: B leaves A before A leaves the root.
    QStringList order;
    QObject::connect(b.data(), &QObject::destroyed, [&] { order << "b"; });
    QObject::connect(a.data(), &QObject::destroyed, [&] { order << "a"; });
    bool bGoneWhenADismissed = false;
    // Slots run in the order they were connected, so "a" is already in the list here; "b" is there
    // only if b was destroyed earlier.
    QObject::connect(a.data(), &QObject::destroyed, [&] { bGoneWhenADismissed = order.contains("b") || b.isNull(); });

    EXPECT_TRUE(BwkUIKit::dismissAllViewController(root));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    // The screen may be deleted at once or only in the spin below, so a is tested before it is
    // used, and both timings pass.
    EXPECT_EQ(a ? a->presentedViewController() : nullptr, nullptr);
    testsupport::spin();
    EXPECT_TRUE(a.isNull() && b.isNull());
    EXPECT_TRUE(bGoneWhenADismissed);
    EXPECT_TRUE(root->view()->isVisibleOnScreen());
}

TEST_F(BaseScreenTest, SubViewControllersCollectsNavigationChildrenAndPresentedScreens)
{
    auto *first = new UniversalViewController;
    auto *second = new UniversalViewController;
    auto *nav = new NavigationController(first);
    nav->pushViewController(second, false);
    window->setRootViewController(nav);
    auto *presented = new ViewController;
    second->presentViewController(presented, false);

    // The presented screen hangs off second, not off nav, so finding it takes a descent through
    // the children. The controller asked about is not part of its own result, and the set makes
    // the order irrelevant.
    EXPECT_EQ(BwkUIKit::subViewControllers(nav), (QSet<ViewController *>{first, second, presented}));
    EXPECT_EQ(BwkUIKit::subViewControllers(second), (QSet<ViewController *>{presented}));
    EXPECT_TRUE(BwkUIKit::subViewControllers(presented).isEmpty());
}

TEST(BwkUIKitFlags, AutoExitIsYesUntilSet)
{
    ViewController screen;
    EXPECT_TRUE(BwkUIKit::canAutoExit(&screen));
    BwkUIKit::setAutoExit(&screen, false);
    EXPECT_FALSE(BwkUIKit::canAutoExit(&screen));
    // Setting it back to true shows that the stored value is read, not merely the fact that
    // something was stored.
    BwkUIKit::setAutoExit(&screen, true);
    EXPECT_TRUE(BwkUIKit::canAutoExit(&screen));
}

TEST(BwkUIKitViews, GetAllViewsIsDepthFirstAndTheHeadStyleIsRoundWithAWhiteBorder)
{
    View root;
    auto *a = new View;
    auto *a1 = new View;
    auto *b = new View;
    root.addSubview(a);
    a->addSubview(a1);
    root.addSubview(b);
    // A breadth-first walk would give a, b, a1. The starting view is left out, which is why a leaf
    // yields an empty list.
    EXPECT_EQ(BwkUIKit::getAllViews(&root), (QList<View *>{a, a1, b}));
    EXPECT_TRUE(BwkUIKit::getAllViews(b).isEmpty());

    // The radius comes out as 5 for an argument of 42, so the argument is not used as the radius
    // directly.
    BwkUIKit::styleImgeIconRoundView(a, 42);
    EXPECT_EQ(a->cornerRadius(), 5);
    EXPECT_TRUE(a->clipsToBounds());
    EXPECT_EQ(a->borderWidth(), 1);
    EXPECT_EQ(a->borderColor(), QColor(Qt::white));
}

TEST(BwkUIKitOrientation, EveryOrientationComesOutUprightAtTheSamePointSize)
{
    // A 4 x 2 bitmap with a red marker at its top-left pixel; where the marker lands in the
    // upright copy tells how it was turned.
    QImage raw(4, 2, QImage::Format_RGB32);
    raw.fill(Qt::white);
    raw.setPixel(0, 0, qRgb(255, 0, 0));
    using O = Image::Orientation;
    struct Case {
        O orientation;
        QSize size;
        QPoint marker;
    };
    // The marker starts at (0, 0) in a 4 x 2 bitmap. Right sends (x, y) to (1 - y, x), so it lands
    // at (1, 0) and the size becomes 2 x 4; Down sends it to (3 - x, 1 - y), which is (3, 1).
    // Within one result size no two cases share a corner, so size and marker together identify the
    // turn.
    const Case cases[] = {
        {O::Down, {4, 2}, {3, 1}},         {O::DownMirrored, {4, 2}, {0, 1}},
        {O::Left, {2, 4}, {0, 3}},         {O::LeftMirrored, {2, 4}, {0, 0}},
        {O::Right, {2, 4}, {1, 0}},        {O::RightMirrored, {2, 4}, {1, 3}},
        {O::UpMirrored, {4, 2}, {3, 0}},
    };
    for (const Case &c : cases) {
        const Image fixed = BwkUIKit::fixOrientation(Image(raw, 1.0, c.orientation));
        EXPECT_EQ(fixed.orientation(), O::Up) << int(c.orientation);
        EXPECT_EQ(fixed.bitmap().size(), c.size) << int(c.orientation);
        // The mask drops the alpha byte, so only red, green and blue are compared.
        EXPECT_EQ(fixed.bitmap().pixel(c.marker) & 0xffffff, 0xff0000u) << int(c.orientation);
        EXPECT_EQ(fixed.bitmap().format(), raw.format());
    }
    const Image up(raw, 1.0, O::Up);
    // Copies of a QImage share one cache key until one of them is modified, so equal keys prove
    // that no new bitmap was made.
    EXPECT_EQ(BwkUIKit::fixOrientation(up).bitmap().cacheKey(), raw.cacheKey()) << "upright comes back unchanged";
}

TEST(BwkUIKitOrientation, ACameraPictureTurnedRightBecomesPortraitOfTheSameSize)
{
    QImage raw(400, 300, QImage::Format_RGB32); // 4000 x 3000 scaled down for the test
    raw.fill(Qt::white);
    for (int x = 0; x < 40; ++x)
        raw.setPixel(x, 0, qRgb(0, 0, 255)); // a blue stroke along the top edge
    // This turn sends (x, y) to (299 - y, x), so the stroke pixel (20, 0) ends up at (299, 20).
    const Image fixed = BwkUIKit::fixOrientation(Image(raw, 1.0, Image::Orientation::Right));
    EXPECT_EQ(fixed.size(), QSizeF(300, 400));
    // The top edge now runs down the right side.
    EXPECT_EQ(fixed.bitmap().pixel(299, 20) & 0xffffff, 0x0000ffu);
    // This pixel was part of the stroke before the turn, so white here rules out a picture that
    // only changed its size.
    EXPECT_EQ(fixed.bitmap().pixel(20, 0) & 0xffffff, 0xffffffu);
}
