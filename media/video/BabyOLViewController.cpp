/*
 * Lists the cameras of the current class in a one-column grid and opens the tapped one. The list
 * is fetched when the page appears with no rows, and again after a class or child switch. A tap
 * goes through didTapCamera(): type 1 opens a player directly, while other types first ask the
 * server for an address, which then goes to a web page or a stream player. Requests are owned by
 * this page, so leaving it or switching class cancels them.
 */
#include "media/video/BabyOLViewController.h"

#include "core/AppNotifications.h"
#include "core/foundation/BwkUIKit.h"
#include "core/foundation/HXJModel.h"
#include "core/foundation/ObjectKit.h"
#include "media/video/GetOpenClassListRequest.h"
#include "media/video/GetOpenClassRTSPUrlRequest.h"
#include "media/video/MoviePlayerViewController.h"
#include "media/video/VLCPlayerViewController.h"
#include "widgets/QXWebViewController.h"

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/Font.h"
#include "platform/ui/GridView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"

namespace {
// Used both to register and to dequeue the cell; the two must match.
const QString babyOLCellIdentifier = QStringLiteral("BabyOLCell");
constexpr qreal babyOLRowHeight = 57;
constexpr qreal babyOLColumnWidth = 300;
const QString babyOLNoCameras = QStringLiteral("暂无信息，请确认幼儿园已安装设备");
const QString babyOLFetchFailed = QStringLiteral("获取数据失败");

// Prefers the server's own message and falls back to a general text when the request carries none.
QString babyOLFailureText(const TolvaneRequest &request)
{
    return request.ResultMsg().isEmpty() ? babyOLFetchFailed : request.ResultMsg();
}
} // namespace

BabyOLViewController::BabyOLViewController(QObject *parent) : UniversalViewController(parent)
{
}

BabyOLViewController::~BabyOLViewController()
{
    // The event blocks capture a bare `this`, so they must be gone before the object is.
    ObjectKit::hxUnwatchEvents(this);
}

platform::GridView *BabyOLViewController::gridView() const
{
    return m_grid;
}

void BabyOLViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    for (const QString &event : {AppNotifications::TeacherClassSwitched, AppNotifications::ParentsBabySwitched}) {
        // Removes an earlier watch first, so that loading the view again does not leave two blocks
        // and fetch twice per switch.
        ObjectKit::hxUnwatchObjectEvent(this, nullptr, event);
        ObjectKit::hxWatchObjectEventMainBlock(this, nullptr, event, [this](const platform::Notification &) { classesSwitch(); });
    }
    navigationItem()->setLeftBarButtonItem(BwkUIKit::imageBarButton(QStringLiteral("back_bth.png"), [this] {
        if (platform::NavigationController *navigation = navigationController())
            navigation->popViewController(true);
    }));
    initNavigationItem(QStringLiteral("宝宝在线"));

    const QRectF screen = platform::Screen::main().bounds();
    m_grid = new platform::GridView(QRectF(10, 20, screen.width() - 20, screen.height() - 64 - 20));
    m_grid->setBackgroundColor(Qt::transparent);
    m_grid->registerCell(babyOLCellIdentifier, [] {
        auto *cell = new platform::CollectionViewCell();
        cell->setBackgroundColor(Qt::transparent);
        // The picture is 37 high in a row of 57, which leaves a gap of 20 between rows.
        auto *image = new platform::ImageView(QRectF(0, 0, babyOLColumnWidth, 37));
        image->setImage(platform::Image::named(QStringLiteral("baby_online_green_bg.png")));
        image->setTag(kRowImageTag);
        cell->contentView()->addSubview(image);
        auto *label = new platform::Label(QRectF(0, 0, babyOLColumnWidth, 37));
        label->setTextColor(Qt::white);
        label->setFont(platform::Font::system(16));
        label->setTextAlignment(Qt::AlignCenter);
        // cellFor() finds the label again by this tag, as the cell has no member for it.
        label->setTag(kRowLabelTag);
        cell->contentView()->addSubview(label);
        return cell;
    });
    m_grid->setGridDelegate(this);
    view()->addSubview(m_grid);
    m_gridArray.clear();
}

