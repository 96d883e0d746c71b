/*
 * Builds the about screen and, in the operator edition, runs the update check behind its button.
 * viewDidLoad picks one of two fixed layouts by target code; only the operator one creates the
 * button. A tap sends a SOAP request, whose reply is stored in m_updateDict and then read by
 * refreshInterface, which compares versions and either reports that nothing is newer or offers the
 * link in an alert. The request is owned by the controller, so leaving the screen or destroying it
 * cancels the call, and the callbacks hold a QPointer in case the controller is gone.
 */
#include "info/VersionInfoViewController.h"

#include "core/foundation/BwkKit.h"
#include "core/foundation/BwkUIKit.h"
#include "core/foundation/CommonKit.h"
#include "core/foundation/HXJModel.h"
#include "core/requests/SoapCall.h"
#include "info/SettingCentreViewController.h"
#include "info/SettingServiceReply.h"
#include "platform/foundation/UrlOpener.h"
#include "platform/net/HttpQueue.h"
#include "platform/net/NetworkActivityIndicator.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasure.h"

#include <QPointer>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

const QString VersionInfoViewController::kTitle = QStringLiteral("关于软件");

namespace {

// The label comes back without a parent, so the caller has to add it to a view. Callers pass only
// the horizontal alignment; vertical centring is added here.
platform::Label *versionInfoLabel(const QRectF &frame, const QString &text, const QColor &colour, qreal size,
                                  Qt::Alignment alignment)
{
    auto *label = new platform::Label(frame, text);
    label->setBackgroundColor(Qt::transparent);
    label->setTextColor(colour);
    label->setFont(platform::Font::boldSystem(size));
    label->setTextAlignment(alignment | Qt::AlignVCenter);
    return label;
}

QString versionInfoProductName()
{
    return QStringLiteral("Brightwick");
}

// The product name's label: as wide as the name needs (the layout's 60 points fit only a
// short name), centred on where the 60-point label would be.
platform::Label *versionInfoNameLabel(qreal x, qreal y)
{
    const QString name = versionInfoProductName();
    // The 4 extra points keep the measured text off the label's edges. A name measuring 110 points
    // gets a 114-point label starting at x - 27, so its centre stays at x + 30, as with the
    // 60-point label.
    const qreal width = std::max<qreal>(60, platform::TextMeasure::size(name, platform::Font::boldSystem(20)).width() + 4);
    return versionInfoLabel(QRectF(x + 30 - width / 2, y, width, 24), name, platform::Color::darkGray(), 20, Qt::AlignHCenter);
}

// The result holds exactly three numbers, which lets isNewer index it without a length check.
// "2.10b" gives 2, 10, 0, while "v2.1" gives 0, 1, 0 because its first part does not start with a
// digit.
QList<int> versionInfoParts(const QString &version)
{
    static const QRegularExpression digits(QStringLiteral("^\\d+"));
    const QStringList parts = version.split(QLatin1Char('.'));
    QList<int> out;
    for (int i = 0; i < 3; ++i) {
        // value(i) yields an empty string past the end of the list, so a short version falls
        // through to 0 instead of reading out of range.
        const QRegularExpressionMatch m = digits.match(parts.value(i));
        // Nine digits are at most 999999999, which fits an int; a longer run would make toInt fail
        // and return 0.
        out.append(m.hasMatch() ? m.captured().left(9).toInt() : 0);
    }
    return out;
}

} // namespace

VersionInfoViewController::VersionInfoViewController(QObject *parent)
    : UniversalViewController(parent)
{
}

VersionInfoViewController::~VersionInfoViewController()
{
    // Requests still running under this owner are dropped with it, so none outlives the
    // controller.
    platform::HttpQueue::shared().cancelAllOwnedBy(this);
}

// Parts compare as numbers, not text: installed "2.9.1" against server "2.10" ties on 2, then 10
// beats 9 and the answer is true.
bool VersionInfoViewController::isNewer(const QString &installed, const QString &server)
{
    const QList<int> mine = versionInfoParts(installed);
    const QList<int> theirs = versionInfoParts(server);
    for (int i = 0; i < 3; ++i) {
        // The first differing part decides and later ones no longer count, so 3.0.0 is newer than
        // 2.9.9.
        if (mine.at(i) != theirs.at(i))
            return theirs.at(i) > mine.at(i);
    }
    return false;
}

void VersionInfoViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    initNavigationItem(kTitle);
    // The bar button's action can outlive the controller, so it holds a QPointer that turns null
    // on destruction rather than a raw this.
    const QPointer<VersionInfoViewController> screen(this);
    navigationItem()->setLeftBarButtonItem(BwkUIKit::imageBarButton(QStringLiteral("back_bth.png"), [screen] {
        if (screen && screen->navigationController())
            screen->navigationController()->popViewController(true);
    }));
    view()->setBackgroundColor(platform::Color::rgb(236, 246, 245));
    // This value is what the update check compares with the server's version; the labels show
    // CommonKit::fullVersion() instead.
    m_currentVersionString = CommonKit::bundleVersion();
    if (BwkKit::appTargetCode() == SettingCentreViewController::kOperatorEdition)
        layoutOperatorEdition();
    else
        layoutStoreEdition();
}

