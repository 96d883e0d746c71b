/*
 * Tests the shared Application object: its lifecycle steps, window stacking, status bar, ignored
 * touches, network indicator, opening of URLs and watch over the clock. State lives in singletons
 * and carries over from one test to the next, so tests first bring the application to a known
 * state or undo what they changed, and a delegate on the stack is detached before it goes. The
 * clock tests swap in a FakeClock whose wall time and zone can be changed apart from its monotonic
 * count, then run the event loop and count the notifications posted.
 */
#include "QtPrinters.h"

#include "support/TestSupport.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UrlOpener.h"
#include "platform/net/NetworkActivityIndicator.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/UiTrace.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimeZone>

#include <memory>

using namespace platform;

namespace {

// Writes one word per lifecycle call, so a test can compare a whole sequence with a list.
class LoggingDelegate : public ApplicationDelegate {
public:
    QStringList log;
    bool didFinishLaunching(const QVariantMap &) override { log << "launch"; return true; }
    void willResignActive() override { log << "resign"; }
    void didEnterBackground() override { log << "background"; }
    void willEnterForeground() override { log << "foreground"; }
    void didBecomeActive() override { log << "active"; }
};

} // namespace

TEST(Application, LifecycleStepsReachTheDelegateAndObserversInAConsistentOrder)
{
    Application &app = Application::shared();
    LoggingDelegate delegate;
    app.setDelegate(&delegate);
    QObject observer;
    QStringList posted;
    // The empty name subscribes to notifications of any name; the prefix check then drops those
    // that don't come from the application's lifecycle.
    NotificationCenter::defaultCenter().addObserver(&observer, {}, [&](const Notification &n) {
        if (n.name.startsWith(QStringLiteral("Application")))
            posted << n.name;
    });

    // Launching goes straight on to active, so a single call yields both "launch" and "active".
    app.finishLaunching();
    EXPECT_EQ(app.state(), ApplicationState::Active);
    app.enterBackground(); // passes through inactive
    EXPECT_EQ(app.state(), ApplicationState::Background);
    app.becomeActive(); // passes through the foreground step
    EXPECT_EQ(delegate.log, (QStringList{"launch", "active", "resign", "background", "foreground", "active"}));
    EXPECT_EQ(posted, (QStringList{Application::DidFinishLaunchingNotification, Application::DidBecomeActiveNotification,
                                   Application::WillResignActiveNotification, Application::DidEnterBackgroundNotification,
                                   Application::WillEnterForegroundNotification, Application::DidBecomeActiveNotification}));
    // From here the application is already active, so both calls below have nothing to change and
    // must stay silent.
    delegate.log.clear();
    app.becomeActive();
    app.enterForeground();
    EXPECT_TRUE(delegate.log.isEmpty()) << "steps that change nothing are not reported";
    // The delegate is a local object, so the shared application must drop it before the test
    // returns.
    app.setDelegate(nullptr);

    app.setApplicationIconBadgeNumber(5);
    EXPECT_EQ(app.applicationIconBadgeNumber(), 5);
    // A negative badge number is stored as 0.
    app.setApplicationIconBadgeNumber(-2);
    EXPECT_EQ(app.applicationIconBadgeNumber(), 0);
}

TEST(Application, DesktopStatesMapOntoTheLifecycle)
{
    Application &app = Application::shared();
    LoggingDelegate delegate;
    // Launched and activated before the delegate is attached: the table starts from Active, and
    // these steps don't show up in the log.
    app.finishLaunching();
    app.becomeActive();
    app.setDelegate(&delegate);
    struct Case {
        Qt::ApplicationState system;
        ApplicationState expected;
        QStringList heard;
    };
    // The rows form one path, each starting in the state the previous one left. Hidden comes from
    // Active and so passes through "resign" first; Suspended finds the application already in the
    // background and reports nothing; the last row returns by way of "foreground".
    const Case cases[] = {
        {Qt::ApplicationInactive, ApplicationState::Inactive, {"resign"}},
        {Qt::ApplicationActive, ApplicationState::Active, {"active"}},
        {Qt::ApplicationHidden, ApplicationState::Background, {"resign", "background"}},
        {Qt::ApplicationSuspended, ApplicationState::Background, {}},
        {Qt::ApplicationActive, ApplicationState::Active, {"foreground", "active"}},
    };
    for (const Case &c : cases) {
        delegate.log.clear();
        app.applySystemState(c.system);
        EXPECT_EQ(app.state(), c.expected) << int(c.system);
        EXPECT_EQ(delegate.log, c.heard) << int(c.system);
    }
    app.setDelegate(nullptr);
}

