/*
 * Drives the app's lifecycle, watches the clock for a change of day, and keeps windows, status bar
 * and touch blocker in stacking order. A step that moves between states sets m_state first, then
 * calls the delegate, then posts its notification, so both read the new state. Two timers watch
 * the time, one aimed at midnight and one polling for clock and zone changes, and both end in
 * significantTimeChange(). Window registration and status bar changes go through restack(), which
 * rebuilds the whole order from the window list.
 */
#include "platform/ui/Application.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UrlOpener.h"
#include "platform/foundation/WallTime.h"
#include "platform/net/NetworkActivityIndicator.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StatusBarView.h"
#include "platform/ui/Window.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimeZone>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace platform {

const QString Application::DidFinishLaunchingNotification = QStringLiteral("ApplicationDidFinishLaunchingNotification");
const QString Application::WillResignActiveNotification = QStringLiteral("ApplicationWillResignActiveNotification");
const QString Application::DidEnterBackgroundNotification = QStringLiteral("ApplicationDidEnterBackgroundNotification");
const QString Application::WillEnterForegroundNotification = QStringLiteral("ApplicationWillEnterForegroundNotification");
const QString Application::DidBecomeActiveNotification = QStringLiteral("ApplicationDidBecomeActiveNotification");
const QString Application::WillTerminateNotification = QStringLiteral("ApplicationWillTerminateNotification");
const QString Application::DidReceiveMemoryWarningNotification = QStringLiteral("ApplicationDidReceiveMemoryWarningNotification");
const QString Application::DidChangeStatusBarFrameNotification = QStringLiteral("ApplicationDidChangeStatusBarFrameNotification");
const QString Application::SignificantTimeChangeNotification = QStringLiteral("ApplicationSignificantTimeChangeNotification");

namespace {

// A clock set by less than this is the ordinary drift between the two clocks, not a change.
constexpr qint64 ClockJumpMs = 2000;

} // namespace

// The lambda holds the started timer through a shared pointer, so it lives as long as any copy of
// the Clock, and elapsedMs counts from this call.
Application::Clock Application::Clock::system()
{
    auto monotonic = std::make_shared<QElapsedTimer>();
    monotonic->start();
    return {[] { return QDateTime::currentDateTime(); }, [monotonic] { return monotonic->elapsed(); },
            [] { return QTimeZone::systemTimeZoneId(); }};
}

// Created on the first call and never deleted, so references to it stay valid while other static
// objects are torn down at exit.
Application &Application::shared()
{
    static Application *app = new Application;
    return *app;
}

Application::Application() = default;

void Application::post(const QString &name)
{
    NotificationCenter::defaultCenter().post(name, this);
}

// A repeated call answers true and runs nothing, whatever the first call returned. A false from
// the delegate is only passed on: the app still becomes active.
bool Application::finishLaunching(const QVariantMap &options)
{
    if (m_launched)
        return true;
    // Set before the delegate runs, so a call made from inside its hook returns at once and does
    // not launch twice.
    m_launched = true;
    m_state = ApplicationState::Inactive;
    watchTime();
    const bool ok = m_delegate ? m_delegate->didFinishLaunching(options) : true;
    post(DidFinishLaunchingNotification);
    becomeActive();
    return ok;
}

// watchTime() comes first: it creates the timers on first use and takes its baseline from the new
// clock, so the gap between old and new clock is not taken for a jump.
void Application::setClock(Clock clock, int checkMs)
{
    m_clock = std::move(clock);
    watchTime();
    // At least 1 ms, since a QTimer with interval 0 fires on every pass of the event loop.
    m_timeCheck->setInterval(qMax(1, checkMs));
    m_timeCheck->start();
}

// Creates the timers once, then takes a fresh baseline on every call. A check period chosen by
// setClock() before launch therefore survives finishLaunching().
void Application::watchTime()
{
    if (!m_midnight) {
        m_midnight = new QTimer(this);
        m_midnight->setSingleShot(true);
        // Qt's default coarse timer may be 5 percent off, which on an hour's wait is three
        // minutes.
        m_midnight->setTimerType(Qt::PreciseTimer);
        connect(m_midnight, &QTimer::timeout, this, &Application::midnightReached);
        m_timeCheck = new QTimer(this);
        m_timeCheck->setInterval(DefaultTimeCheckMs);
        connect(m_timeCheck, &QTimer::timeout, this, &Application::checkTime);
    }
    m_checkedWallMs = m_clock.now().toMSecsSinceEpoch();
    m_checkedElapsedMs = m_clock.elapsedMs();
    m_checkedZone = m_clock.timeZoneId();
    armMidnight();
    m_timeCheck->start();
}

