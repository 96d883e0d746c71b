/*
 * Puts screens that log their own loading, appearing and disappearing into navigation, tab and
 * presentation containers inside a shown window, then checks what each move writes, who is
 * released and where taps and keys land. The screens append to one shared list, which is emptied
 * between steps so that a comparison covers one move at a time. An animated move logs its "will"
 * entries before the call returns and its "did" entries when the slide ends, so a wait stands
 * between the two comparisons; without animation all of them come within the call. Releases are
 * checked after the event loop has had a turn. The geometry rests on a window of 320 by 568.
 */
#include "QtPrinters.h"
#include "RecordingController.h"

#include "support/TestSupport.h"
#include "support/StillTap.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/UiTrace.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <functional>
#include <memory>

using namespace platform;

namespace {

// Gives a test a window that is already key and visible, and a log its screens write to through a
// pointer. The log therefore has to outlive the screens, which shapes both the teardown and the
// order of the fields.
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window is shown before it has a root, so a root set later appears within
        // setRootViewController instead of waiting for the window.
        window = std::make_unique<Window>();
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        window.reset();
        // Lets releases left to the event loop happen now, while the log the screens point to
        // still exists.
        testsupport::spin();
    }
    // The screen gets no parent, so the container that takes it in becomes its owner. A test whose
    // screen is refused or taken out again has to delete it itself.
    RecordingController *screen(const QString &name) { return new RecordingController(name, &log, nullptr); }
    // The window's root: tabs 接送 (screen "a") and 消息 (screen "b").
    TabBarController *showTwoTabs()
    {
        auto *tabs = new TabBarController;
        RecordingController *a = screen("a");
        RecordingController *b = screen("b");
        a->setTabBarItem(new TabBarItem(QStringLiteral("接送"), {}, {}));
        b->setTabBarItem(new TabBarItem(QStringLiteral("消息"), {}, {}));
        // The list order sets the indexes: a is tab 0 and the one selected at first, b is tab 1.
        tabs->setViewControllers({a, b});
        // Only a loads and appears here; b.load is logged when its tab is first chosen. Callers
        // that compare the log drop these first entries with take().
        window->setRootViewController(tabs);
        return tabs;
    }
    // The log since the last call.
    QStringList take()
    {
        QStringList taken = log;
        // Clearing leaves the taken copy as it was, so an entry is compared once and never turns
        // up again in the next comparison.
        log.clear();
        return taken;
    }

    // Declared before the window because fields are destroyed in reverse order: the window would
    // go first even if it were still set.
    QStringList log;
    std::unique_ptr<Window> window;
};

} // namespace

// Setting the root is enough to load and show it, all in one call. Hiding the window then sends
// the root the same pair of disappearing calls as leaving for another screen would.
TEST_F(ScreenTest, RootOfAShownWindowLoadsOnceAndAppears)
{
    RecordingController *root = screen("root");
    window->setRootViewController(root);
    EXPECT_EQ(take(), (QStringList{"root.load", "root.willAppear", "root.didAppear"}));
    EXPECT_EQ(root->view()->frame(), QRectF(0, 0, 320, 568));
    window->setHidden(true);
    EXPECT_EQ(take(), (QStringList{"root.willDisappear", "root.didDisappear"}));
}

// Follows one animated push and one plain pop, since the same four calls are split in time by the
// first and run together by the second.
TEST_F(ScreenTest, PushAndPopRunTheOutgoingWillDisappearBeforeTheIncomingWillAppear)
{
    auto *nav = new NavigationController(screen("a"));
    window->setRootViewController(nav);
    // Drops the entries of a becoming the root, so that the next comparison starts at the push.
    take();
    QPointer<RecordingController> b = screen("b");
    nav->pushViewController(b, true);
    EXPECT_EQ(take(), (QStringList{"a.willDisappear", "b.load", "b.willAppear"}));
    // The "did" pair comes only when the slide ends. Waiting for two entries lets both arrive
    // before they are compared.
    ASSERT_TRUE(testsupport::waitFor([&] { return log.size() == 2; }));
    EXPECT_EQ(take(), (QStringList{"a.didDisappear", "b.didAppear"}));
    EXPECT_EQ(UiTrace::topScreen(), QStringLiteral("RecordingController"));
    EXPECT_EQ(nav->topViewController(), b.data());
    EXPECT_EQ(b->navigationController(), nav);

    // The popped screen is returned still alive, and it is gone only after the spin below. Code
    // that wants to keep using it can't rely on the stack for that.
    EXPECT_EQ(nav->popViewController(false), b.data());
    EXPECT_EQ(take(), (QStringList{"b.willDisappear", "a.willAppear", "b.didDisappear", "a.didAppear"}));
    testsupport::spin();
    EXPECT_TRUE(b.isNull()) << "a popped screen that the stack adopted is released";
}