TEST(Application, WindowsStackByLevelAndTheKeyWindowReturnsWhenAnOverlayGoes)
{
    auto main = std::make_unique<Window>();
    main->makeKeyAndVisible();
    auto hud = std::make_unique<Window>();
    hud->setWindowLevel(WindowLevel::Hud);
    // Shown without being made key, so the keyboard stays with the main window although this one
    // is in front.
    hud->setHidden(false);
    auto alert = std::make_unique<Window>();
    alert->setWindowLevel(WindowLevel::Alert);
    alert->setHidden(false);
    auto overlay = std::make_unique<Window>();
    overlay->setWindowLevel(WindowLevel::StatusBar + 3);
    overlay->makeKeyAndVisible();

    // Listed from back to front by level. StatusBar + 3 appears as 1003, so the overlay sits below
    // the alert at 2000 and the HUD at 3000, even though it was shown last.
    EXPECT_EQ(UiTrace::windowStack(), (QStringList{"0:Window", "1003:Window", "2000:Window", "3000:Window"}));
    // Being key is separate from being in front: the overlay has the keyboard with two windows
    // above it.
    EXPECT_EQ(Application::shared().keyWindow(), overlay.get());
    // The widgets stack the same way: the HUD is in front of everything.
    const QList<Window *> order = Application::shared().windows();
    EXPECT_EQ(order.last(), hud.get());

    overlay.reset();
    // The key status goes back to the main window, not to the HUD or the alert, which were visible
    // but never made key.
    EXPECT_EQ(Application::shared().keyWindow(), main.get());
    hud->setHidden(true);
    alert->setHidden(true);
    EXPECT_EQ(UiTrace::windowStack(), (QStringList{"0:Window"}));
}

TEST(Application, StatusBarStateAndIgnoredTouches)
{
    Application &app = Application::shared();
    app.setStatusBarHidden(true);
    EXPECT_EQ(app.statusBarHeight(), 0);
    app.setStatusBarHidden(false);
    app.setStatusBarStyle(StatusBarStyle::LightContent);
    EXPECT_EQ(app.statusBarHeight(), 20);
    EXPECT_EQ(app.statusBarStyle(), StatusBarStyle::LightContent);
    // Put back because the application is shared with later tests.
    app.setStatusBarStyle(StatusBarStyle::Default);

    auto window = std::make_unique<Window>();
    window->makeKeyAndVisible();
    auto *button = new Button(QRectF(10, 100, 100, 44));
    button->setTitle(QStringLiteral("点我"));
    int taps = 0;
    button->addTarget(Control::Event::TouchUpInside, [&](Control *) { ++taps; });
    window->addSubview(button);
    app.beginIgnoringInteractionEvents();
    app.beginIgnoringInteractionEvents();
    // (60, 122) is the centre of the button, which starts at (10, 100) and measures 100 by 44.
    // Begins minus ends is 2 for this tap, 1 for the next and 0 for the third. Ignored taps are
    // dropped, not kept for later, so the final count is 1 and not 3.
    TouchSimulator::tap(QPointF(60, 122));
    app.endIgnoringInteractionEvents();
    TouchSimulator::tap(QPointF(60, 122));
    EXPECT_EQ(taps, 0) << "nested begins need as many ends";
    app.endIgnoringInteractionEvents();
    TouchSimulator::tap(QPointF(60, 122));
    EXPECT_EQ(taps, 1);
}

TEST(Application, NetworkActivityIndicatorIsTheNetworkLayersOne)
{
    Application &app = Application::shared();
    NetworkActivityIndicator &indicator = NetworkActivityIndicator::shared();
    app.setNetworkActivityIndicatorVisible(true);
    EXPECT_TRUE(indicator.isVisible());
    app.setNetworkActivityIndicatorVisible(false);
    EXPECT_FALSE(indicator.isVisible());
    indicator.setVisible(true);
    EXPECT_TRUE(app.isNetworkActivityIndicatorVisible()) << "one indicator, whoever turned it on";
    // Turned off first, so that the running request alone accounts for what is seen next.
    indicator.setVisible(false);
    indicator.requestStarted();
    EXPECT_TRUE(app.isNetworkActivityIndicatorVisible()) << "a running request shows it";
    indicator.requestEnded();
    EXPECT_FALSE(app.isNetworkActivityIndicatorVisible());
}

TEST(Application, OpenURLHandsOnlyWebCallsAndMessagesToTheSystem)
{
    UrlOpener::setRecording(true);
    UrlOpener::clearRecorded();
    EXPECT_TRUE(Application::shared().openURL(QUrl(QStringLiteral("https://example.com/activity?id=1"))));
    EXPECT_FALSE(Application::shared().openURL(QUrl(QStringLiteral("file:///etc/passwd"))));
    // The refused file URL must leave no trace in the record either, so the web address stands
    // alone.
    EXPECT_EQ(UrlOpener::recorded(), (QList<QUrl>{QUrl(QStringLiteral("https://example.com/activity?id=1"))}));
    UrlOpener::clearRecorded();
}

