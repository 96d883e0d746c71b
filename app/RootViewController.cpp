#include "app/RootViewController.h"

#include "app/AppDelegate.h"
#include "app/LoginViewController.h"
#include "app/QMVLoginRequest.h"
#include "core/NoticeWindow.h"
#include "core/SettingData.h"
#include "core/foundation/BwkKit.h"
#include "core/foundation/CommonKit.h"
#include "core/requests/GetActivityInfoListRequest.h"
#include "core/requests/SoapCall.h"
#include "core/requests/WelcomePictureReply.h"
#include "info/QMVWinterActivityPopView.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/KeychainItem.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UrlOpener.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/View.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QUrl>

#include <cstdio>

const QString RootViewController::kWelcomePictureFile = QStringLiteral("welcomePicture.png");

namespace {

const QString kStartTimeKey = QStringLiteral("startTime");
const QString kEndTimeKey = QStringLiteral("endTime");
const QString kWelcomeTag = QStringLiteral("welocomePic");
// Beside the picture: the download under way, and the picture that arrived whole but is not
// yet known to decode.
const QString kWelcomeDownloadSuffix = QStringLiteral(".download");
const QString kWelcomeArrivedSuffix = QStringLiteral(".new");

// Whether the downloaded file is a picture that decodes to its end.
bool rootPictureFileDecodesWhole(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && WelcomePictureReply::pictureDecodesWhole(file.readAll());
}

// The period texts are compared as text with this form; a calendar year keeps the order
// right in the last days of December.
QString nowText()
{
    return CommonKit::yyyyMMddHHmmssWithDate(QDateTime::currentDateTime());
}

// Both ends belong to the period.
bool isInPeriod(const QString &start, const QString &end, const QString &now)
{
    return !(end < now) && !(start > now);
}

void becomeGuest()
{
    SettingData &data = SettingData::sharedSettingData();
    data.userType = UserTypeGuest;
    data.isLogoIn = false;
    data.loginDict.clear();
    data.currentClassDict.clear();
}

void hideNetworkActivity()
{
    platform::Application::shared().setNetworkActivityIndicatorVisible(false);
}

} // namespace

RootViewController::RootViewController(QObject *parent)
    : RZMenuController(parent)
    , m_noticeWindow(new NoticeWindow(this))
{
    // Closing the pop-up by a push reaction still leads on to the login.
    m_noticeWindow->setClosedByPush([this]() { startLoginOnce(kLoginAfterPopUpMs); });
}

RootViewController::~RootViewController() = default;

QString RootViewController::welcomePicturePath()
{
    return QDir(platform::Sandbox::documents()).filePath(kWelcomePictureFile);
}

void RootViewController::discardUnfinishedWelcomePicture()
{
    QFile::remove(welcomePicturePath() + kWelcomeDownloadSuffix);
    QFile::remove(welcomePicturePath() + kWelcomeArrivedSuffix);
}

QString RootViewController::chooseLaunchPicture(const QString &now, platform::Image *picture)
{
    auto &defaults = platform::UserDefaults::standard();
    const QVariant start = defaults.value(kStartTimeKey);
    const QVariant end = defaults.value(kEndTimeKey);
    if (start.isValid() && end.isValid() && isInPeriod(start.toString(), end.toString(), now)) {
        const platform::Image downloaded = platform::Image::fromFile(welcomePicturePath());
        if (!downloaded.isNull()) {
            if (picture)
                *picture = downloaded;
            return welcomePicturePath();
        }
    }
    const QString builtIn = platform::Device::currentModeSize() == QSize(640, 960) ? QStringLiteral("启动页4.png")
                                                                                   : QStringLiteral("启动页.png");
    if (picture)
        *picture = platform::Image::named(builtIn);
    return builtIn;
}

