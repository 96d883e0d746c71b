/*
 * Runs the application's life cycle: it sets up the services and the first window at launch, later
 * swaps the root screen for the tabs, runs the local file server while the app is in the
 * foreground, and turns pushes into events and screen changes. Slow work, the device id and the
 * server start, is put off until the first frame. A push goes through processNofiticationWithJson,
 * which picks its area by type and then opens it, shows a banner or leaves it, depending on the
 * application state. A banner's tap comes back through m_pendingBannerAction, a single slot shared
 * with the observer registered at launch.
 */
#include "app/AppDelegate.h"

#include "app/BrightwickShell.h"
#include "core/AppNotifications.h"
#include "app/CustomTabBarController.h"
#include "app/MainNavigationController.h"
#include "app/PushNavigation.h"
#include "app/RootViewController.h"
#include "core/SettingData.h"
#include "core/foundation/CommonKit.h"
#include "core/foundation/ObjectKit.h"
#include "media/video/VideoDownloadFiles.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/KeychainItem.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/Sandbox.h"
#include "platform/fileserver/LateFileServer.h"
#include "platform/ui/Application.h"
#include "platform/services/Analytics.h"
#include "platform/services/BannerCenter.h"
#include "platform/services/PushSdk.h"
#include "platform/services/ShareSdk.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <QDateTime>
#include <QDir>
#include <QUrl>

const QString AppDelegate::kBannerAppIdentifier = QStringLiteral("BWK");
// Names the keychain item that holds the id. Under another name the item would read as empty and
// an installed app would get a new id.
const QString AppDelegate::kDeviceIdItem = QStringLiteral("deviceid");
const QString AppDelegate::kLaunchOptionsRemoteNotificationKey = QStringLiteral("remoteNotification");

namespace {

QString documentRoot()
{
    // Used both as the server's root and as the folder created at launch, so the two cannot drift
    // apart.
    return QDir(platform::Sandbox::home()).filePath(QStringLiteral("Library/Private Documents/Temp"));
}

QVariantMap credentials(const QString &key, const QString &secret, const QString &redirect = {})
{
    QVariantMap map{{QStringLiteral("appKey"), key}, {QStringLiteral("appSecret"), secret}};
    // Without a redirect the key is left out altogether instead of being sent empty.
    if (!redirect.isEmpty())
        map.insert(QStringLiteral("redirectUri"), redirect);
    return map;
}

} // namespace

AppDelegate::AppDelegate()
    : m_httpServer(std::make_unique<platform::LateFileServer>())
{
    BrightwickShell::install();
}

AppDelegate::~AppDelegate()
{
    // The watchers capture this object, so they are removed before anything they could touch is
    // torn down.
    ObjectKit::hxUnwatchEvents(this);
    m_httpServer->stop();
    // Clears the registration only if it still points here; a delegate set since then stays.
    if (platform::Application::shared().delegate() == this)
        platform::Application::shared().setDelegate(nullptr);
    delete m_window;
}

AppDelegate *AppDelegate::shared()
{
    // Null when no delegate is set or when it is of another class, so callers have to check.
    return dynamic_cast<AppDelegate *>(platform::Application::shared().delegate());
}

void AppDelegate::announceLogin()
{
    // The tabs are rebuilt before the event goes out, so its receivers run after the change.
    rebuildTabs();
    platform::NotificationCenter::defaultCenter().post(AppNotifications::RegisterSuccess);
}

void AppDelegate::rebuildTabs()
{
    // Does nothing until initTabbarController has created the tabs.
    if (AppDelegate *app = shared(); app && app->tabBarViewController())
        app->tabBarViewController()->changeViewControllers();
}