void VersionInfoViewController::viewWillDisappear(bool animated)
{
    // A check still under way ends when the screen is left. The failure callback ignores
    // HttpError::Cancelled, so this raises no network error message.
    platform::HttpQueue::shared().cancelAllOwnedBy(this);
    UniversalViewController::viewWillDisappear(animated);
}

// Everything hangs off the centred logo: on a 320-point screen the logo starts at 98.5, which puts
// the name's centre at 113.5.
void VersionInfoViewController::layoutStoreEdition()
{
    const qreal width = platform::Screen::main().bounds().width();
    auto *logo = new platform::ImageView(QRectF((width - 123) / 2, 60, 123, 74), platform::Image::named(QStringLiteral("logochange.png")));
    logo->setBackgroundColor(Qt::transparent);
    view()->addSubview(logo);
    auto *name = versionInfoNameLabel(logo->frame().x() - 15, 164);
    view()->addSubview(name);
    // Placed from the name's right edge, so a wider name pushes the version along instead of
    // running into it.
    m_versionLabel = versionInfoLabel(QRectF(name->frame().right() + 5, 164, 120, 24),
                                      QStringLiteral("v%1").arg(CommonKit::fullVersion()), platform::Color::lightGray(), 18, Qt::AlignLeft);
    view()->addSubview(m_versionLabel);
    view()->addSubview(versionInfoLabel(QRectF(10, m_versionLabel->frame().bottom() + 30, width - 20, 24),
                                        QStringLiteral("本产品由Qorvel"), platform::Color::darkGray(), 18, Qt::AlignHCenter));
    // One sentence is split over two labels. Offsets 30 and 54 differ by the 24-point label
    // height, so the lines sit directly under each other.
    view()->addSubview(versionInfoLabel(QRectF(10, m_versionLabel->frame().bottom() + 54, width - 20, 24),
                                        QStringLiteral("教育科技有限责任公司提供"), platform::Color::darkGray(), 18, Qt::AlignHCenter));
}

void VersionInfoViewController::layoutOperatorEdition()
{
    const QRectF screen = platform::Screen::main().bounds();
    // Selects between two sets of sizes for the code picture, the button and the first footer
    // line; the rest of the layout is common to both.
    const bool seven = CommonKit::iosVer() >= 7000000;
    auto *logo = new platform::ImageView(QRectF(20, 20, 123, 74), platform::Image::named(QStringLiteral("logochange.png")));
    logo->setBackgroundColor(Qt::transparent);
    view()->addSubview(logo);
    // The version keeps its own 90 points whole; the name takes the room between the logo
    // and the version's text, its font shrinking where the name needs more than that.
    const QString version = QStringLiteral("v%1").arg(CommonKit::fullVersion());
    m_versionLabel = versionInfoLabel(QRectF(210, 77, 90, 24), version, platform::Color::lightGray(), 13, Qt::AlignRight);
    // The text is right-aligned, so it begins at the label's right edge, 300, minus its own width,
    // capped at the label's 90 points. A 40-point version starts at 260 and leaves the name 260 -
    // 6 - 143 = 111 points; at the cap the name still has 61.
    const qreal versionWidth = platform::TextMeasure::size(version, m_versionLabel->font()).width();
    const qreal versionLeft = m_versionLabel->frame().right() - std::min(versionWidth, m_versionLabel->frame().width());
    auto *name = versionInfoLabel(QRectF(logo->frame().right(), 74, versionLeft - 6 - logo->frame().right(), 24),
                                  versionInfoProductName(), platform::Color::darkGray(), 20, Qt::AlignHCenter);
    name->setAdjustsFontSizeToFitWidth(true);
    view()->addSubview(name);
    view()->addSubview(m_versionLabel);
    // Both frames are centred on x = 160 and do not follow the screen width, unlike the button
    // below, which spans it.
    auto *code = new platform::ImageView(seven ? QRectF(76.5, 111, 167, 167) : QRectF(81.5, 106, 157, 157),
                                         platform::Image::named(QStringLiteral("twocode.png")));
    code->setBackgroundColor(Qt::transparent);
    view()->addSubview(code);
    // Hangs from the picture's bottom edge: 278 + 20 = 298 with the larger set, 263 + 15 = 278
    // with the smaller one.
    m_checkUpdateButton = new platform::Button(seven ? QRectF(0, code->frame().bottom() + 20, screen.width(), 60)
                                                     : QRectF(0, code->frame().bottom() + 15, screen.width(), 50));
    m_checkUpdateButton->setTitle(QStringLiteral("检查更新"));
    m_checkUpdateButton->setTitleColor(Qt::white);
    m_checkUpdateButton->setTitleFont(platform::Font::boldSystem(24));
    m_checkUpdateButton->setBackgroundImage(platform::Image::named(QStringLiteral("save.png")));
    m_checkUpdateButton->setBackgroundColor(Qt::transparent);
    const QPointer<VersionInfoViewController> self(this);
    m_checkUpdateButton->addTarget(platform::Control::Event::TouchUpInside, [self](platform::Control *) {
        if (self)
            self->checkUpdateButtonAction();
    });
    view()->addSubview(m_checkUpdateButton);
    // The footer lines are measured from the bottom of the screen, so they stay there on taller
    // screens while the upper part keeps its place.
    view()->addSubview(versionInfoLabel(QRectF(10, screen.height() - (seven ? 156 : 151), screen.width() - 20, 24),
                                        QStringLiteral("Qorvel教育科技有限责任公司"), platform::Color::darkGray(), 17, Qt::AlignHCenter));
    view()->addSubview(versionInfoLabel(QRectF(10, screen.height() - 124, screen.width() - 20, 24),
                                        QStringLiteral("Copyright © Qorvel. All rights reserved."), platform::Color::lightGray(), 11,
                                        Qt::AlignHCenter));
}