// Arms the timer for the next day, at most one hour ahead. At 22:30 the wait is cut from 90 to 60
// minutes; at 23:30 midnightReached() finds the same date and arms the last 30.
void Application::armMidnight()
{
    const QDateTime now = m_clock.now();
    // Day and wait come from one reading of the clock, so they agree even if midnight passes
    // during this call.
    m_armedDay = now.date();
    // Where summer time starts at midnight the next day begins at 01:00.
    const QDateTime nextDay = WallTime::inZone(m_armedDay.addDays(1), QTime(0, 0), now.timeZone());
    constexpr qint64 Hour = 3600 * 1000;
    // Long waits are cut into steps a timer can hold; each step re-checks the day. A day that
    // a zone leaves out whole must not make the timer spin.
    qint64 wait = nextDay.isValid() ? now.msecsTo(nextDay) : Hour;
    if (wait <= 0)
        wait = 60 * 1000;
    wait = qMin(wait, Hour);
    m_midnight->start(int(wait));
}

// Compares for a different date, not a later one, so a clock set back to an earlier day counts
// too.
void Application::midnightReached()
{
    // A timer may come a little early: only a new day counts.
    if (m_clock.now().date() != m_armedDay)
        significantTimeChange();
    else
        armMidnight();
}

// Compares how far each clock moved since the last check. If 10000 ms elapsed and the wall clock
// moved 10400, the 400 ms gap is drift; if it moved 3610000, the gap of 3600000 is a change.
// Exactly 2000 does not count.
void Application::checkTime()
{
    const qint64 wall = m_clock.now().toMSecsSinceEpoch();
    const qint64 elapsed = m_clock.elapsedMs();
    const QByteArray zone = m_clock.timeZoneId();
    const bool jumped = qAbs((wall - m_checkedWallMs) - (elapsed - m_checkedElapsedMs)) > ClockJumpMs;
    const bool zoneChanged = zone != m_checkedZone;
    // The baseline moves on at every check, so slow drift never adds up to a jump and one change
    // is reported once, even when clock and zone change together.
    m_checkedWallMs = wall;
    m_checkedElapsedMs = elapsed;
    m_checkedZone = zone;
    if (jumped || zoneChanged)
        significantTimeChange();
}

// Re-arms before posting: the running timer was aimed with the old time or zone, and with
// m_armedDay renewed it will not report the same new day again.
void Application::significantTimeChange()
{
    armMidnight();
    post(SignificantTimeChangeNotification);
}

void Application::resignActive()
{
    if (m_state != ApplicationState::Active)
        return;
    m_state = ApplicationState::Inactive;
    if (m_delegate)
        m_delegate->willResignActive();
    post(WillResignActiveNotification);
}

// An active app passes through resignActive() first; from Inactive that call does nothing.
void Application::enterBackground()
{
    if (m_state == ApplicationState::Background)
        return;
    resignActive();
    m_state = ApplicationState::Background;
    if (m_delegate)
        m_delegate->didEnterBackground();
    post(DidEnterBackgroundNotification);
}

void Application::enterForeground()
{
    if (m_state != ApplicationState::Background)
        return;
    m_state = ApplicationState::Inactive;
    if (m_delegate)
        m_delegate->willEnterForeground();
    post(WillEnterForegroundNotification);
}

// From Background the delegate hears willEnterForeground, then didBecomeActive; from Inactive only
// the latter, because enterForeground() returns at once.
void Application::becomeActive()
{
    if (m_state == ApplicationState::Active)
        return;
    enterForeground();
    m_state = ApplicationState::Active;
    if (m_delegate)
        m_delegate->didBecomeActive();
    post(DidBecomeActiveNotification);
}

void Application::terminate()
{
    if (m_delegate)
        m_delegate->willTerminate();
    post(WillTerminateNotification);
}

// The unique connection keeps a second call from doubling every step. Only later changes arrive;
// the state at the time of the call is not applied.
void Application::followSystemState()
{
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &Application::applySystemState, Qt::UniqueConnection);
}

// Repeated states do no harm, as each step returns early when already there: Suspended after
// Hidden finds the app in Background.
void Application::applySystemState(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationActive:
        becomeActive();
        break;
    case Qt::ApplicationInactive:
        resignActive();
        break;
    case Qt::ApplicationHidden:
    case Qt::ApplicationSuspended:
        enterBackground();
        break;
    }
}

void Application::receiveMemoryWarning()
{
    if (m_delegate)
        m_delegate->didReceiveMemoryWarning();
    post(DidReceiveMemoryWarningNotification);
}

bool Application::handleOpenURL(const QUrl &url, const QString &sourceApplication)
{
    return m_delegate ? m_delegate->openURL(url, sourceApplication) : false;
}

