/*
 * Overrides the hooks of the class feed to turn it into a list of the user's own posts; the fetch
 * state, the page counter and the post array stay in the base class. makePageCall and readPage
 * form a pair around one operation name, and the row methods take their heights and frames from
 * one layout helper, so that both agree. Deletion runs through OwnPostDeletion, which reaches the
 * list by the two callbacks set up in viewDidLoad and nothing else. Those callbacks and the
 * header's button hold weak pointers, because they may be called after the screen is gone.
 */
#include "album/MyShareViewController.h"

#include "album/AlbumNotifications.h"
#include "album/BabyAlbumPage.h"
#include "album/BabyPhotoPublishViewController.h"
#include "album/BabyPhotoRowLayout.h"
#include "comments/TeacherCommentHeadCell.h"
#include "comments/TeacherCommentRows.h"
#include "comments/reply/ReplyViewController.h"
#include "core/SettingData.h"
#include "core/foundation/ObjectKit.h"
#include "core/requests/SoapCall.h"
#include "media/voice/CustomVoiceView.h"
#include "moments/FeedListKit.h"
#include "moments/OwnListActionRow.h"
#include "moments/OwnPostDate.h"
#include "moments/OwnPostDeletion.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "widgets/CustomImageView.h"
#include "widgets/UniversalFooterCell.h"

#include <QPointer>
#include <QUrl>

const QString MyShareViewController::kTitle = QStringLiteral("我的相册");
const QString MyShareViewController::kNothingPublishedText = QStringLiteral("您还没有发布消息");
const QString MyShareViewController::kDeletePostTitle = QStringLiteral("删除此条宝宝相册信息");

MyShareViewController::MyShareViewController(QObject *parent)
    : BabyPhotoViewController(parent)
{
}

void MyShareViewController::viewDidLoad()
{
    // The base set-up runs first, so m_postDeletion is still null during it; actionCell passes
    // that pointer on to the row.
    BabyPhotoViewController::viewDidLoad();
    const QPointer<MyShareViewController> screen(this);
    OwnPostDeletion::Host host;
    // A section number is an index into the posts, one section per post. Once the screen is
    // destroyed the answer is nullopt, the same as for no post.
    host.postAt = [screen](int section) { return screen ? screen->postAt(section) : std::nullopt; };
    host.removeAt = [screen](int section) {
        if (screen)
            screen->removePostAt(section);
    };
    // A failed deletion leaves the list and its pulls alone.
    m_postDeletion = new OwnPostDeletion(this,
                                         {kService, QStringLiteral("babyAlbumDelete"), QStringLiteral("messageId"),
                                          kDeletePostTitle, false, kFailedText, AlbumNotifications::BabyAlbumDeleteSuccess},
                                         host);
}

// Not the class or child switches, the personal updates or the feed's deletions.
void MyShareViewController::watchEvents()
{
    // The base version is not called, so these two events are the only ones this hook watches.
    // Both handlers are inherited from the feed.
    ObjectKit::hxWatchObjectEventMainBlock(this, nullptr, AlbumNotifications::BabyAlbumPublishSuccess,
                                           [this](const platform::Notification &) { babyAlbumPublishSuccess(); });
    // The reply type must equal the replyType set in actionsConfig, otherwise a reply written from
    // this list is announced under a name nobody here listens to.
    ObjectKit::hxWatchObjectEventMainBlock(this, nullptr, ReplyViewController::notificationName(ReplyViewController::ReplyTypeMyBabyPhoto),
                                           [this](const platform::Notification &n) { replyTypeBabyPhoto(n.userInfo); });
}

FeedHeaderView MyShareViewController::makeHeader()
{
    const QPointer<MyShareViewController> screen(this);
    // The width is read once from the view's frame, so the view has to exist with its width by the
    // time the header is built.
    return FeedHeaderView::buildOwn(view()->frame().width(), 10, 5, [screen] {
        if (screen)
            screen->pushToPublishView();
    });
}

