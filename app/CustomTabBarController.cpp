/*
 * Keeps a tab bar whose first tab follows the login state and role, and puts a login prompt in
 * front of guests. Loading makes six tab screens; each later change only picks four of them, so
 * the screens must exist before a tab set is chosen. The shared settings decide the choice and
 * must be up to date before the tabs are rebuilt. Two fetches run beside this through one helper:
 * a version check that may raise an update alert, and an activity list that may open a pop-up
 * after a login.
 */
#include "app/CustomTabBarController.h"

#include "core/AppNotifications.h"
#include "app/MainBWKViewController.h"
#include "core/NoticeWindow.h"
#include "core/Palette.h"
#include "core/SettingData.h"
#include "core/foundation/BwkKit.h"
#include "core/foundation/CommonKit.h"
#include "core/foundation/ObjectKit.h"
#include "core/requests/CheckAppStoreVersionRequest.h"
#include "core/requests/GetActivityInfoListRequest.h"
#include "info/ClassroomViewController.h"
#include "info/DiscoveryViewController.h"
#include "info/QMVWinterActivityPopView.h"
#include "notices/messages/MessageCentreViewController.h"
#include "pickup/PickChildrenViewController.h"
#include "pickup/SafePickUpViewController.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/UrlOpener.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"
#include "app/LoginViewController.h"

#include <QMultiHash>
#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <memory>

const QString CustomTabBarController::kLoginPromptMessage =
    QStringLiteral("亲，请点击立即登录！如未注册，请在登录页面内点击“注册”按钮进行注册。");

namespace {


// The image argument is a stem: "find_nav" loads "find_nav_nor.png" for the normal state and
// "find_nav_sel.png" for the selected one.
void giveTabItem(platform::ViewController *root, const QString &title, const QString &image)
{
    root->setTabBarItem(new platform::TabBarItem(title, platform::Image::named(image + QStringLiteral("_nor.png")),
                                                 platform::Image::named(image + QStringLiteral("_sel.png")), root));
}

// A key that activities equal by content always share (numbers and flags by value, maps by
// sorted keys), so that finding the shown ones costs a hash look-up each, not a scan of
// every shown one: a long list from the server would make that quadratic.
QString shellActivityKey(const QVariant &value)
{
    // Works down through nested maps and lists. A map with id 7 and on true becomes
    // "{id:#7,on:#1,}", whether the 7 is held as an integer or a double.
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<QVariantMap>()) {
        const QVariantMap map = value.toMap();
        QString key = QStringLiteral("{");
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            key += it.key() + QLatin1Char(':') + shellActivityKey(it.value()) + QLatin1Char(',');
        return key + QLatin1Char('}');
    }
    if (type == QMetaType::fromType<QVariantList>()) {
        QString key = QStringLiteral("[");
        for (const QVariant &item : value.toList())
            key += shellActivityKey(item) + QLatin1Char(',');
        return key + QLatin1Char(']');
    }
    bool number = false;
    const double amount = value.toDouble(&number);
    // The text "7" also converts to a double, so the type check is what keeps it apart from the
    // number 7: they become "'7" and "#7". Seventeen significant digits are enough to tell any two
    // doubles apart.
    if (number && type != QMetaType::fromType<QString>())
        return QStringLiteral("#") + QString::number(amount, 'g', 17);
    return QStringLiteral("'") + value.toString();
}

// The activities of `all` that equal (by content) none of `shown`, in their order.
QVariantList shellActivitiesNotShown(const QVariantList &all, const QVariantList &shown)
{
    // Maps each key to positions in the shown list, so the activities themselves need not be
    // copied. It is not added to below, so an activity that occurs twice in the full list and was
    // not shown stays in twice.
    QMultiHash<QString, qsizetype> shownByKey;
    shownByKey.reserve(shown.size());
    for (qsizetype i = 0; i < shown.size(); ++i)
        shownByKey.insert(shellActivityKey(shown.at(i)), i);
    QVariantList remaining;
    for (const QVariant &activity : all) {
        // Equal keys only nominate candidates, because texts are not escaped: {a: "1,b:'2"} and
        // {a: "1", b: "2"} both give "{a:'1,b:'2,}". The comparison with == settles it, so such a
        // clash cannot hide a new activity.
        const auto [first, last] = shownByKey.equal_range(shellActivityKey(activity));
        const bool wasShown = std::any_of(first, last, [&](qsizetype at) { return shown.at(at) == activity; });
        if (!wasShown)
            remaining << activity;
    }
    return remaining;
}