void BabyOLViewController::viewWillAppear(bool animated)
{
    UniversalViewController::viewWillAppear(animated);
    // Coming back from a player keeps the loaded list; after an empty or failed fetch, the next
    // appearance tries again.
    if (m_gridArray.isEmpty())
        getDataFromServer();
}

void BabyOLViewController::viewWillDisappear(bool animated)
{
    // Covers the list fetch and the address fetch alike, so no player opens after the user has
    // left.
    TolvaneRequest::cancelAllOwnedBy(this);
    UniversalViewController::viewWillDisappear(animated);
}

void BabyOLViewController::classesSwitch()
{
    // Another class's cameras: start over.
    m_gridArray.clear();
    // Reloads right after the clearing, so the grid does not show or offer rows of the former
    // class while the new list loads.
    if (m_grid) {
        m_grid->setContentOffset(QPointF(0, 0));
        m_grid->reloadData();
    }
    // Must come before the new fetch: the old class's reply can then no longer fill the list, and
    // the other order would cancel the new request as well.
    TolvaneRequest::cancelAllOwnedBy(this);
    getDataFromServer();
}

void BabyOLViewController::getDataFromServer()
{
    auto request = GetOpenClassListRequest::initRequest();
    request->setOwner(this);
    // The finish block may outlive the page; this pointer turns null when the page is deleted.
    QPointer<BabyOLViewController> self(this);
    request->setStartBlock([](TolvaneRequest &) {
        platform::ProgressHUD::showLoadingStatus(QStringLiteral("正在获取数据"), platform::ProgressHUD::MaskType::Clear);
    });
    request->setFinishBlock([self](TolvaneRequest &r) {
        // Done before the `self` test, so the busy display goes away even if the page no longer
        // exists.
        platform::ProgressHUD::dismissBusy();
        if (!self)
            return;
        self->m_gridArray = static_cast<GetOpenClassListRequest &>(r).resultArray;
        // An accepted but empty list gets its own message, and the grid is still reloaded below to
        // show no rows.
        if (self->m_gridArray.isEmpty())
            platform::ProgressHUD::showLoadResult(platform::ProgressHUD::Kind::Error, babyOLNoCameras);
        if (self->m_grid)
            self->m_grid->reloadData();
    });
    request->setFailedBlock([](TolvaneRequest &r) {
        platform::ProgressHUD::dismissBusy();
        platform::ProgressHUD::showLoadResult(platform::ProgressHUD::Kind::Error, babyOLFailureText(r));
    });
    request->startRun();
}

void BabyOLViewController::didTapCamera(const QVariantMap &camera)
{
    const QString name = HXJModel::toStringWithJsonValue(camera.value(QStringLiteral("cameraName")));
    // For type 1 the `deviceId` is itself handed to the player as the video address, so no second
    // request is needed.
    if (HXJModel::toIntegerWithJsonValue(camera.value(QStringLiteral("type"))) == 1) {
        auto *screen = new MoviePlayerViewController();
        screen->setTitleString(name);
        screen->setVideoUrlString(HXJModel::toStringWithJsonValue(camera.value(QStringLiteral("deviceId"))));
        screen->setVideoType(1);
        BwkUIKit::pushViewController(this, screen);
        return;
    }
    // Kept in a member because playVideoWithUrl() needs the name only after the address reply has
    // arrived.
    m_titleString = name;
    getUrlFromServer(camera);
}