// Builds a stack of a, b, c, d and cuts it down in two steps, watching the removed screens through
// QPointers that turn null on their release.
TEST_F(ScreenTest, PopToRootAndToAScreenReleaseEverythingAboveIt)
{
    auto *nav = new NavigationController(screen("a"));
    window->setRootViewController(nav);
    QPointer<ViewController> b = screen("b"), c = screen("c"), d = screen("d");
    for (ViewController *s : {b.data(), c.data(), d.data()})
        nav->pushViewController(s, false);
    take();
    // The removed screens are returned in stack order, c before d. Only d, which was showing, and
    // b, which shows next, hear anything; c was covered already and logs nothing.
    EXPECT_EQ(nav->popToViewController(b, false), (QList<ViewController *>{c, d}));
    EXPECT_EQ(take(), (QStringList{"d.willDisappear", "b.willAppear", "d.didDisappear", "b.didAppear"}));
    EXPECT_EQ(nav->popToRootViewController(false).size(), 1);
    EXPECT_EQ(nav->viewControllers().size(), 1);
    testsupport::spin();
    EXPECT_TRUE(b.isNull() && c.isNull() && d.isNull());
    // With the root alone on the stack there is nothing to remove, so the answer is an empty list
    // here and a null screen from the single pop.
    EXPECT_TRUE(nav->popToRootViewController(false).isEmpty());
    EXPECT_EQ(nav->popViewController(false), nullptr) << "the root never pops";
}

// Checks the bar's frame and contents through a push, a tap on the back button and the hiding of
// first the status bar, then the bar itself.
TEST_F(ScreenTest, NavigationBarSitsUnderTheStatusBarAndShowsTheTopScreensItem)
{
    auto *nav = new NavigationController(screen("首页"));
    window->setRootViewController(nav);
    NavigationBar *bar = nav->navigationBar();
    // The bar's 64 are 20 for the status bar and 44 for its own row, which leaves 568 - 64 = 504
    // for the content.
    EXPECT_EQ(bar->frame(), QRectF(0, 0, 320, 64));
    ViewController *root = nav->topViewController();
    EXPECT_EQ(root->view()->frame(), QRectF(0, 0, 320, 504)) << "content starts under the bar";
    EXPECT_EQ(root->view()->mapTo(window.get(), QPoint(0, 0)), QPoint(0, 64));
    EXPECT_EQ(bar->shownTitle(), QStringLiteral("首页"));
    EXPECT_EQ(bar->backButton(), nullptr);

    auto *title = new Label(QRectF(0, 0, 100, 44), QStringLiteral("详情"));
    RecordingController *detail = screen("detail");
    detail->navigationItem()->setTitleView(title);
    bool rightTapped = false;
    // The flag is captured by reference, so the tap further down is seen in this very variable.
    detail->navigationItem()->setRightBarButtonItem(new BarButtonItem(QStringLiteral("完成"), [&] { rightTapped = true; }));
    nav->pushViewController(detail, false);
    EXPECT_EQ(bar->shownTitleView(), title);
    // The bar keeps the title view's size and centres it: (320 - 100) / 2 = 110 across, and 20
    // down to clear the status bar.
    EXPECT_EQ(title->frame(), QRectF(110, 20, 100, 44));
    ASSERT_NE(bar->backButton(), nullptr);
    EXPECT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("完成")));
    EXPECT_TRUE(rightTapped);

    EXPECT_TRUE(testsupport::tapWhenStill([&] { return bar->backButton(); }));
    // The tap only starts the way back, so the stack is given time to shrink to the root before
    // the title is read.
    ASSERT_TRUE(testsupport::waitFor([&] { return nav->viewControllers().size() == 1; }));
    EXPECT_EQ(bar->shownTitle(), QStringLiteral("首页"));

    // Without the status bar's 20 the bar is 44 high and the content grows to 568 - 44 = 524. The
    // setting belongs to the shared application, not to this window, so it is put back afterwards.
    Application::shared().setStatusBarHidden(true);
    EXPECT_EQ(bar->frame().height(), 44);
    EXPECT_EQ(root->view()->frame(), QRectF(0, 0, 320, 524)) << "the content follows the shorter bar";
    Application::shared().setStatusBarHidden(false);
    EXPECT_EQ(bar->frame().height(), 64);
    nav->setNavigationBarHidden(true);
    EXPECT_TRUE(bar->hidden());
    // A hidden bar takes no room: the content gets the window's full 568.
    EXPECT_EQ(root->view()->frame(), QRectF(0, 0, 320, 568));
}