void RootViewController::viewDidLoad()
{
    RZMenuController::viewDidLoad();
    m_image = new platform::ImageView(view()->bounds());
    m_image->setContentMode(platform::ContentMode::ScaleAspectFill);
    m_image->setClipsToBounds(true);
    platform::Image launch;
    chooseLaunchPicture(nowText(), &launch);
    if (!launch.isNull()) {
        m_image->setImage(launch);
        view()->addSubview(m_image);
    }
    // The pause is a timer, so the launch picture paints while it lasts.
    platform::Dispatch::after(kLaunchPauseMs, this, [this]() { continueAfterPause(); });
}

void RootViewController::continueAfterPause()
{
    // After the launch picture is up, not before its first frame; before any download.
    discardUnfinishedWelcomePicture();
    // Offline the welcome-picture query could only fail, and its failure text would cover
    // the network message; the stored period and picture stay as they are.
    const bool reachable = platform::Reachability::isReachable();
    getApptActivityInfoList();
    if (reachable)
        getWelcomePicFromServer();
}

void RootViewController::getApptActivityInfoList()
{
    if (!platform::Reachability::isReachable()) {
        // Without a network the app still opens, as a guest, but only once the message has
        // had its time over the launch picture: the guest's first tab fetches as it opens,
        // and its failure (or its reply) would take the message away at once.
        const QString message = QStringLiteral("亲，检测到您的网络未连接噢");
        platform::ProgressHUD::showError(message);
        becomeGuest();
        platform::Dispatch::after(platform::ProgressHUD::displayDurationMs(message), this, [this]() { judgeUserType(); });
        return;
    }
    hideNetworkActivity();
    auto request = GetActivityInfoListRequest::initRequest();
    request->setOwner(this);
    QPointer<RootViewController> self(this);
    request->setFinishBlock([self](TolvaneRequest &done) {
        if (!self)
            return;
        platform::ProgressHUD::dismiss();
        const QVariantList activities = static_cast<GetActivityInfoListRequest &>(done).resultArray;
        if (activities.isEmpty()) {
            self->startLoginOnce(0);
            return;
        }
        SettingData::sharedSettingData().fistActArray = activities;
        auto *popView = new QMVWinterActivityPopView;
        popView->initPopImageV(activities);
        popView->setButtonSelectBlock([](const QString &url) { platform::UrlOpener::openURL(QUrl(url)); });
        popView->setCloseButtonBlock([self]() {
            if (!self)
                return;
            self->dismissNoticeWindow();
            self->startLoginOnce(kLoginAfterPopUpMs);
        });
        self->showNoticeWindow(popView);
    });
    request->setFailedBlock([self](TolvaneRequest &failed) {
        if (!self)
            return;
        if (!failed.ResultMsg().isEmpty())
            platform::ProgressHUD::showError(failed.ResultMsg());
        self->startLoginOnce(0);
    });
    request->startRun();
}

void RootViewController::startLoginOnce(int delayMs)
{
    if (m_loginStarted)
        return;
    m_loginStarted = true;
    if (delayMs <= 0)
        postDataToService();
    else
        platform::Dispatch::after(delayMs, this, [this]() { postDataToService(); });
}

void RootViewController::showNoticeWindow(platform::View *view)
{
    m_noticeWindow->showNoticeWindow(view);
}

void RootViewController::dismissNoticeWindow()
{
    m_noticeWindow->dismissNoticeWindow();
}

void RootViewController::postDataToService()
{
    platform::KeychainItem item(LoginViewController::kLoginKeychainItem);
    const QString account = item.account();
    const QString password = QString::fromUtf8(item.valueData());
    const QString province = BwkKit::savedUserPlatform();
    hideNetworkActivity();
    auto request = QMVLoginRequest::initRequest();
    request->setOwner(this);
    request->setQxLoginName(account);
    request->setQxPassword(password);
    request->setProvinceCode(province);
    QPointer<RootViewController> self(this);
    request->setFinishBlock([self](TolvaneRequest &) {
        if (!self)
            return;
        platform::ProgressHUD::dismiss();
        SettingData::sharedSettingData().upDateLoginStatus(true);
        self->judgeUserType();
    });
    request->setFailedBlock([self](TolvaneRequest &failed) {
        if (!self)
            return;
        // A role choice the user cancelled is no error to report.
        if (static_cast<QMVLoginRequest &>(failed).errorType() != LoginErrorTypeRoleCancelled) {
            const QString message = failed.ResultMsg();
            platform::ProgressHUD::showError(message.isEmpty() ? QStringLiteral("网络连接失败，请您重试") : message);
        }
        becomeGuest();
        self->judgeUserType();
    });
    request->startRun();
}

