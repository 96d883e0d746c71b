/*
 * Builds a school banner over a grid of five buttons and opens the screen or web page behind the
 * one tapped. Loading reads the school name from the shared settings first, because the navigation
 * title and the banner label both show it. One table supplies pictures and titles, and a button's
 * place in it becomes its tag, by which a tap is later resolved. Four tags push a screen at once;
 * the portal tag starts a request and pushes a page only when the reply arrives.
 */
#include "app/BrightwickClassRoomViewController.h"

#include "album/BabyPhotoViewController.h"
#include "comments/TeacherCommentViewController.h"
#include "core/SettingData.h"
#include "core/foundation/BwkUIKit.h"
#include "core/foundation/StringKit.h"
#include "core/requests/WeiMenHuRequest.h"
#include "info/CooKBookViewController.h"
#include "media/TabBarItem.h"
#include "notices/NotificationsViewController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "widgets/QXWebViewController.h"

#include <QUrl>

#include <iterator>

namespace {

constexpr qreal kBannerHeight = 130;
constexpr qreal kHubButtonHeight = 100;
constexpr qreal kButtonGap = 5;
constexpr int kButtonsPerRow = 3;

// Both strings are UTF-8 literals that live as long as the program, so the table can be constexpr
// and is converted to QString only when the buttons are built.
struct HubEntry {
    const char *image;
    const char *title;
};

// In tag order, from BrightwickClassRoomViewController::NoticesTag on.
constexpr HubEntry kEntries[] = {
    {"notice_icon.png", "班级通知"},
    {"photo_icon.png", "班级圈"},
    {"comments_icon.png", "教师点评"},
    {"recipes_icon.png", "每周食谱"},
    {"Pindrel.png", "微门户"},
};

} // namespace

const QString BrightwickClassRoomViewController::kPortalFailureText = QStringLiteral("网络连接失败，请您重试");

BrightwickClassRoomViewController::BrightwickClassRoomViewController(QObject *parent)
    : UniversalViewController(parent)
{
}

void BrightwickClassRoomViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    // Must come before the two calls below that use m_schoolName: neither the title nor the label
    // is updated from it afterwards.
    m_schoolName = StringKit::ifNilToString(
        SettingData::sharedSettingData().currentClassDict.value(QStringLiteral("schoolName")));
    initProvinceChioceLeftNavigationBarButton();
    initNavigationItem(m_schoolName);
    buildConfig();
}

void BrightwickClassRoomViewController::initProvinceChioceLeftNavigationBarButton()
{
    auto *back = new platform::Button(QRectF(0, 0, 44, 44));
    back->setBackgroundImage(platform::Image::named(QStringLiteral("back_bth.png")));
    // The button keeps this block, so it holds a QPointer, which turns null once the screen is
    // destroyed, rather than a bare this.
    const QPointer<BrightwickClassRoomViewController> screen(this);
    back->addTarget(platform::Control::Event::TouchUpInside, [screen](platform::Control *) {
        if (screen)
            screen->popBrightwickClassRoomViewControllerController();
    });
    navigationItem()->setLeftBarButtonItem(new platform::BarButtonItem(back));
}

void BrightwickClassRoomViewController::popBrightwickClassRoomViewControllerController()
{
    // A screen that sits in no navigation controller has nothing to pop, so the tap is then
    // ignored.
    if (platform::NavigationController *nav = navigationController())
        nav->popViewController(true);
}

void BrightwickClassRoomViewController::buildConfig()
{
    platform::View *root = view();
    m_headimageView = new platform::ImageView(QRectF(0, 0, root->bounds().width(), kBannerHeight),
                                              platform::Image::named(QStringLiteral("pindrelback.jpg")));
    root->addSubview(m_headimageView);

    const qreal bannerWidth = m_headimageView->frame().width();
    // In the banner's own coordinates: the label starts at y 105 and ends at 130, flush with the
    // bottom edge, and its right edge (50 + width - 60) stays 10 short of the banner's.
    m_schoolLabel = new platform::Label(QRectF(50, kBannerHeight - 25, bannerWidth - 60, 25), m_schoolName);
    m_schoolLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_schoolLabel->setTextColor(Qt::white);
    m_schoolLabel->setFont(platform::Font::system(13));
    m_schoolLabel->setBackgroundColor(Qt::transparent);
    m_headimageView->addSubview(m_schoolLabel);

    // The 20 taken off is four gaps of 5, one before each of the three columns and one after the
    // last. On a screen 320 wide a button is 100 wide, so the columns start at 5, 110 and 215 and
    // the last ends at 315. The fourth entry (i = 3) wraps to column 0 of the second row, at y 130
    // + 105 + 5 = 240.
    const qreal width = (platform::Screen::main().bounds().width() - 20) / kButtonsPerRow;
    const QPointer<BrightwickClassRoomViewController> screen(this);
    for (int i = 0; i < int(std::size(kEntries)); ++i) {
        const QRectF frame((width + kButtonGap) * (i % kButtonsPerRow) + kButtonGap,
                           kBannerHeight + (kHubButtonHeight + kButtonGap) * (i / kButtonsPerRow) + kButtonGap,
                           width, kHubButtonHeight);
        auto *button = new ::TabBarItem(frame);
        button->setImage(platform::Image::named(QString::fromUtf8(kEntries[i].image)));
        button->setTitle(QString::fromUtf8(kEntries[i].title));
        button->setBorderWidth(1);
        button->setBorderColor(Qt::white);
        button->setCornerRadius(10);
        // Ties the table to the enum: entry 3 gets tag 103, which is CookbookTag. Reordering one
        // without the other would make buttons open the wrong screen.
        button->setTag(NoticesTag + i);
        button->addTarget(platform::Control::Event::TouchUpInside, [screen](platform::Control *sender) {
            if (screen)
                screen->buttonAction(sender);
        });
        root->addSubview(button);
    }
}

void BrightwickClassRoomViewController::buttonAction(platform::Control *sender)
{
    if (!sender)
        return;
    platform::ViewController *next = nullptr;
    switch (sender->tag()) {
    case NoticesTag:
        next = new NotificationsViewController;
        break;
    case AlbumTag:
        next = new BabyPhotoViewController;
        break;
    case CommentsTag:
        next = new TeacherCommentViewController;
        break;
    case CookbookTag:
        next = new CooKBookViewController;
        break;
    case PortalTag:
        // Returns without reaching the push below, since there is no page yet: its title and
        // address come with the reply.
        openPortal();
        return;
    default:
        return;
    }
    BwkUIKit::pushViewController(this, next);
}

void BrightwickClassRoomViewController::openPortal()
{
    auto request = WeiMenHuRequest::initRequest();
    request->setOwner(this);
    const QPointer<BrightwickClassRoomViewController> screen(this);
    request->setFinishBlock([screen](TolvaneRequest &r) {
        // The user may have left before the reply came. Checking first means no page is created
        // without a screen to push it from.
        if (!screen)
            return;
        const auto &portal = static_cast<WeiMenHuRequest &>(r);
        auto *page = new QXWebViewController;
        page->setPageTitle(portal.nameStr);
        page->setUrl(QUrl(portal.urlStr));
        BwkUIKit::pushViewController(screen, page);
    });
    // Prefers the message that came with the reply and falls back to the fixed text when that is
    // empty. It captures nothing, as it needs only the reply.
    request->setFailedBlock([](TolvaneRequest &r) {
        platform::ProgressHUD::showError(StringKit::isEmpty(r.ResultMsg()) ? kPortalFailureText : r.ResultMsg());
    });
    request->startRun();
}