TEST_F(ScreenTest, TabTapsAskTheShouldSelectHookWhileCodeSelectsDirectly)
{
    TabBarController *tabs = showTwoTabs();
    ViewController *a = tabs->viewControllers().value(0);
    ViewController *b = tabs->viewControllers().value(1);
    EXPECT_EQ(tabs->selectedIndex(), 0);
    take();

    // Captured by reference, so one hook first refuses and then allows without being set again.
    bool allow = false;
    QList<ViewController *> asked;
    tabs->setShouldSelect([&](ViewController *c) {
        asked << c;
        return allow;
    });
    // The item's rectangle is in the tab bar's own coordinates, while the simulated touch takes a
    // point in the window.
    const QPointF secondTab = tabs->tabBar()->mapTo(window.get(), tabs->tabBar()->itemRect(1).center().toPoint());
    TouchSimulator::tap(secondTab);
    EXPECT_EQ(asked, (QList<ViewController *>{b}));
    EXPECT_EQ(tabs->selectedIndex(), 0);
    // A refused tap leaves no trace: the hook was asked about b, but b isn't even loaded.
    EXPECT_TRUE(take().isEmpty());

    allow = true;
    TouchSimulator::tap(secondTab);
    EXPECT_EQ(tabs->selectedIndex(), 1);
    EXPECT_EQ(take(), (QStringList{"a.willDisappear", "b.load", "b.willAppear", "a.didDisappear", "b.didAppear"}));

    tabs->setSelectedIndex(0);
    // The two entries come from the two taps; the selection in code added none.
    EXPECT_EQ(asked.size(), 2) << "selection in code does not ask";
    EXPECT_EQ(tabs->selectedViewController(), a);
    // The tab bar takes 49 at the bottom, so the content is 568 - 49 = 519 high.
    EXPECT_EQ(a->view()->frame(), QRectF(0, 0, 320, 568 - 49));
}

// The tab bar's place depends on the whole stack, not on the top screen alone, and the
// navigation's view grows from 519 to 568 and back with it.
TEST_F(ScreenTest, AScreenPushedInATabMayHideTheTabBar)
{
    auto *tabs = new TabBarController;
    auto *nav = new NavigationController(screen("list"));
    tabs->setViewControllers({nav, screen("other")});
    window->setRootViewController(tabs);
    EXPECT_EQ(nav->view()->frame().height(), 568 - 49);
    auto *detail = screen("detail");
    detail->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(detail, false);
    EXPECT_TRUE(tabs->tabBar()->hidden());
    EXPECT_EQ(nav->view()->frame().height(), 568);
    // This screen doesn't ask for the bar to be hidden; the one below it still does, and that is
    // enough while it stays on the stack.
    nav->pushViewController(screen("deeper"), false);
    EXPECT_TRUE(tabs->tabBar()->hidden()) << "screens above it keep the bar away";
    nav->popToRootViewController(false);
    EXPECT_FALSE(tabs->tabBar()->hidden());
    EXPECT_EQ(nav->view()->frame().height(), 568 - 49);
}