void BabyOLViewController::getUrlFromServer(const QVariantMap &camera)
{
    platform::ProgressHUD::showWithStatus(QStringLiteral("正在获取视频地址..."), platform::ProgressHUD::MaskType::Clear);
    auto request = GetOpenClassRTSPUrlRequest::initRequest();
    request->setOwner(this);
    request->cameraId = HXJModel::toStringWithJsonValue(camera.value(QStringLiteral("deviceId")));
    request->type = HXJModel::toStringWithJsonValue(camera.value(QStringLiteral("type")));
    QPointer<BabyOLViewController> self(this);
    // The camera is captured by value, since the list it came from can be cleared or replaced
    // before the reply arrives.
    request->setFinishBlock([self, camera](TolvaneRequest &r) {
        platform::ProgressHUD::dismiss();
        if (!self)
            return;
        // Sorts the reply into four kinds; only `Address` leaves the switch and goes on, the
        // others show a message and end here.
        const OpenClassUrlReply reply = OpenClassUrlReply::fromJson(static_cast<GetOpenClassRTSPUrlRequest &>(r).jsonDict);
        switch (reply.kind) {
        case OpenClassUrlReply::Kind::Unreadable:
            platform::ProgressHUD::showError(QStringLiteral("网络错误"));
            return;
        case OpenClassUrlReply::Kind::Refused:
            platform::ProgressHUD::showError(reply.msg);
            return;
        case OpenClassUrlReply::Kind::NoAddress:
            platform::ProgressHUD::showError(QStringLiteral("亲~视频地址为空哦"));
            return;
        case OpenClassUrlReply::Kind::Address:
            break;
        }
        self->m_rtspUrlString = reply.videoUrl;
        // Type 8 opens the address as a web page. The type is compared as text here, but as a
        // number in didTapCamera().
        if (HXJModel::toStringWithJsonValue(camera.value(QStringLiteral("type"))) == QLatin1String("8")) {
            auto *page = new QXWebViewController();
            page->setPageTitle(HXJModel::toStringWithJsonValue(camera.value(QStringLiteral("cameraName"))));
            page->setUrl(QUrl(reply.videoUrl));
            BwkUIKit::pushViewController(self, page);
            return;
        }
        self->playVideoWithUrl();
    });
    request->setFailedBlock([](TolvaneRequest &r) {
        platform::ProgressHUD::dismiss();
        platform::ProgressHUD::showError(babyOLFailureText(r));
    });
    request->startRun();
}

// Takes the address and title from the members, so both must be set before the call.
void BabyOLViewController::playVideoWithUrl()
{
    auto *player = new VLCPlayerViewController();
    player->bindWithType(1, m_rtspUrlString, m_titleString);
    BwkUIKit::presentViewController(this, player, true, true);
}

int BabyOLViewController::numberOfColumns(platform::GridView &)
{
    return 1;
}

int BabyOLViewController::numberOfCells(platform::GridView &)
{
    return int(m_gridArray.size());
}

qreal BabyOLViewController::widthForColumn(platform::GridView &, int)
{
    return babyOLColumnWidth;
}

qreal BabyOLViewController::heightForRow(platform::GridView &, int)
{
    return babyOLRowHeight;
}

platform::CollectionViewCell *BabyOLViewController::cellFor(platform::GridView &grid, int row, int)
{
    platform::CollectionViewCell *cell = grid.dequeueReusableCell(babyOLCellIdentifier, platform::IndexPath::forItem(row, 0));
    // Set on each call, because a reused cell still holds the name of its former row. A row beyond
    // the list yields an empty map and so an empty text.
    if (auto *label = qobject_cast<platform::Label *>(cell->viewWithTag(kRowLabelTag)))
        label->setText(HXJModel::toStringWithJsonValue(m_gridArray.value(row).toMap().value(QStringLiteral("cameraName"))));
    return cell;
}

void BabyOLViewController::didSelect(platform::GridView &, int row, int)
{
    // `at()` requires a valid index, so a row outside the current list is ignored.
    if (row >= 0 && row < m_gridArray.size())
        didTapCamera(m_gridArray.at(row).toMap());
}