// The shell's start-up fetches: the network indicator stays off, the request belongs to the
// shell, a reply takes down any HUD and reaches the shell only while the shell exists.
template <class Request>
void startShellFetch(CustomTabBarController *shell, const std::shared_ptr<Request> &request,
                     std::function<void(CustomTabBarController &, Request &)> finished,
                     TolvaneRequest::Block failed)
{
    platform::Application::shared().setNetworkActivityIndicatorVisible(false);
    request->setOwner(shell);
    // The HUD is dismissed before the shell is checked, so it goes away even when the shell no
    // longer exists. The failure block is passed on unwrapped and has to do any such tidying
    // itself.
    request->setFinishBlock([self = QPointer<CustomTabBarController>(shell), finished](TolvaneRequest &done) {
        platform::ProgressHUD::dismissBusy();
        if (self)
            finished(*self, static_cast<Request &>(done));
    });
    request->setFailedBlock(std::move(failed));
    request->startRun();
}

} // namespace

CustomTabBarController::CustomTabBarController(QObject *parent)
    : TabBarController(parent)
    , m_noticeWindow(new NoticeWindow(this))
{
}

CustomTabBarController::~CustomTabBarController() = default;

void CustomTabBarController::viewDidLoad()
{
    TabBarController::viewDidLoad();
    // The login screens rebuild the tabs themselves; the shell does not react to a login.
    addObservers();
    removeObservers();
    // Set before the version check starts, because its reply compares the store's version with
    // this string.
    m_currentVersionString = CommonKit::bundleVersion();
    if (BwkKit::appTargetCode() != 9002001)
        checkAppVersion();
    tabBar()->setTitleColors(Palette::tabTitle(), Palette::tabTitleSelected());
    // Has to precede changeViewControllers, which does nothing while the screens are missing.
    makeTabRoots();
    setShouldSelect([this](platform::ViewController *controller) {
        return tabBarControllerShouldSelectViewController(controller);
    });
    // Nothing runs after a tab is chosen: each tab's screen titles the shell's bar as it
    // appears, and a title set after that would replace it.
    changeViewControllers();
}

void CustomTabBarController::makeTabRoots()
{
    // Made once, when the shell loads: every tab set reuses the same screens, so each keeps
    // its state. They belong to a holder of the shell's, not to the shell itself, because
    // the tab bar releases the screens it adopted as soon as a tab set leaves them out.
    delete m_roots;
    m_roots = new QObject(this);
    m_classroom = new ClassroomViewController(m_roots);
    m_messages = new MessageCentreViewController(m_roots);
    m_discovery = new DiscoveryViewController(m_roots);
    m_me = new MainBWKViewController(m_roots);
    m_teacherPickUp = new SafePickUpViewController(m_roots);
    m_parentPickUp = new PickChildrenViewController(m_roots);
    // Three screens share the same title and pictures because they take turns as the first tab:
    // one for guests, one for teachers and one for parents.
    giveTabItem(m_classroom, QStringLiteral("接送"), QStringLiteral("shuttle_nav"));
    giveTabItem(m_messages, QStringLiteral("消息"), QStringLiteral("message_nav"));
    giveTabItem(m_discovery, QStringLiteral("发现"), QStringLiteral("find_nav"));
    giveTabItem(m_me, QStringLiteral("我的"), QStringLiteral("mine_nav"));
    giveTabItem(m_teacherPickUp, QStringLiteral("接送"), QStringLiteral("shuttle_nav"));
    giveTabItem(m_parentPickUp, QStringLiteral("接送"), QStringLiteral("shuttle_nav"));
}

void CustomTabBarController::changeViewControllers()
{
    // A login can ask for new tabs before the shell's view has loaded. Nothing is lost by
    // returning, since viewDidLoad makes the screens and then calls this itself.
    if (!m_classroom)
        return;
    const SettingData &data = SettingData::sharedSettingData();
    // Guests keep the classroom screen. Once logged in, a teacher gets the teacher pick-up screen
    // and every other user type the parent one.
    platform::ViewController *first = m_classroom;
    if (data.isLogoIn) {
        first = data.userType == UserTypeTeacher ? static_cast<platform::ViewController *>(m_teacherPickUp)
                                                 : static_cast<platform::ViewController *>(m_parentPickUp);
        // Runs on each rebuild while logged in, so a role switch asks for the activities again
        // too.
        getApptActivityInfoList();
    }
    // A login or a role switch: nothing of the person before shows when the pick-up tab does.
    m_teacherPickUp->forgetPerson();
    m_parentPickUp->forgetPerson();
    setViewControllers({first, m_messages, m_discovery, m_me});
    // The first tab may now be a different screen, so the selection returns to it whatever was
    // open before.
    setSelectedIndex(0);
}

bool CustomTabBarController::tabBarControllerShouldSelectViewController(platform::ViewController *)
{
    // The tapped controller is not looked at: a guest is refused every tab, and each refused tap
    // raises the prompt again.
    if (SettingData::sharedSettingData().isLogoIn)
        return true;
    showHintAlertView();
    return false;
}

void CustomTabBarController::showHintAlertView()
{
    auto *alert = new platform::AlertView(QString(), kLoginPromptMessage, this, QStringLiteral("我知道了"),
                                          {QStringLiteral("立即登录")});
    alert->setTag(kLoginAlertTag);
    alert->show();
}