// Sets a screen with a parent of its own beside one without, since replacing the tabs must delete
// the second and leave the first alone.
TEST_F(ScreenTest, ReinstallingTabsKeepsScreensTheOwnerHoldsAndReleasesAdoptedOnes)
{
    QObject owner;
    auto *tabs = new TabBarController;
    auto *kept = new RecordingController("kept", &log, &owner);
    QPointer<ViewController> adopted = screen("adopted");
    // The screen to be released comes first and is therefore the selected one, so the next change
    // also has to move the selection to the one that stays.
    tabs->setViewControllers({adopted, kept});
    window->setRootViewController(tabs);
    tabs->setViewControllers({kept});
    testsupport::spin();
    EXPECT_TRUE(adopted.isNull());
    EXPECT_EQ(tabs->selectedViewController(), kept);
    // With no tabs at all, kept belongs to no container. It can be put back because its parent is
    // still the owner, and it becomes tab 0 again.
    tabs->setViewControllers({});
    tabs->setViewControllers({kept});
    EXPECT_EQ(kept->parent(), &owner);
    EXPECT_EQ(tabs->selectedIndex(), 0);
}

TEST_F(ScreenTest, PresentationCoversTheWindowAndDismissalBringsThePresenterBack)
{
    auto *nav = new NavigationController(screen("a"));
    window->setRootViewController(nav);
    take();
    ViewController *a = nav->topViewController();
    QPointer<RecordingController> modal = screen("modal");
    bool presented = false;
    a->presentViewController(modal, true, [&] { presented = true; });
    // The presented screen loads before the presenter hears that it goes, unlike a push, where the
    // load comes after the outgoing screen's willDisappear.
    EXPECT_EQ(take(), (QStringList{"modal.load", "a.willDisappear", "modal.willAppear"}));
    // The completion runs once the slide has ended, and by then both "did" entries are in the log.
    ASSERT_TRUE(testsupport::waitFor([&] { return presented; }));
    EXPECT_EQ(take(), (QStringList{"a.didDisappear", "modal.didAppear"}));
    EXPECT_EQ(a->presentedViewController(), modal.data());
    EXPECT_EQ(modal->presentingViewController(), a);
    // Presented from inside a navigation, the screen still covers the whole window, the navigation
    // bar's 64 included.
    EXPECT_EQ(modal->view()->frame(), QRectF(0, 0, 320, 568));
    EXPECT_EQ(UiTrace::topViewController(), modal.data());

    QPointer<RecordingController> second = screen("second");
    modal->presentViewController(second, false);
    take();
    bool dismissed = false;
    // Asked of a, not of the screen on top. Only second, which is showing, logs its leaving; modal
    // was covered and goes silently. Without animation the completion has run by the time the call
    // returns.
    a->dismissViewController(false, [&] { dismissed = true; });
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(take(), (QStringList{"second.willDisappear", "a.willAppear", "second.didDisappear", "a.didAppear"}))
        << "dismissing the first presented screen takes everything above with it";
    EXPECT_EQ(a->presentedViewController(), nullptr);
    testsupport::spin();
    EXPECT_TRUE(modal.isNull() && second.isNull());
    EXPECT_TRUE(nav->view()->isVisibleOnScreen());
}

// A tab presents a navigation and the navigation's screen presents another over it: taking the
// navigation back takes that one along, which is the screen seen leaving, and the tab is back.
TEST_F(ScreenTest, DismissingAPresentedNavigationTakesAlongWhatItsScreenPresented)
{
    TabBarController *tabs = showTwoTabs();
    ViewController *a = tabs->viewControllers().value(0);
    ViewController *inNav = screen("in nav");
    a->presentViewController(new NavigationController(inNav), false);
    QPointer<RecordingController> over = screen("over");
    inNav->presentViewController(over, false);
    // Drops everything logged while the two layers were put up, so only the dismissal is compared.
    take();
    a->dismissViewController(false);
    EXPECT_EQ(take(), (QStringList{"over.willDisappear", "a.willAppear", "over.didDisappear", "a.didAppear"}));
    EXPECT_EQ(a->presentedViewController(), nullptr);
    // The screen may be released already or still wait for the event loop; either is accepted as
    // long as it isn't seen.
    EXPECT_FALSE(over && over->view()->isVisibleOnScreen());
    EXPECT_TRUE(a->view()->isVisibleOnScreen());
}