HappyTimeFeedActions::Config MyShareViewController::actionsConfig() const
{
    // Starting from the feed's configuration keeps its other settings; just the reply type and the
    // share column differ here.
    HappyTimeFeedActions::Config config = BabyPhotoViewController::actionsConfig();
    config.replyType = ReplyViewController::ReplyTypeMyBabyPhoto;
    config.shareColumn = AppShareSheet::Column::MyAlbumPost;
    return config;
}

platform::HttpRequestPtr MyShareViewController::makePageCall(const QString &entryId, int page) const
{
    const SettingData &data = SettingData::sharedSettingData();
    const QString operation = QString::fromLatin1(BabyAlbumPage::kMyOperation);
    // kPageSize is this class's 5, which hides the feed's 3 by name lookup and is not virtual, so
    // code in the base class still sees 3. "start" carries the page index and not a row offset:
    // page 2 is sent as start 2, limit 5, not as start 10.
    auto call = SoapCall::request(SoapCall::serviceUrl(kService), operation,
                                  {{QStringLiteral("userId"), data.userId},
                                   {QStringLiteral("type"), data.oldType},
                                   {QStringLiteral("Id"), entryId},
                                   {QStringLiteral("start"), QString::number(page)},
                                   {QStringLiteral("limit"), QString::number(kPageSize)}});
    call->setUserInfo({{QStringLiteral("name"), operation}});
    return call;
}

TeacherCommentsReply MyShareViewController::readPage(const QByteArray &body) const
{
    // The operation name must be the one makePageCall sent, as the answer is read by it.
    return BabyAlbumPage::fromBody(body, BabyAlbumPage::kMyOperation);
}

void MyShareViewController::showEmptyFirstPage()
{
    platform::ProgressHUD::showLoadResult(platform::ProgressHUD::Kind::Error, kNothingPublishedText);
}

void MyShareViewController::pushToPublishView()
{
    // The publish screen is created only when there is a navigation controller to take it.
    if (navigationController())
        navigationController()->pushViewController(new BabyPhotoPublishViewController, true);
}

void MyShareViewController::removePostAt(int section)
{
    // An index outside the list removes nothing, but the table is still reloaded.
    if (section >= 0 && section < m_listArray.size())
        m_listArray.removeAt(section);
    // Removing a post moves the later ones up: with section 1 gone, the former section 2 becomes
    // 1. The full reload gives each row its new path.
    if (m_tableView)
        m_tableView->reloadData();
}

// --- rows

qreal MyShareViewController::rowHeight(const QVariantMap &post, int row) const
{
    return BabyPhotoRowLayout::ownRowHeight(post, row);
}

void MyShareViewController::fillPostCell(TeacherCommentHeadCell *cell, const QVariantMap &post, const platform::IndexPath &path)
{
    const BabyPhotoRowLayout::Post layout = BabyPhotoRowLayout::ownPost(post, path.section);
    cell->topLineView()->setFrame(layout.topLine);
    // The cell class is shared with the feed, so the parts this list does not show, the author's
    // picture and the voice view, are hidden explicitly.
    cell->userImageView()->setHidden(true);
    OwnPostDate::show(cell->publishDateFirstLabel(), cell->publishDateSecondLabel(), cell->releaseTimeLabel(),
                      TeacherCommentRows::text(post, "date"), TeacherCommentRows::text(post, "time"));
    cell->voiceView()->setFrame(QRectF());
    cell->voiceView()->setHidden(true);
    cell->reviewsLabel()->setFrame(layout.reviews);
    cell->reviewsLabel()->setText(layout.reviewsText);

    // The pictures and the praise line are placed from the same layout value as the labels above,
    // so the row's parts fit together.
    FeedListKit::showPictures(cell->pictureImageViews(), layout, TeacherCommentRows::thumbnailUrls(post), path);
    FeedListKit::showPraiseLine(cell, layout);
}

platform::TableViewCell *MyShareViewController::actionCell(platform::TableView &table, const QVariantMap &,
                                                           const platform::IndexPath &path)
{
    return OwnListActionRow::cell(table, path, m_actions, m_postDeletion);
}
