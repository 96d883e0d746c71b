#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <vector>

class QTimer;

namespace platform {

class Window;
class StatusBarView;

// What the app's delegate hears from the application. Every hook has a default that does
// nothing, so a delegate implements only what it needs.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool didFinishLaunching(const QVariantMap &options) { return true; }
    virtual void willResignActive() {}
    virtual void didEnterBackground() {}
    virtual void willEnterForeground() {}
    virtual void didBecomeActive() {}
    virtual void willTerminate() {}
    virtual void didReceiveMemoryWarning() {}
    virtual bool openURL(const QUrl &url, const QString &sourceApplication) { return false; }
    virtual void didReceiveRemoteNotification(const QVariantMap &payload) {}
    virtual void didRegisterForRemoteNotifications(const QByteArray &token) {}
};

enum class ApplicationState { Active, Inactive, Background };
enum class StatusBarStyle { Default, LightContent };

// The application object: state and lifecycle, the windows, the status bar and the icon
// badge. Lifecycle steps are driven by the run (start-up, focus changes) or by tests; each
// runs the delegate's hook and then posts the matching notification on the default
// notification centre (object: the application).
class Application : public QObject {
    Q_OBJECT
public:
    static Application &shared();

    // Notification names posted by the lifecycle steps.
    static const QString DidFinishLaunchingNotification;
    static const QString WillResignActiveNotification;
    static const QString DidEnterBackgroundNotification;
    static const QString WillEnterForegroundNotification;
    static const QString DidBecomeActiveNotification;
    static const QString WillTerminateNotification;
    static const QString DidReceiveMemoryWarningNotification;
    // Posted when the status bar comes or goes (its height changes).
    static const QString DidChangeStatusBarFrameNotification;
    // Posted when the day may have changed under the app: local midnight passed, the clock
    // was set, or the time zone changed.
    static const QString SignificantTimeChangeNotification;

    // Where the application reads the time. `now` is the wall clock, `elapsedMs` a
    // monotonic count that no clock setting moves, `timeZoneId` the system's zone.
    struct Clock {
        std::function<QDateTime()> now;
        std::function<qint64()> elapsedMs;
        std::function<QByteArray()> timeZoneId;
        static Clock system();
    };
    // Replaces the clock (tests) and watches the time with it from now on; `checkMs` is the
    // period of the check for clock and zone changes.
    void setClock(Clock clock, int checkMs = DefaultTimeCheckMs);
    // The time as the app's screens read it ("today", time stamps): the clock set above.
    QDateTime now() const { return m_clock.now(); }
    static constexpr int DefaultTimeCheckMs = 10000;

    void setDelegate(ApplicationDelegate *delegate) { m_delegate = delegate; }
    ApplicationDelegate *delegate() const { return m_delegate; }

    ApplicationState state() const { return m_state; }
    // Start-up: launching, then active.
    bool finishLaunching(const QVariantMap &options = {});
    // active -> inactive -> background, and back; out-of-order calls pass through the
    // steps in between, so the delegate always hears a consistent sequence.
    void resignActive();
    void enterBackground();
    void enterForeground();
    void becomeActive();
    void terminate();
    void receiveMemoryWarning();
    // Follows the desktop's own application state from now on (for the app's start-up).
    void followSystemState();
    // One desktop state change: active, inactive, or hidden/suspended (background).
    void applySystemState(Qt::ApplicationState state);
    bool handleOpenURL(const QUrl &url, const QString &sourceApplication = {});
    void receiveRemoteNotification(const QVariantMap &payload);

    int applicationIconBadgeNumber() const { return m_badge; }
    void setApplicationIconBadgeNumber(int number) { m_badge = qMax(0, number); }

    bool isStatusBarHidden() const { return m_statusBarHidden; }
    void setStatusBarHidden(bool hidden, bool animated = false);
    StatusBarStyle statusBarStyle() const { return m_statusBarStyle; }
    void setStatusBarStyle(StatusBarStyle style, bool animated = false);
    // Height the status bar takes now: 20 pt, or 0 when hidden.
    double statusBarHeight() const { return m_statusBarHidden ? 0 : 20; }

    // The network layer's indicator: shown while the app asks for it or a request runs.
    bool isNetworkActivityIndicatorVisible() const;
    void setNetworkActivityIndicatorVisible(bool visible);

    // While ignoring, no touch reaches any window (nested begin/end pairs count).
    void beginIgnoringInteractionEvents();
    void endIgnoringInteractionEvents();
    bool isIgnoringInteractionEvents() const { return m_ignoring > 0; }

    // Opens a web, tel:, sms: or mailto: address with the system; anything else is refused
    // (platform::UrlOpener, which also records instead of opening in tests).
    bool openURL(const QUrl &url);
    static bool canOpenURL(const QUrl &url);

    // Windows, back to front.
    QList<Window *> windows() const;
    Window *keyWindow() const;

private:
    friend class Window;
    Application();
    void registerWindow(Window *window);
    void unregisterWindow(Window *window);
    void setKeyWindow(Window *window);
    void chooseKeyWindow(Window *leaving);
    void restack();
    void post(const QString &name);
    void applyInteractionBlock();
    void watchTime();
    void armMidnight();
    void midnightReached();
    void checkTime();
    void significantTimeChange();

    ApplicationDelegate *m_delegate = nullptr;
    ApplicationState m_state = ApplicationState::Inactive;
    bool m_launched = false;
    int m_badge = 0;
    bool m_statusBarHidden = false;
    StatusBarStyle m_statusBarStyle = StatusBarStyle::Default;
    int m_ignoring = 0;
    std::vector<Window *> m_windows;
    QPointer<Window> m_keyWindow;
    QPointer<StatusBarView> m_statusBar;
    quint64 m_nextOrder = 1;

    Clock m_clock = Clock::system();
    QTimer *m_midnight = nullptr;
    QTimer *m_timeCheck = nullptr;
    // The day the midnight timer waits to leave, and the moment of the last check.
    QDate m_armedDay;
    qint64 m_checkedWallMs = 0;
    qint64 m_checkedElapsedMs = 0;
    QByteArray m_checkedZone;
};

} // namespace platform
