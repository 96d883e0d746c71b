#pragma once

// The application's delegate: brings up the services the rest of the app takes for granted
// (analytics, sharing targets, banner centre, logger, the embedded file server, the device
// id), shows the launch screen and later swaps in the tab shell, follows the lifecycle, and
// turns received pushes into unread counts, events, banners and the push navigation.

#include "platform/ui/Application.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <functional>
#include <memory>

#include "app/CustomTabBarController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace platform {
class LateFileServer;
}

class AppDelegate : public QObject, public platform::ApplicationDelegate {
    Q_OBJECT
public:
    static const QString kBannerAppIdentifier;
    // The keychain item that keeps the device id in its account attribute.
    static const QString kDeviceIdItem;
    // The launch option that holds the push payload the app was opened with.
    static const QString kLaunchOptionsRemoteNotificationKey;

    AppDelegate();
    ~AppDelegate() override;

    // The application's delegate when it is an AppDelegate.
    static AppDelegate *shared();
    // After a login, a re-login or a role switch: the tab shell rebuilds its tabs for the
    // new role, then "Notification_For_Register_Success" goes out.
    static void announceLogin();
    // The tab shell's tabs made anew for the login state and role now.
    static void rebuildTabs();

    // --- lifecycle
    bool didFinishLaunching(const QVariantMap &options) override;
    void didEnterBackground() override;
    void willEnterForeground() override;
    bool openURL(const QUrl &url, const QString &sourceApplication) override;
    void didReceiveRemoteNotification(const QVariantMap &payload) override;
    void didRegisterForRemoteNotifications(const QByteArray &token) override;

    void initTabbarController();
    void startServer();
    void initializePlat();

    // --- push
    void registerAPNS();
    void registerPushService();
    void processNofiticationWithJson(const QVariantMap &payload, bool launching);
    void notificationGotoControllerViewWithJson(const QVariantMap &payload);

    // The push's title, default message and event for a type 0 to 4 (empty otherwise).
    struct PushArea {
        QString title;
        QString defaultMessage;
        QString event;
    };
    static PushArea pushArea(qint64 type);

    // A new device id: 32 upper-case hex digits hashed from the time text and a random UUID.
    static QString makeDeviceId();

    platform::Window *window() const { return m_window; }
    platform::NavigationController *navController() const { return m_navController; }
    QVariantMap dictUserInfo() const { return m_dictUserInfo; }
    CustomTabBarController *tabBarViewController() const { return m_tabBarViewController; }
    platform::LateFileServer &httpServer() { return *m_httpServer; }
    // Times the device was made to vibrate (the system's vibration sound).
    int vibrationCount() const { return m_vibrations; }
    bool hasPendingBannerAction() const { return bool(m_pendingBannerAction); }

private:
    void makeDeviceIdIfMissing();
    void vibrate();
    void postPushEvent(const QString &event, const QVariantMap &payload);
    // A push the user opened (from the launch or the notification list): vibrate, announce
    // it and lead to its area.
    void openPush(const PushArea &area, const QVariantMap &payload);

    std::unique_ptr<platform::LateFileServer> m_httpServer;
    QPointer<platform::Window> m_window;
    QPointer<platform::NavigationController> m_navController;
    QVariantMap m_dictUserInfo;
    QPointer<CustomTabBarController> m_tabBarViewController;
    std::function<void()> m_pendingBannerAction;
    int m_vibrations = 0;
};