// Deletes a pushed screen outright instead of popping it, while a screen it presented covers the
// window.
TEST_F(ScreenTest, AScreenThatGoesWithWhatItPresentedLeavesTheWindowShowingTheRest)
{
    auto *nav = new NavigationController(screen("a"));
    window->setRootViewController(nav);
    QPointer<ViewController> b = screen("b");
    nav->pushViewController(b, false);
    QPointer<ViewController> modal = screen("modal");
    b->presentViewController(modal, false);
    EXPECT_FALSE(nav->view()->isVisibleOnScreen());
    delete b.data();
    // No spin comes before these checks: the presented screen, the covered view and the stack all
    // have to be right as soon as the delete returns.
    EXPECT_TRUE(modal.isNull());
    EXPECT_TRUE(nav->view()->isVisibleOnScreen());
    EXPECT_EQ(nav->viewControllers().size(), 1);
}

// A refused presentation neither runs its completion nor takes the screen over, so the test still
// owns the refused screens and deletes them.
TEST_F(ScreenTest, PresentingTwiceOrFromAScreenOutsideAWindowChangesNothing)
{
    RecordingController *root = screen("root");
    window->setRootViewController(root);
    root->presentViewController(screen("one"), false);
    auto *two = screen("two");
    bool ran = false;
    root->presentViewController(two, false, [&] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_NE(root->presentedViewController(), two);
    delete two;

    // This screen is in no window, so there is nothing its presentation could cover.
    RecordingController loose("loose", &log);
    auto *three = screen("three");
    loose.presentViewController(three, false, [&] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_EQ(loose.presentedViewController(), nullptr);
    delete three;
}

// A tap at a screen while it is presented or dismissed (or at the screen it slides over)
// presses nothing: the finger would hit whatever passes under it. Once the screen stands,
// taps work.
TEST_F(ScreenTest, NothingTakesATapWhileAScreenSlidesUpOrDownUntilItStands)
{
    const struct {
        const char *what;
        bool dismiss;
    } cases[] = {{"presented", false}, {"dismissed", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        window = std::make_unique<Window>();
        window->makeKeyAndVisible();
        int pressed = 0;
        // Both screens get a button at the same place in their views. The base's view starts 64
        // lower, under the navigation bar, so at rest the centres are at 386 and 322 in the
        // window.
        const auto withButton = [&](RecordingController *s) {
            auto *button = new Button(QRectF(110, 300, 100, 44));
            button->setTitle(QStringLiteral("按钮"));
            button->addTarget(Control::Event::TouchUpInside, [&pressed](Control *) { ++pressed; });
            s->view()->addSubview(button);
            return QPointer<Button>(button);
        };
        RecordingController *base = screen("base");
        const QPointer<Button> baseButton = withButton(base);
        auto *nav = new NavigationController(base);
        window->setRootViewController(nav);
        RecordingController *moving = screen("moving");
        const QPointer<Button> movingButton = withButton(moving);
        // For the dismissal case the screen is put up without animation, so the only slide running
        // is the one down.
        base->presentViewController(moving, !c.dismiss);
        if (c.dismiss)
            base->dismissViewController(true);
        QElapsedTimer slide;
        slide.start();
        int taps = 0;
        // Taps are tried at about 0, 100 and 200 ms into the slide, and no longer once nothing is
        // running, as a tap on a standing screen is meant to work.
        for (int at : {0, 100, 200}) {
            testsupport::waitFor([&] { return slide.elapsed() >= at; });
            if (Animation::runningCount() == 0)
                break;
            for (const QPointer<Button> &button : {movingButton, baseButton}) {
                // A button that is already released gives a point outside the window, which the
                // check below skips along with buttons still beyond its edge.
                const QPointF place = button ? TouchSimulator::centerOf(button) : QPointF(-1, -1);
                if (window->bounds().contains(place)) {
                    TouchSimulator::tap(place);
                    ++taps;
                }
            }
        }
        // Without a single tap made, the count of zero presses below would prove nothing.
        EXPECT_GT(taps, 0) << "the slide was over before the first tap";
        EXPECT_EQ(pressed, 0);
        ASSERT_TRUE(testsupport::waitFor([] { return Animation::runningCount() == 0; }));
        testsupport::spin();
        EXPECT_TRUE(testsupport::tapWhenStill([&] { return c.dismiss ? baseButton : movingButton; }));
        EXPECT_EQ(pressed, 1);
        // The buttons' handlers hold a reference to this round's counter, so their window goes
        // before the counter does.
        window.reset();
        testsupport::spin();
    }
}

// A presentation taken back without animation before its slide ended leaves nothing sliding:
// the screen under it takes taps at once, not only when the cut-short slide would have ended.
TEST_F(ScreenTest, APresentationTakenBackMidSlideLeavesTheScreenUnderItTappable)
{
    int pressed = 0;
    RecordingController *base = screen("base");
    auto *button = new Button(QRectF(110, 300, 100, 44));
    button->addTarget(Control::Event::TouchUpInside, [&pressed](Control *) { ++pressed; });
    base->view()->addSubview(button);
    window->setRootViewController(new NavigationController(base));
    base->presentViewController(screen("moving"), true);
    base->dismissViewController(false);
    // If no animation were left, the tap would succeed for the wrong reason: it has to work while
    // the old slide is still running.
    ASSERT_GT(Animation::runningCount(), 0) << "the cut-short slide should still be running";
    EXPECT_TRUE(testsupport::tapWhenStill([&] { return button; }));
    EXPECT_EQ(pressed, 1);
}

// The tabs come back under a leaving screen and a tab is chosen meanwhile: the chosen tab is
// the one that hears it appears (and sets the bar's title there), the tab it replaced hears
// it went, and later choices go on from there.
TEST_F(ScreenTest, ATabChosenWhileTheTabsComeBackIsTheOneThatAppears)
{
    TabBarController *tabs = showTwoTabs();
    ViewController *a = tabs->viewControllers().value(0);
    ViewController *b = tabs->viewControllers().value(1);
    QPointer<RecordingController> modal = screen("modal");
    tabs->presentViewController(modal, false);
    take();

    tabs->dismissViewController(true);
    // The dismissal has only begun, so a has heard that it will appear but not that it did.
    EXPECT_EQ(take(), (QStringList{"modal.willDisappear", "a.willAppear"}));
    tabs->setSelectedIndex(1);
    // The tab left behind hears both halves of going, though it never fully appeared. The chosen
    // one gets only its first half, because the tabs themselves are still on their way back.
    EXPECT_EQ(take(), (QStringList{"a.willDisappear", "b.load", "b.willAppear", "a.didDisappear"}));
    ASSERT_TRUE(testsupport::waitFor([&] { return tabs->presentedViewController() == nullptr; }));
    // The end of the slide completes the appearance of the tab selected by then, which is b, not
    // the one the dismissal started with.
    EXPECT_EQ(take(), (QStringList{"modal.didDisappear", "b.didAppear"}));
    EXPECT_TRUE(b->isAppeared());
    EXPECT_FALSE(a->isAppeared());

    TouchSimulator::tap(tabs->tabBar()->mapTo(window.get(), tabs->tabBar()->itemRect(0).center().toPoint()));
    EXPECT_EQ(tabs->selectedIndex(), 0);
    EXPECT_EQ(take(), (QStringList{"b.willDisappear", "a.willAppear", "b.didDisappear", "a.didAppear"}));
}

namespace {

// Asking for the view loads the screen, so its load entry is in the log before any container has
// it.
TextField *screenTestBox(ViewController *screen)
{
    auto *box = new TextField(QRectF(20, 100, 280, 40));
    screen->view()->addSubview(box);
    return box;
}

// Waits for every running animation, not one slide in particular, and gives false if they don't
// end in time.
bool screenTestStill()
{
    return testsupport::waitFor([] { return Animation::runningCount() == 0; });
}

} // namespace

// A screen with the keyboard that a push or a presentation covers, however deep in containers
// it or its presenter sits, hears that it goes and gives up the keyboard; the keys typed then
// (as the window hands them on, or straight into its box, where Qt's focus may linger) and a
// Tab in the screen over it reach none of its boxes. Uncovered, it hears that it is back and
// its box takes a tap and the typing again.
TEST_F(ScreenTest, ACoveredScreenGivesUpTheKeyboardAndItsBoxTakesNoKeysUntilItIsBack)
{
    using Place = std::function<void(ViewController *boxed)>;
    using Move = std::function<void(ViewController *boxed, ViewController *over)>;
    // The moves come in pairs, and a case has to use the uncover that matches its cover: a pushed
    // screen is popped, a presented one dismissed through its presenter.
    const Move pushOver = [](ViewController *boxed, ViewController *over) { boxed->navigationController()->pushViewController(over, true); };
    const Move popBack = [](ViewController *boxed, ViewController *) { boxed->navigationController()->popViewController(true); };
    const Move presentOver = [](ViewController *boxed, ViewController *over) { boxed->presentViewController(over, true); };
    const Move dismissOver = [](ViewController *boxed, ViewController *) { boxed->dismissViewController(true); };
    const Place asATab = [this](ViewController *boxed) {
        auto *tabs = new TabBarController;
        tabs->setViewControllers({boxed, screen("other tab")});
        window->setRootViewController(tabs);
    };
    // The tabs are put in the window first, since a screen outside a window can't present.
    const Place presentedByATab = [this](ViewController *boxed) {
        TabBarController *tabs = showTwoTabs();
        tabs->viewControllers().value(0)->presentViewController(boxed, false);
    };
    const struct {
        const char *what;
        Place place;
        Move cover, uncover;
    } cases[] = {
        {"pushed over in its navigation",
         [this](ViewController *boxed) { window->setRootViewController(new NavigationController(boxed)); },
         pushOver, popBack},
        {"presented over the window's root", [this](ViewController *boxed) { window->setRootViewController(boxed); },
         presentOver, dismissOver},
        {"presented from a tab", asATab, presentOver, dismissOver},
        {"presented from a navigation's screen in a tab",
         [asATab](ViewController *boxed) { asATab(new NavigationController(boxed)); },
         presentOver, dismissOver},
        {"presented over a screen a tab presented", presentedByATab, presentOver, dismissOver},
        {"presented over a navigation a tab presented",
         [presentedByATab](ViewController *boxed) { presentedByATab(new NavigationController(boxed)); },
         presentOver, dismissOver},
        {"pushed over in a navigation a tab presented",
         [presentedByATab](ViewController *boxed) { presentedByATab(new NavigationController(boxed)); },
         pushOver, popBack},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each road in a window of its own: nothing of the last one lies over it.
        window = std::make_unique<Window>();
        window->makeKeyAndVisible();
        QWidget *display = Screen::main().display();
        // Qt gives keyboard focus only within the active window, so the typing below has to wait
        // for that.
        testsupport::waitFor([display] { return display->isActiveWindow(); });
        RecordingController *boxed = screen("boxed");
        TextField *box = screenTestBox(boxed);
        c.place(boxed);
        ASSERT_TRUE(screenTestStill());
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return box; }));
        ASSERT_EQ(Keyboard::shared().firstResponder(), box);
        testsupport::pressKeys(QStringLiteral("12"));
        ASSERT_EQ(box->text(), QStringLiteral("12"));

        RecordingController *over = screen("over");
        TextField *overBox = screenTestBox(over);
        // Drops the entries from placing the screen as well as the load of over, caused by adding
        // its box.
        take();
        c.cover(boxed, over);
        // Typed while the slide may still be running: the keyboard has to be given up when the
        // cover starts, not when it stands.
        testsupport::pressKeys(QStringLiteral("3"));
        ASSERT_TRUE(screenTestStill());
        // Checked by content instead of as an exact list, because the other entries differ with
        // the containers around the screen.
        const QStringList covering = take();
        EXPECT_TRUE(covering.contains("boxed.willDisappear") && covering.contains("boxed.didDisappear")) << covering.join(' ').toStdString();
        EXPECT_FALSE(box->isFirstResponder());
        EXPECT_EQ(Keyboard::shared().firstResponder(), nullptr);
        EXPECT_FALSE(Keyboard::shared().isVisible());
        EXPECT_FALSE(box->editor()->hasFocus());
        // Tries several ways in: keys through the window, Return, key events sent straight to the
        // inner editor, and the typing helper. The box must still hold "12" after all of them.
        testsupport::pressKeys(QStringLiteral("4"));
        testsupport::pressKey(Qt::Key_Return);
        QTest::keyClicks(box->editor(), QStringLiteral("5"));
        testsupport::typeText(box, QStringLiteral("6"));
        EXPECT_FALSE(box->isFirstResponder());
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return overBox; }));
        testsupport::pressKey(Qt::Key_Tab);
        EXPECT_EQ(Keyboard::shared().firstResponder(), overBox) << "a Tab stays among the boxes in front";
        EXPECT_EQ(box->text(), QStringLiteral("12"));

        c.uncover(boxed, over);
        ASSERT_TRUE(screenTestStill());
        const QStringList back = take();
        EXPECT_TRUE(back.contains("boxed.willAppear") && back.contains("boxed.didAppear")) << back.join(' ').toStdString();
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return box; }));
        testsupport::pressKeys(QStringLiteral("7"));
        // The old "12" and the new 7 make "127", so none of the 3, 4, 5 or 6 typed meanwhile was
        // kept back and delivered late.
        EXPECT_EQ(box->text(), QStringLiteral("127"));
        // The keyboard is shared by all windows, so it is let go before the next case replaces
        // this one.
        window->endEditing();
    }
}