bool AppDelegate::didFinishLaunching(const QVariantMap &options)
{
    platform::Application::shared().setStatusBarHidden(false, false);

    platform::Analytics::shared().setAppVersion(CommonKit::fullVersion());
    platform::Analytics::shared().startWithAppKey(platform::Config::key(platform::Key::Analytics), 0, QString());

    // The app is registered with the share library before initializePlat connects the single
    // targets.
    platform::ShareSdk::shared().registerApp(platform::Config::key(platform::Key::Share));
    initializePlat();

    platform::BannerCenter::shared().registerApp(kBannerAppIdentifier, QStringLiteral("Brightwick"),
                                                 platform::Image::named(QStringLiteral("icon7.png")),
                                                 platform::BannerCenter::defaultSettings());
    ObjectKit::hxWatchObjectEventMainBlock(this, nullptr, platform::BannerCenter::TappedNotification,
                                           [this](const platform::Notification &) {
                                               // The action is taken out of the slot before it
                                               // runs, so a second tap finds nothing and the action
                                               // may itself cause a new one to be stored. The slot
                                               // is cleared by hand because a moved-from function
                                               // object is not guaranteed to be empty.
                                               if (auto action = std::move(m_pendingBannerAction)) {
                                                   m_pendingBannerAction = nullptr;
                                                   action();
                                               }
                                           });

    platform::Logger::install();

    // Only configures the server; it starts after the first frame or in willEnterForeground, and
    // neither sets these values again.
    m_httpServer->setType(QStringLiteral("_http._tcp."));
    m_httpServer->setPort(platform::Config::fileServerPort());
    m_httpServer->setDocumentRoot(documentRoot());
    // The video still downloading is announced at its whole length (see VideoDownloadFiles).
    m_httpServer->setLengthProvider(&VideoDownloadFiles::announcedLength);
    // Creates the missing parent folders too, and changes nothing if the folder is already there.
    QDir().mkpath(documentRoot());

    // The first screen only; initTabbarController replaces it as the window's root.
    auto *root = new RootViewController;
    m_window = new platform::Window(QRectF(QPointF(0, 0), platform::Device::screenSize()));
    m_window->setBackgroundColor(Qt::white);
    m_window->setRootViewController(root);
    m_window->makeKeyAndVisible();

    // The device id waits for the first frame: reading the keychain takes tens of
    // milliseconds here (its service is asked over D-Bus), and only the login, seconds
    // later, needs the id.
    platform::Screen::main().afterFirstFrame(this, [this] { makeDeviceIdIfMissing(); });
    // The file server only hands downloaded videos to the player: its library (OpenSSL and
    // brotli with it) opens once the launch screen is up. Gone into the background by then,
    // the app starts it on its way back.
    platform::Screen::main().afterFirstFrame(this, [this] {
        // Both tests are needed: the app may have left for the background before the first frame,
        // or have come back and already started the server in willEnterForeground.
        if (platform::Application::shared().state() != platform::ApplicationState::Background && !m_httpServer->isRunning())
            startServer();
    });

    // The push that started the app is only stored here, not acted on. A start without one, or
    // with a value that is no dictionary, leaves an empty map.
    m_dictUserInfo = CommonKit::toDictionyWithJsonValue(options.value(kLaunchOptionsRemoteNotificationKey))
                         .value_or(QVariantMap());
    return true;
}

void AppDelegate::makeDeviceIdIfMissing()
{
    platform::KeychainItem item(kDeviceIdItem);
    // An id is made only while the item is empty, so later starts find the same one. This matters
    // because makeDeviceId gives a different result on each call.
    if (item.account().isEmpty())
        item.setAccount(makeDeviceId());
    SettingData::sharedSettingData().deviceidString = item.account();
}

QString AppDelegate::makeDeviceId()
{
    // The time alone would give two devices started in the same second the same id.
    const QString seed = CommonKit::yyyyMMddHHmmssTimestampWithDate(QDateTime::currentDateTime()) + CommonKit::getUUID();
    // Hashing brings the seed, a timestamp followed by a UUID, to one fixed length.
    return CommonKit::getMD5(seed);
}