void RootViewController::judgeUserType()
{
    if (!SettingData::sharedSettingData().isLogoIn)
        becomeGuest();
    QPointer<RootViewController> self(this);
    platform::Dispatch::main([self]() {
        if (self)
            self->showRZMenuController();
    });
}

void RootViewController::showRZMenuController()
{
    if (AppDelegate *app = AppDelegate::shared())
        app->initTabbarController();
}

void RootViewController::getWelcomePicFromServer()
{
    platform::Application::shared().setNetworkActivityIndicatorVisible(true);
    const QString url = SoapCall::serviceUrl(QStringLiteral("SettingInterface.asmx/getWelcomePagePic"), false);
    auto call = SoapCall::request(url, QStringLiteral("versionUpdate"), {{QStringLiteral("osType"), QStringLiteral("002")}});
    call->setTag(kWelcomeTag);
    // The tab shell replaces this screen long before a slow reply; the picture is for the
    // next start, so the query lives as long as the app.
    AppDelegate *app = AppDelegate::shared();
    call->setOwner(app ? static_cast<QObject *>(app) : this);
    QPointer<RootViewController> self(this);
    call->setFinishedCallback([](platform::HttpRequest &reply) {
        if (reply.tag() != kWelcomeTag)
            return;
        applyWelcomePicture(WelcomePictureReply::read(reply.responseData()));
    });
    call->setFailedCallback([self](platform::HttpRequest &) {
        hideNetworkActivity();
        if (self)
            platform::ProgressHUD::showError(QStringLiteral("网络请求失败，请您重试"));
    });
    call->startAsynchronous();
}

void RootViewController::welcomePicRequstFinished(const QVariantMap &reply)
{
    applyWelcomePicture(WelcomePictureReply::fromObject(reply));
}

void RootViewController::applyWelcomePicture(const WelcomePictureReply &reply)
{
    hideNetworkActivity();
    if (!reply.usable)
        return;
    const QString start = reply.startTime;
    const QString end = reply.endTime;
    const QString now = nowText();
    auto &defaults = platform::UserDefaults::standard();
    if (!isInPeriod(start, end, now)) {
        QFile::remove(welcomePicturePath());
        defaults.remove(kStartTimeKey);
        defaults.remove(kEndTimeKey);
        defaults.synchronize();
        return;
    }
    // The picture arrives beside the one in use and replaces it only once it proves whole.
    const QString arrived = welcomePicturePath() + kWelcomeArrivedSuffix;
    auto download = platform::HttpRequest::create(QUrl(reply.pictureUrl));
    download->setDownloadDestinationPath(arrived);
    download->setTemporaryFileDownloadPath(welcomePicturePath() + kWelcomeDownloadSuffix);
    download->setMaxBodyBytes(platform::HttpRequest::kMaxPictureReplyBytes);
    // The period is stored once the picture is in place, so a failed download never leaves
    // a period without its picture.
    download->setFinishedCallback([start, end, arrived](platform::HttpRequest &done) {
        // An error page is no picture, nor is one cut short: the old period and picture stay.
        const bool whole = done.statusCode() >= 200 && done.statusCode() < 300 && rootPictureFileDecodesWhole(arrived);
        if (!whole || std::rename(QFile::encodeName(arrived).constData(),
                               QFile::encodeName(welcomePicturePath()).constData()) != 0) {
            QFile::remove(arrived);
            return;
        }
        auto &defaults = platform::UserDefaults::standard();
        defaults.remove(kStartTimeKey);
        defaults.remove(kEndTimeKey);
        defaults.setValue(kStartTimeKey, start);
        defaults.setValue(kEndTimeKey, end);
        defaults.synchronize();
    });
    download->startAsynchronous();
}