namespace {

// A wall clock that runs with the real one from a chosen moment and can be set or moved
// to another zone; the monotonic count never jumps.
struct FakeClock {
    QDateTime start;
    // Added to the wall time but not to the monotonic count. That gap is how a clock that was set
    // differs from time merely passing: with 3600 * 1000 the wall clock jumps an hour while the
    // count runs on evenly.
    qint64 setByMs = 0;
    QByteArray zone = "Asia/Shanghai";
    QElapsedTimer running;

    // Starts the timer and returns three functions: wall time, monotonic milliseconds and zone
    // name. They reach this object through a captured `this`, so it must stay alive and in place
    // until another clock is installed.
    Application::Clock clock()
    {
        running.start();
        return {[this] { return start.addMSecs(running.elapsed() + setByMs); }, [this] { return running.elapsed(); },
                [this] { return zone; }};
    }
};

class SignificantTimeChange : public ::testing::Test {
protected:
    // Restores the system clock even when a failed assertion ends a test early.
    void TearDown() override { Application::shared().setClock(Application::Clock::system()); }
};

} // namespace

TEST_F(SignificantTimeChange, MidnightAClockSetOrAZoneChangeIsPostedOnceAndNothingElseIs)
{
    const QDate day(2026, 3, 14);
    struct Case {
        const char *what;
        QDateTime start;
        std::function<void(FakeClock &)> change;
        int posts;
    };
    // The midnight rows start 150 ms before the day ends, so it passes while the test runs. The
    // half-second row sets the tolerance: a small correction is not a significant change, whereas
    // ten minutes back is.
    const Case cases[] = {
        {"an ordinary afternoon", QDateTime(day, QTime(15, 0)), [](FakeClock &) {}, 0},
        {"local midnight passes", QDateTime(day, QTime(23, 59, 59, 850)), [](FakeClock &) {}, 1},
        // Summer time starts at midnight there: the next day begins at 01:00.
        {"a midnight the clock skips passes",
         QDateTime(QDate(2026, 9, 5), QTime(23, 59, 59, 850), QTimeZone("America/Santiago")), [](FakeClock &) {}, 1},
        {"the clock is set an hour on", QDateTime(day, QTime(15, 0)), [](FakeClock &c) { c.setByMs = 3600 * 1000; }, 1},
        {"the clock is set ten minutes back", QDateTime(day, QTime(15, 0)), [](FakeClock &c) { c.setByMs = -600 * 1000; }, 1},
        {"the clock is corrected by half a second", QDateTime(day, QTime(15, 0)), [](FakeClock &c) { c.setByMs = 500; }, 0},
        {"the time zone changes", QDateTime(day, QTime(15, 0)), [](FakeClock &c) { c.zone = "Europe/Berlin"; }, 1},
    };
    for (const Case &c : cases) {
        FakeClock fake;
        fake.start = c.start;
        Application::shared().setClock(fake.clock(), 20);
        QObject observer;
        // Keeps the sender of each notification, so both the number of posts and their origin can
        // be checked.
        QList<QObject *> posted;
        NotificationCenter::defaultCenter().addObserver(&observer, Application::SignificantTimeChangeNotification,
                                                        [&](const Notification &n) { posted << n.object; });
        // Lets the application run on the unchanged clock for a while, so that what follows is
        // seen as a change and not as the starting state.
        testsupport::spin(std::chrono::milliseconds(50));
        // Alters just the fake's fields; nothing tells the application, which has to notice from
        // the clock's answers.
        c.change(fake);
        if (c.posts > 0) {
            EXPECT_TRUE(testsupport::waitFor([&] { return !posted.isEmpty(); })) << c.what;
        }
        // Runs on after the first post to catch a second one. For rows that expect none, this is
        // the time in which a wrong post would show.
        testsupport::spin(std::chrono::milliseconds(200));
        EXPECT_EQ(posted.size(), c.posts) << c.what;
        if (!posted.isEmpty()) {
            EXPECT_EQ(posted.first(), &Application::shared()) << c.what;
        }
        // The fake ends with this pass, and the installed functions point into it, so the system
        // clock must be back before then.
        Application::shared().setClock(Application::Clock::system());
    }
}

TEST_F(SignificantTimeChange, NowReadsTheClockThatWasSet)
{
    const QDateTime pinned(QDate(2026, 3, 14), QTime(8, 30));
    // These functions hold their values themselves, so unlike FakeClock's they depend on no other
    // object. Time stands still, which allows an exact comparison.
    Application::shared().setClock({[pinned] { return pinned; }, [] { return qint64(0); },
                                    [] { return QByteArray("Asia/Shanghai"); }});
    EXPECT_EQ(Application::shared().now(), pinned);
    Application::shared().setClock(Application::Clock::system());
    // The two clocks are read at slightly different moments, hence the two seconds of leeway.
    EXPECT_LE(qAbs(Application::shared().now().secsTo(QDateTime::currentDateTime())), 2);
}