void CustomTabBarController::alertViewClickedButtonAtIndex(platform::AlertView &alert, int buttonIndex)
{
    // Both alerts have a dismiss button and one action button. Index 1 is the action; any other
    // index just closes the alert. The tag then tells which alert it was, as the shell is the
    // delegate of both.
    if (buttonIndex != 1)
        return;
    if (alert.tag() == kLoginAlertTag) {
        presentLogin();
    } else if (alert.tag() == kUpdateAlertTag) {
        platform::UrlOpener::openURL(QUrl(platform::Config::url(platform::Server::AppStore,
                                                                QStringLiteral("/app/id") + platform::Config::appStoreId())));
    }
}

void CustomTabBarController::presentLogin()
{
    presentViewController(new LoginViewController(LoginViewController::layoutNameForScreen()), true);
}

bool CustomTabBarController::isNewerVersion(const QString &store, const QString &installed)
{
    // Strictly greater, so an installed version equal to the store's brings up no update alert.
    return CommonKit::verStrToInt(store) > CommonKit::verStrToInt(installed);
}

void CustomTabBarController::checkAppVersion()
{
    startShellFetch<CheckAppStoreVersionRequest>(
        this, CheckAppStoreVersionRequest::initRequest(),
        [](CustomTabBarController &self, CheckAppStoreVersionRequest &done) {
            if (!isNewerVersion(done.xinVersionStr, self.m_currentVersionString))
                return;
            auto *alert = new platform::AlertView(QStringLiteral("更新提示"), QStringLiteral("AppStore发现新版本了哦"), &self,
                                                  QStringLiteral("以后再说"), {QStringLiteral("立即升级")});
            alert->setTag(kUpdateAlertTag);
            alert->show();
        },
        [](TolvaneRequest &) { platform::ProgressHUD::dismissBusy(); });
}

void CustomTabBarController::getApptActivityInfoList()
{
    startShellFetch<GetActivityInfoListRequest>(
        this, GetActivityInfoListRequest::initRequest(),
        [](CustomTabBarController &self, GetActivityInfoListRequest &done) {
            // Leaves out what the launch screen already showed. If nothing is left, no pop-up is
            // made at all.
            const QVariantList remaining =
                shellActivitiesNotShown(done.resultArray, SettingData::sharedSettingData().fistActArray);
            if (remaining.isEmpty())
                return;
            auto *popView = new QMVWinterActivityPopView;
            popView->initPopImageV(remaining);
            popView->setButtonSelectBlock([](const QString &url) { platform::UrlOpener::openURL(QUrl(url)); });
            // The pop-up keeps this block beyond the reply, so it needs a guarded pointer instead
            // of the self reference, which would dangle if the shell were destroyed first.
            popView->setCloseButtonBlock([guard = QPointer<CustomTabBarController>(&self)]() {
                if (guard)
                    guard->dismissNoticeWindow();
            });
            self.showNoticeWindow(popView);
        },
        [](TolvaneRequest &failed) {
            // A failure without a message stays silent, since the user did not ask for this fetch.
            if (!failed.ResultMsg().isEmpty())
                platform::ProgressHUD::showError(failed.ResultMsg());
        });
}

void CustomTabBarController::showNoticeWindow(platform::View *view)
{
    m_noticeWindow->showNoticeWindow(view);
}

void CustomTabBarController::dismissNoticeWindow()
{
    m_noticeWindow->dismissNoticeWindow();
}

void CustomTabBarController::addObservers()
{
    ObjectKit::hxWatchObjectEventMainBlock(this, nullptr, AppNotifications::RegisterSuccess, [](const platform::Notification &) {});
}

void CustomTabBarController::removeObservers()
{
    ObjectKit::hxUnwatchObjectEvent(this, nullptr, AppNotifications::RegisterSuccess);
}

// Sets the user type and current class from the role id: 20 is a parent, 10 a teacher, and any
// other id leaves both as they were. changeViewControllers reads the user type, so this must run
// first for a new role to change the first tab.
void CustomTabBarController::judgeUserType()
{
    SettingData &data = SettingData::sharedSettingData();
    if (!data.isLogoIn)
        return;
    if (data.roleId.toLongLong() == 20) {
        data.userType = UserTypeParent;
        // With no classes, value(0) gives an invalid QVariant and toMap an empty map, so the class
        // of the previous role does not linger.
        data.currentClassDict = data.classesArray.value(0).toMap();
    } else if (data.roleId.toLongLong() == 10) {
        data.userType = UserTypeTeacher;
        // A teacher's classes come from the login reply instead. When they cannot be read as a
        // list, the empty fallback likewise ends in an empty map.
        data.currentClassDict = CommonKit::toArrWithJsonValue(data.loginDict.value(QStringLiteral("classes")))
                                    .value_or(QVariantList())
                                    .value(0)
                                    .toMap();
    }
}