TEST_F(ScreenTest, ChildContainmentTracksParentsAndLayoutsLoadFromTheRegistry)
{
    RecordingController parent("parent", &log);
    auto *child = screen("child");
    parent.addChildViewController(child);
    EXPECT_EQ(child->parentViewController(), &parent);
    EXPECT_EQ(parent.childViewControllers(), (QList<ViewController *>{child}));
    // Out of its parent the child has no container to release it, hence the delete at the end.
    child->removeFromParentViewController();
    EXPECT_EQ(child->parentViewController(), nullptr);
    EXPECT_TRUE(parent.childViewControllers().isEmpty());

    QObject *builtFor = nullptr;
    LayoutRegistry::shared().add(QStringLiteral("DemoScreen-ip5"), [&](QObject *owner) {
        builtFor = owner;
        auto *view = new View(QRectF(0, 0, 320, 568));
        // The tag marks the view as coming from this layout, so the check below can tell which of
        // the two was built.
        view->setTag(568);
        return view;
    });
    LayoutRegistry::shared().add(QStringLiteral("DemoScreen"), [](QObject *) { return new View(QRectF(0, 0, 320, 480)); });
    struct Case {
        QSize mode;
        QString expected;
    };
    // Only the 640 by 1136 mode picks the name with the suffix; 640 by 960 and an unset size both
    // fall back to the plain one.
    const Case cases[] = {{QSize(640, 1136), "DemoScreen-ip5"}, {QSize(640, 960), "DemoScreen"}, {QSize(), "DemoScreen"}};
    for (const Case &c : cases) {
        Screen::main().setCurrentModeSize(c.mode);
        EXPECT_EQ(LayoutRegistry::nameForScreen(QStringLiteral("DemoScreen")), c.expected);
    }
    // The loop ended with an unset size, so the tall mode is set again for the suffixed layout to
    // be chosen.
    Screen::main().setCurrentModeSize(QSize(640, 1136));
    LayoutRegistry::shared().clearLoadedNames();
    ViewController fromLayout(LayoutRegistry::nameForScreen(QStringLiteral("DemoScreen")));
    // Asking for the view is what runs the registered builder, so this has to come before the
    // checks of its owner and of the loaded names.
    EXPECT_EQ(fromLayout.view()->tag(), 568);
    EXPECT_EQ(builtFor, &fromLayout);
    EXPECT_EQ(LayoutRegistry::shared().loadedNames(), (QStringList{"DemoScreen-ip5"}));
    delete child;
}