void Application::receiveRemoteNotification(const QVariantMap &payload)
{
    if (m_delegate)
        m_delegate->didReceiveRemoteNotification(payload);
}

// The bar is updated before the notification goes out, so observers find it in its new state.
// Setting the same value posts nothing.
void Application::setStatusBarHidden(bool hidden, bool)
{
    const bool changed = hidden != m_statusBarHidden;
    m_statusBarHidden = hidden;
    restack();
    if (changed)
        post(DidChangeStatusBarFrameNotification);
}

void Application::setStatusBarStyle(StatusBarStyle style, bool)
{
    m_statusBarStyle = style;
    restack();
}

bool Application::isNetworkActivityIndicatorVisible() const
{
    return NetworkActivityIndicator::shared().isVisible();
}

void Application::setNetworkActivityIndicatorVisible(bool visible)
{
    NetworkActivityIndicator::shared().setVisible(visible);
}

void Application::beginIgnoringInteractionEvents()
{
    ++m_ignoring;
    applyInteractionBlock();
}

// Stops at zero, so a surplus end cannot cancel out a later begin. Two begins and one end leave 1,
// and touches stay blocked.
void Application::endIgnoringInteractionEvents()
{
    m_ignoring = qMax(0, m_ignoring - 1);
    applyInteractionBlock();
}

// The blocker is found by its object name among the display's direct children, so it is made once
// and then only shown, hidden and raised.
void Application::applyInteractionBlock()
{
    // A clear widget over every layer swallows the touches while the app ignores them.
    QWidget *display = Screen::main().display();
    auto *blocker = display->findChild<QWidget *>(QStringLiteral("InteractionBlocker"), Qt::FindDirectChildrenOnly);
    if (!blocker) {
        blocker = new QWidget(display);
        blocker->setObjectName(QStringLiteral("InteractionBlocker"));
        blocker->setGeometry(display->rect());
    }
    blocker->setVisible(m_ignoring > 0);
    blocker->raise();
}

bool Application::canOpenURL(const QUrl &url)
{
    return UrlOpener::canOpenURL(url);
}

bool Application::openURL(const QUrl &url)
{
    return UrlOpener::openURL(url);
}

// Sorts a copy by level, then by m_order, leaving m_windows in registration order. A higher level
// stands in front even of a window registered later.
QList<Window *> Application::windows() const
{
    std::vector<Window *> sorted = m_windows;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Window *a, const Window *b) {
        return a->m_level != b->m_level ? a->m_level < b->m_level : a->m_order < b->m_order;
    });
    return QList<Window *>(sorted.begin(), sorted.end());
}

void Application::registerWindow(Window *window)
{
    m_windows.push_back(window);
    // The number must be set before restack(), whose sort reads it.
    window->m_order = m_nextOrder++;
    restack();
}

// A new key window is chosen only if the leaving one was key or there was none; otherwise the
// keyboard stays where it is.
void Application::unregisterWindow(Window *window)
{
    m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), window), m_windows.end());
    if (m_keyWindow == window || !m_keyWindow)
        chooseKeyWindow(window);
    restack();
}

// Walks from the front and passes over hidden windows and those above Normal level. With no
// candidate left, the key window stays null.
void Application::chooseKeyWindow(Window *leaving)
{
    m_keyWindow = nullptr;
    // The frontmost remaining normal-level window takes the keyboard back.
    const QList<Window *> all = windows();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (*it != leaving && !(*it)->hidden() && (*it)->windowLevel() <= WindowLevel::Normal) {
            m_keyWindow = *it;
            break;
        }
    }
}

Window *Application::keyWindow() const
{
    return m_keyWindow;
}

void Application::setKeyWindow(Window *window)
{
    m_keyWindow = window;
}

// Each raise() puts a widget on top, so raising back to front yields the order. With one Normal
// window and one at StatusBar level, the calls go: Normal window, status bar, upper window.
void Application::restack()
{
    QWidget *display = Screen::main().display();
    if (!m_statusBar)
        m_statusBar = new StatusBarView(display);
    m_statusBar->setLight(m_statusBarStyle == StatusBarStyle::LightContent);
    m_statusBar->setVisible(!m_statusBarHidden);
    bool statusBarPlaced = false;
    for (Window *window : windows()) {
        if (!statusBarPlaced && window->m_level >= WindowLevel::StatusBar) {
            m_statusBar->raise();
            statusBarPlaced = true;
        }
        window->raise();
    }
    // No window reaches the status bar's level, so the bar goes on top of them all.
    if (!statusBarPlaced)
        m_statusBar->raise();
    // The windows were just raised above the blocker, so it has to be put on top again.
    if (m_ignoring > 0)
        applyInteractionBlock();
}

} // namespace platform
