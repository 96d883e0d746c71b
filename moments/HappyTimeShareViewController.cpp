/*
 * Turns the base feed into the list of the user's own posts by overriding its hooks, while
 * loading, paging and the table methods stay in the base class. The base viewDidLoad() calls the
 * hooks for events, header and row actions, and this class then adds the deletion helper. The
 * action rows are built from that helper together with the inherited m_actions. Both classes work
 * on the same m_listArray: fetched pages fill it, and a deletion takes a post out of it by
 * section.
 */
#include "moments/HappyTimeShareViewController.h"

#include "comments/reply/ReplyViewController.h"
#include "comments/reply/TeacherCommentFootCell.h"
#include "core/foundation/HXJModel.h"
#include "core/foundation/ObjectKit.h"
#include "moments/FeedListKit.h"
#include "moments/GetMyHappyMomentRequest.h"
#include "moments/HappyMomentRecord.h"
#include "moments/HappyTimeCell.h"
#include "moments/HappyTimePicesPublishViewController.h"
#include "moments/HappyTimePublishViewController.h"
#include "moments/HappyTimeRowLayout.h"
#include "moments/MomentNotifications.h"
#include "moments/OwnListActionRow.h"
#include "moments/OwnPostDate.h"
#include "moments/OwnPostDeletion.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/View.h"
#include "widgets/CustomButton.h"
#include "widgets/CustomImageView.h"
#include "widgets/UniversalFooterCell.h"

#include <QPointer>
#include <QUrl>

const QString HappyTimeShareViewController::kTitle = QStringLiteral("我的分享");
const QString HappyTimeShareViewController::kNothingPublishedText = QStringLiteral("您还没有发布消息");
const QString HappyTimeShareViewController::kDeletePostTitle = QStringLiteral("删除此条快乐瞬间信息");
const QString HappyTimeShareViewController::kDeleteFailedText = QStringLiteral("删除失败，请您重试");
const QString HappyTimeShareViewController::kPublishPicturesTitle = QStringLiteral("发布照片");
const QString HappyTimeShareViewController::kPublishVideoTitle = QStringLiteral("发布视频");

HappyTimeShareViewController::HappyTimeShareViewController(QObject *parent)
    : HappyTimeViewController(parent)
{
}

void HappyTimeShareViewController::viewDidLoad()
{
    // Has to run first. It calls the overrides of watchEvents(), makeHeader() and actionsConfig(),
    // so these run while m_postDeletion is still null and must not use it. The list is empty until
    // a page arrives, so no action row needs the helper yet.
    HappyTimeViewController::viewDidLoad();
    // A QPointer turns null when the screen is destroyed, so a callback that fires later finds
    // nothing and returns.
    const QPointer<HappyTimeShareViewController> screen(this);
    OwnPostDeletion::Host host;
    host.postAt = [screen](int section) { return screen ? screen->postAt(section) : std::nullopt; };
    host.removeAt = [screen](int section) {
        if (screen)
            screen->removePostAt(section);
    };
    // The list keeps its posts here; reloadTableView() redraws the rows and ends the pull.
    host.transportFailed = [screen] {
        if (screen)
            screen->reloadTableView();
    };
    // The initialiser is positional, so its values must stay in the order of the fields. The
    // notification at its end is watched by the base feed, which fetches its first page again;
    // this screen doesn't watch it and updates its own list through removeAt.
    m_postDeletion = new OwnPostDeletion(this,
                                         {QStringLiteral("HappyMomentInterface.asmx"), QStringLiteral("happyMomentsDelete"),
                                          QStringLiteral("videoId"), kDeletePostTitle, true, kDeleteFailedText,
                                          MomentNotifications::HappyTimeMomentDeleted},
                                         host);
}

// Not the class or child switches, the personal updates or the feed's own deletions.
void HappyTimeShareViewController::watchEvents()
{
    ObjectKit::hxWatchObjectEventMainBlock(this, nullptr, MomentNotifications::HappyTimePublishSuccess,
                                           [this](const platform::Notification &) { happyTimePublishSuccess(); });
    // The reply type has to match the one set in actionsConfig(): replies announced under another
    // type would not reach this list.
    ObjectKit::hxWatchObjectEventMainBlock(this, nullptr, ReplyViewController::notificationName(ReplyViewController::ReplyTypeMyHappyTime),
                                           [this](const platform::Notification &n) { replyTypeHappyTime(n.userInfo); });
}

FeedHeaderView HappyTimeShareViewController::makeHeader()
{
    const QPointer<HappyTimeShareViewController> screen(this);
    return FeedHeaderView::buildOwn(view()->frame().width(), 5, 10, [screen] {
        if (screen)
            screen->setPublishView();
    });
}

HappyTimeFeedActions::Config HappyTimeShareViewController::actionsConfig() const
{
    // Fields not set here keep their defaults, which is also what the base feed uses.
    HappyTimeFeedActions::Config config;
    config.replyType = ReplyViewController::ReplyTypeMyHappyTime;
    config.shareColumn = AppShareSheet::Column::MyMomentsPost;
    config.playMarkOpensVideoUrl = true;
    return config;
}