void AppDelegate::initializePlat()
{
    using platform::Config;
    using platform::Key;
    using platform::ShareTarget;
    auto &share = platform::ShareSdk::shared();
    // One redirect address serves both Weibo targets. The others are connected without it, and SMS
    // and mail take no credentials at all.
    const QString redirect = Config::url(platform::Server::Download, QStringLiteral("/brightwick/index.html"));
    share.connectTarget(ShareTarget::SinaWeibo, credentials(Config::key(Key::SinaKey), Config::key(Key::SinaSecret), redirect));
    share.connectTarget(ShareTarget::TencentWeibo,
                        credentials(Config::key(Key::TencentKey), Config::key(Key::TencentSecret), redirect));
    share.connectTarget(ShareTarget::QQSpace, credentials(Config::key(Key::QQKey), Config::key(Key::QQSecret)));
    share.connectTarget(ShareTarget::Sms);
    share.connectTarget(ShareTarget::WeChatSession, {{QStringLiteral("appId"), Config::key(Key::WeChat)}});
    share.connectTarget(ShareTarget::YiXinSession, {{QStringLiteral("appId"), Config::key(Key::YiXin)}});
    share.connectTarget(ShareTarget::Mail);
}

void AppDelegate::startServer()
{
    // A taken port only means downloaded videos do not play through the server; the server
    // logs the failure itself.
    m_httpServer->start();
}

void AppDelegate::didEnterBackground()
{
    // Pairs with willEnterForeground, which starts the same server object again.
    m_httpServer->stop();
}

void AppDelegate::willEnterForeground()
{
    startServer();
}

bool AppDelegate::openURL(const QUrl &url, const QString &)
{
    // The result tells the caller whether the share library took the address; the sending
    // application is ignored.
    return platform::ShareSdk::shared().handleOpenURL(url, this);
}

void AppDelegate::initTabbarController()
{
    // Later calls keep the tabs already built, and before launch has made a window there is
    // nothing to put them in.
    if (m_tabBarViewController || !m_window)
        return;
    m_tabBarViewController = new CustomTabBarController;
    // The navigation controller wraps the tabs as a whole, so a screen pushed on it covers the tab
    // bar controller.
    auto *navigation = new MainNavigationController(m_tabBarViewController);
    m_window->setRootViewController(navigation);
}

// --- push

void AppDelegate::registerAPNS()
{
    // The system side of the registration: asking for alert, badge and sound. The platform
    // answers through didRegisterForRemoteNotifications when it has a token.
}

void AppDelegate::registerPushService()
{
    // With pushes switched off the push library is not even started.
    if (!SettingData::sharedSettingData().pushEnable())
        return;
    auto &push = platform::PushSdk::shared();
    push.startApp(platform::Config::key(platform::Key::PushAccessId), platform::Config::key(platform::Key::PushAccessKey));
    // The library calls back at a time of its own, so the callback checks that the delegate still
    // exists.
    QPointer<AppDelegate> self(this);
    push.initForReregister([self](bool isUnregistered) {
        if (self && !isUnregistered)
            self->registerAPNS();
    });
}

void AppDelegate::didRegisterForRemoteNotifications(const QByteArray &token)
{
    // The setting is asked again because the token arrives later than the request, and the user
    // may have switched pushes off in between.
    if (SettingData::sharedSettingData().pushEnable())
        SettingData::sharedSettingData().regDevToken(token);
}

void AppDelegate::didReceiveRemoteNotification(const QVariantMap &payload)
{
    platform::PushSdk::shared().handleReceiveNotification(payload);
    processNofiticationWithJson(payload, false);
}

AppDelegate::PushArea AppDelegate::pushArea(qint64 type)
{
    // An unknown type yields an area with an empty event, which the callers use as the mark for
    // "no such area". The numbers must stay in step with the range and the split in
    // notificationGotoControllerViewWithJson.
    switch (type) {
    case 0:
        return {QStringLiteral("通知公告"), QStringLiteral("你好，通知公告有一条新消息"), QStringLiteral("NotificationRecvAPNNoticeCentre")};
    case 1:
        return {QStringLiteral("教师点评"), QStringLiteral("教师有新的点评了"), QStringLiteral("NotificationRecvAPNTeacherCommunment")};
    case 2:
        return {QStringLiteral("安全接送"), QStringLiteral("安全接送有新内容了"), QStringLiteral("NotificationRecvAPNSafePickUp")};
    case 3:
        return {QStringLiteral("育儿宝典"), QStringLiteral("育儿宝典又有新内容了"), QStringLiteral("NotificationRecvAPNBabyGrowingMethod")};
    case 4:
        return {QStringLiteral("安全资讯"), QStringLiteral("安全资讯又有新内容了"), QStringLiteral("NotificationRecvAPNBabySafeInformations")};
    default:
        return {};
    }
}