void VersionInfoViewController::checkUpdateButtonAction()
{
    // The progress message stays up during the request; the callbacks or refreshInterface replace
    // or dismiss it.
    platform::ProgressHUD::showWithStatus(QStringLiteral("正在检查最新版本，请稍候..."), platform::ProgressHUD::MaskType::Gradient);
    // The version service answers on the first host whatever the user's province.
    auto call = SoapCall::request(SoapCall::serviceUrl(QStringLiteral("SettingInterface.asmx"), false),
                                  QStringLiteral("versionUpdate"), {{QStringLiteral("osType"), QStringLiteral("002")}});
    // Ownership is what lets cancelAllOwnedBy(this) find the call, so it must be set before the
    // start.
    call->setOwner(this);
    const QPointer<VersionInfoViewController> screen(this);
    call->setFinishedCallback([screen](platform::HttpRequest &r) {
        // Turned off before the screen check, because the indicator is shared and has to go out
        // even when the controller no longer exists.
        platform::NetworkActivityIndicator::shared().setVisible(false);
        if (!screen)
            return;
        const SettingServiceReply reply = SettingServiceReply::fromBody(r.responseData(), QStringLiteral("versionUpdate"));
        // Both conditions are needed: the data is dereferenced below, so a reply without it must
        // stop here.
        if (reply.kind != SettingServiceReply::Kind::Loaded || !reply.data) {
            platform::ProgressHUD::showError(QStringLiteral("系统升级失败，请重试"));
            return;
        }
        // Stored first, since refreshInterface takes no argument and reads the reply from this
        // member.
        screen->m_updateDict = *reply.data;
        screen->refreshInterface();
    });
    call->setFailedCallback([screen](platform::HttpRequest &r) {
        platform::NetworkActivityIndicator::shared().setVisible(false);
        // A cancelled call stays silent, as it ends because the screen was left and not because
        // the network failed.
        if (screen && r.error() != platform::HttpError::Cancelled)
            platform::ProgressHUD::showError(QStringLiteral("网络请求失败，请您重试"));
    });
    // Switched on before the call starts, so a callback's switching off always comes later.
    platform::NetworkActivityIndicator::shared().setVisible(true);
    call->startAsynchronous();
}

// Expects m_updateDict to be filled already. An equal or older server version ends in the "up to
// date" message, and the link is not read.
void VersionInfoViewController::refreshInterface()
{
    const QString server = HXJModel::toStringWithJsonValue(m_updateDict.value(QStringLiteral("version")));
    if (!isNewer(m_currentVersionString, server)) {
        platform::ProgressHUD::showSuccess(QStringLiteral("当前已是最新版本"));
        return;
    }
    platform::ProgressHUD::dismiss();
    const QUrl url(HXJModel::toStringWithJsonValue(m_updateDict.value(QStringLiteral("versionurl"))));
    auto *alert = new platform::AlertView(QStringLiteral("更新提示"),
                                          HXJModel::toStringWithJsonValue(m_updateDict.value(QStringLiteral("remark"))), nullptr,
                                          QString(), {QStringLiteral("立即升级"), QStringLiteral("以后再说")});
    // The handler captures the address by value and no controller, so the alert keeps working if
    // the screen goes away first. It acts on index 0 alone.
    alert->setClickHandler([url](platform::AlertView &, int index) {
        // Only web addresses leave the app from here.
        const QString scheme = url.scheme().toLower();
        // An empty or relative address has no scheme, so it fails this test and nothing is opened.
        if (index == 0 && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
            platform::UrlOpener::openURL(url);
    });
    alert->show();
}