std::shared_ptr<GetHappyMomentRequest> HappyTimeShareViewController::makePageRequest() const
{
    // The base sets page, page size, owner and blocks on the returned request and reads its answer
    // as a GetHappyMomentRequest, so it must not be started here.
    return GetMyHappyMomentRequest::initRequest();
}

void HappyTimeShareViewController::showEmptyFirstPage()
{
    platform::ProgressHUD::showLoadResult(platform::ProgressHUD::Kind::Success, kNothingPublishedText);
}

void HappyTimeShareViewController::removePostAt(int section)
{
    // The section comes from a callback and may no longer fit the list. With three posts, 2
    // removes the last one, while 3 or -1 removes nothing.
    if (section >= 0 && section < m_listArray.size())
        m_listArray.removeAt(section);
    // The sections after the removed one move up by one, so their cells need new index paths,
    // which the tap handlers read. If the last post went, the next pull of either kind asks for
    // page 1.
    reloadTableView();
}

void HappyTimeShareViewController::setPublishView()
{
    auto *sheet = new platform::ActionSheet(QString(), nullptr, QStringLiteral("取消"), QString(),
                                            {kPublishPicturesTitle, kPublishVideoTitle});
    sheet->setTag(kPublishSheetTag);
    const QPointer<HappyTimeShareViewController> screen(this);
    sheet->setClickHandler([screen](platform::ActionSheet &shown, int index) {
        // The sheet's answer can come after the screen is gone or has left its navigation
        // controller; cancel pushes nothing.
        if (!screen || !screen->navigationController() || index == shown.cancelButtonIndex())
            return;
        // Two entries are offered, so whatever is neither cancel nor the first one leads to the
        // video screen. A third entry would need a branch of its own.
        if (index == shown.firstOtherButtonIndex())
            screen->navigationController()->pushViewController(new HappyTimePicesPublishViewController, true);
        else
            screen->navigationController()->pushViewController(new HappyTimePublishViewController, true);
    });
    sheet->showInView(view());
}

// --- rows

qreal HappyTimeShareViewController::postRowHeight(const QVariantMap &post) const
{
    // Must come from the same own-post layout as the frames in fillPostCell(), or the content
    // would not fit its row.
    return HappyTimeRowLayout::ownPostRowHeight(post);
}

void HappyTimeShareViewController::fillPostCell(HappyTimeCell *cell, const QVariantMap &post, const platform::IndexPath &path)
{
    // Replaces the base version completely instead of extending it, so whatever a reused cell may
    // still show from another post has to be set here.
    const HappyTimeRowLayout::Post layout = HappyTimeRowLayout::ownPost(post, path.section);
    const QString createTime = HXJModel::toStringWithJsonValue(post.value(QStringLiteral("createtime")));
    cell->userImageView()->setHidden(true);
    cell->topLineView()->setFrame(layout.topLine);
    // For a stamp laid out as yyyy-MM-dd HH:mm:ss, mid(10, 6) takes the separating space and
    // HH:mm. A text of ten characters or fewer yields an empty time.
    OwnPostDate::show(cell->publishDateFirstLabel(), cell->publishDateSecondLabel(), cell->releaseTimeLabel(), createTime,
                      createTime.mid(10, 6));
    cell->reviewsLabel()->setFrame(layout.reviews);
    cell->reviewsLabel()->setText(layout.reviewsText);

    FeedListKit::showPictures(cell->pictureImageViews(), layout, HappyMomentRecord::pictureUrls(post), path);
    cell->videoPlayImageView()->setHidden(!layout.playMarkShown);
    cell->videoPlayImageView()->setFrame(layout.playMark);
    // The tap handler is attached once per cell and reads this path when it fires, so it has to be
    // renewed whenever the cell gets another row.
    cell->videoPlayImageView()->setIndexPath(path);
    cell->setVideoUrlString(HXJModel::toStringWithJsonValue(post.value(QStringLiteral("videourl"))));
    for (CustomButton *button : {cell->reviewButton(), cell->deleteButton(), cell->shareButton()})
        button->setHidden(true);
    FeedListKit::showPraiseLine(cell, layout);
}

void HappyTimeShareViewController::fillReplyCell(TeacherCommentFootCell *cell, const QVariantMap &reply,
                                                 const platform::IndexPath &path)
{
    // The base fills the cell first; the frame read below is the one it leaves, and only the width
    // is then replaced.
    HappyTimeViewController::fillReplyCell(cell, reply, path);
    // This list gives the reply line the whole text width.
    const QRectF line = cell->replyLabel()->frame();
    cell->replyLabel()->setFrame(QRectF(line.x(), line.y(), ReplyRecord::kMeasureWidth, line.height()));
}

platform::TableViewCell *HappyTimeShareViewController::actionCell(platform::TableView &table, const QVariantMap &,
                                                                  const platform::IndexPath &path)
{
    // The row gets a path and no post: the deletion helper looks the post up through the host's
    // postAt.
    return OwnListActionRow::cell(table, path, m_actions, m_postDeletion);
}