void AppDelegate::vibrate()
{
    ++m_vibrations;
}

void AppDelegate::postPushEvent(const QString &event, const QVariantMap &payload)
{
    ObjectKit::hxPostEventUserInfo(this, event, payload);
}

void AppDelegate::openPush(const PushArea &area, const QVariantMap &payload)
{
    // Comes before the test, so a push of an unknown type still counts a vibration although it
    // opens nothing.
    vibrate();
    if (area.event.isEmpty())
        return;
    // The area's event goes out before any navigation, so its listeners are told first.
    postPushEvent(area.event, payload);
    notificationGotoControllerViewWithJson(payload);
}

void AppDelegate::processNofiticationWithJson(const QVariantMap &payload, bool launching)
{
    // The icon badge is cleared for every payload handled here, even one that is dropped below for
    // want of a type.
    CommonKit::clearApplicationIconBadgeNumber();
    QString message;
    qint64 badge = 0;
    if (const auto aps = CommonKit::toDictionyWithJsonValue(payload.value(QStringLiteral("aps")))) {
        message = CommonKit::toStringWithJsonValue(aps->value(QStringLiteral("alert")));
        badge = CommonKit::toIntegerWithJsonValue(aps->value(QStringLiteral("badge")));
    }
    // Absence is tested by key and not by value, since 0 is itself a valid type.
    if (!payload.contains(QStringLiteral("Type")))
        return;
    const qint64 type = CommonKit::toIntegerWithJsonValue(payload.value(QStringLiteral("Type")));
    const PushArea area = pushArea(type);
    // Only a known area records the badge number as unread and gets a default text. An unknown
    // type keeps whatever alert text was sent.
    if (!area.event.isEmpty()) {
        SettingData::sharedSettingData().setUnread(badge, type);
        if (message.isEmpty())
            message = area.defaultMessage;
    }

    QPointer<AppDelegate> self(this);
    // At launch the application state is not looked at; the opening just waits for one navigation
    // step.
    if (launching) {
        platform::Dispatch::after(PushNavigation::kStepMs, this, [self, area, payload]() { self->openPush(area, payload); });
        return;
    }
    switch (platform::Application::shared().state()) {
    case platform::ApplicationState::Inactive:
        // An inactive app goes straight to the area, without a banner.
        openPush(area, payload);
        break;
    case platform::ApplicationState::Active:
        // In the active app the listeners are told at once, but the screen changes only if the
        // user taps the banner.
        vibrate();
        if (!area.event.isEmpty())
            postPushEvent(area.event, payload);
        // Empty only for an unknown type without alert text. Type 7 with a text still gets a
        // banner, though with an empty title, and its tap leads nowhere because 7 is above 4.
        if (!message.isEmpty()) {
            platform::BannerCenter::shared().present(kBannerAppIdentifier, area.title, message);
            // There is one slot, so a newer banner replaces the action of an older one and a tap
            // opens the newest push.
            m_pendingBannerAction = [self, payload]() {
                if (self)
                    self->notificationGotoControllerViewWithJson(payload);
            };
        }
        break;
    // No event and no navigation here, but the unread number was already recorded above.
    case platform::ApplicationState::Background:
        break;
    }
}

void AppDelegate::notificationGotoControllerViewWithJson(const QVariantMap &payload)
{
    const qint64 type = CommonKit::toIntegerWithJsonValue(payload.value(QStringLiteral("Type")));
    // Other types return before the event below, so its receivers only ever get types 0 to 4 from
    // here.
    if (type < 0 || type > 4)
        return;
    ObjectKit::hxPostEventUserInfo(this, AppNotifications::TouchAPNStatusBar, payload);
    // Types 0 to 2 (notices, teacher comments, pick-up) go to the communication centre, 3 and 4
    // (parenting, safety news) to the growing area.
    if (type <= 2)
        PushNavigation::gotoHomeCommunicateCenter(payload);
    else
        PushNavigation::gotoBabyGrowingHappily(payload);
}
