#include "moments/HappyTimeShareViewController.h"

#include "app/foundation/BwkUIKit.h"
#include "app/foundation/HXJModel.h"
#include "app/foundation/ObjectKit.h"
#include "app/foundation/StringKit.h"
#include "comments/reply/ReplyViewController.h"
#include "comments/reply/TeacherCommentFootCell.h"
#include "moments/GetMyHappyMomentRequest.h"
#include "moments/HappyMomentRecord.h"
#include "moments/HappyTimeCell.h"
#include "moments/HappyTimeFeedActions.h"
#include "moments/HappyTimePicesPublishViewController.h"
#include "moments/HappyTimePublishViewController.h"
#include "moments/HappyTimeRowLayout.h"
#include "moments/MomentNotifications.h"
#include "moments/OwnListActionRow.h"
#include "moments/OwnPostDeletion.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/HttpQueue.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "widgets/CustomButton.h"
#include "widgets/CustomImageView.h"
#include "widgets/UniversalFooterCell.h"

#include <QTimer>
#include <QUrl>

const QString HappyTimeShareViewController::kTitle = QStringLiteral("我的分享");
const QString HappyTimeShareViewController::kFetchingText = QStringLiteral("正在获取数据");
const QString HappyTimeShareViewController::kFetchFailedText = QStringLiteral("获取数据失败");
const QString HappyTimeShareViewController::kNoMoreText = QStringLiteral("没有更多数据了");
const QString HappyTimeShareViewController::kNothingPublishedText = QStringLiteral("您还没有发布消息");
const QString HappyTimeShareViewController::kDeletePostTitle = QStringLiteral("删除此条快乐瞬间信息");
const QString HappyTimeShareViewController::kDeleteFailedText = QStringLiteral("删除失败，请您重试");
const QString HappyTimeShareViewController::kPublishPicturesTitle = QStringLiteral("发布照片");
const QString HappyTimeShareViewController::kPublishVideoTitle = QStringLiteral("发布视频");

namespace {

const QString happyTimeSharePostIdentifier = QStringLiteral("HappyTimeCell");
const QString happyTimeShareReplyIdentifier = QStringLiteral("TeacherCommentFootCell");

} // namespace

HappyTimeShareViewController::HappyTimeShareViewController(QObject *parent)
    : UniversalViewController(parent)
{
}

HappyTimeShareViewController::~HappyTimeShareViewController()
{
    ObjectKit::hxUnwatchEvents(this);
    TolvaneRequest::cancelAllOwnedBy(this);
    platform::HttpQueue::shared().cancelAllOwnedBy(this);
}

void HappyTimeShareViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    // Observed while the screen lives; the watches end with it.
    ObjectKit::hxUnwatchEvents(this);
    ObjectKit::hxWatchObjectEventMainBlock(this, nullptr, MomentNotifications::HappyTimePublishSuccess,
                                           [this](const platform::Notification &) { happyTimePublishSuccess(); });
    ObjectKit::hxWatchObjectEventMainBlock(this, nullptr, ReplyViewController::notificationName(ReplyViewController::ReplyTypeMyHappyTime),
                                           [this](const platform::Notification &n) { replyTypeMyHappyTime(n.userInfo); });

    initNavigationItem(kTitle);
    const QPointer<HappyTimeShareViewController> screen(this);
    navigationItem()->setLeftBarButtonItem(BwkUIKit::imageBarButton(QStringLiteral("back_bth.png"), [screen] {
        if (screen && screen->navigationController())
            screen->navigationController()->popViewController(true);
    }));

    const QRectF bounds = platform::Screen::main().bounds();
    m_tableView = new platform::TableView(QRectF(0, 0, bounds.width(), bounds.height() - 64));
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    view()->addSubview(m_tableView);
    m_header = FeedHeaderView::buildOwn(view()->frame().width(), 5, 10, [screen] {
        if (screen)
            screen->setPublishView();
    });
    m_tableView->setTableHeaderView(m_header.view);

    const auto pulled = [screen](int refresh) {
        if (!screen)
            return;
        if (screen->isFetching()) {
            // One page at a time: a page asked for twice would be shown twice.
            screen->endRefreshing(refresh);
            return;
        }
        screen->m_refreshState = refresh;
        screen->getDataFromServer();
    };
    m_refreshHeader = new platform::RefreshHeader(m_tableView, [pulled] { pulled(RefreshReplace); });
    m_loadMoreFooter = new platform::LoadMoreFooter(m_tableView, [pulled] { pulled(RefreshAppend); });
    m_listArray.clear();

    HappyTimeFeedActions::Host host;
    host.postAt = [screen](int section) { return screen ? screen->postAt(section) : std::nullopt; };
    host.replacePost = [screen](int section, const QVariantMap &post) {
        if (screen && section >= 0 && section < screen->m_listArray.size())
            screen->m_listArray[section] = post;
    };
    host.reloadTable = [screen] {
        if (screen && screen->m_tableView)
            screen->m_tableView->reloadData();
    };
    host.reloadAndEndRefreshing = [screen] {
        if (screen)
            screen->reloadTableView();
    };
    HappyTimeFeedActions::Config config;
    config.replyType = ReplyViewController::ReplyTypeMyHappyTime;
    config.shareColumn = AppShareSheet::Column::MyMomentsPost;
    config.playMarkOpensVideoUrl = true;
    m_actions = new HappyTimeFeedActions(this, host, config);

    OwnPostDeletion::Host deletionHost;
    deletionHost.postAt = host.postAt;
    deletionHost.removePost = [screen](const QString &postId) {
        if (screen)
            screen->removePost(postId);
    };
    deletionHost.transportFailed = host.reloadAndEndRefreshing;
    m_postDeletion = new OwnPostDeletion(this,
                                         {QStringLiteral("HappyMomentInterface.asmx"), QStringLiteral("happyMomentsDelete"),
                                          QStringLiteral("videoId"), kDeletePostTitle, true, kDeleteFailedText,
                                          MomentNotifications::HappyTimeMomentDeleted},
                                         deletionHost);
}

void HappyTimeShareViewController::viewWillAppear(bool animated)
{
    UniversalViewController::viewWillAppear(animated);
    // The first appearance loads the first page once; later ones only while nothing shows.
    if (m_listArray.isEmpty() && !isFetching()) {
        m_refreshState = RefreshReplace;
        getDataFromServer();
    }
}

void HappyTimeShareViewController::viewWillDisappear(bool animated)
{
    if (m_actions)
        m_actions->stopVoice();
    // Only this screen's requests: other screens' go on.
    TolvaneRequest::cancelAllOwnedBy(this);
    platform::HttpQueue::shared().cancelAllOwnedBy(this);
    UniversalViewController::viewWillDisappear(animated);
}

// --- loading

void HappyTimeShareViewController::getDataFromServer()
{
    m_pageNumber = m_refreshState == RefreshAppend ? m_pageNumber + 1 : 1;
    const Fetch fetch{m_pageNumber, m_refreshState};
    auto request = GetMyHappyMomentRequest::initRequest();
    request->pageNum = fetch.page;
    request->pageSize = kPageSize;
    request->setOwner(this);
    const QPointer<HappyTimeShareViewController> screen(this);
    request->setStartBlock([](TolvaneRequest &) {
        platform::ProgressHUD::showWithStatus(kFetchingText, platform::ProgressHUD::MaskType::Clear);
    });
    request->setFinishBlock([screen, fetch](TolvaneRequest &r) {
        if (screen)
            screen->fetchFinished(fetch, static_cast<GetMyHappyMomentRequest &>(r).reslutArray);
    });
    request->setFailedBlock([screen, fetch](TolvaneRequest &r) {
        if (screen)
            screen->fetchFailed(fetch, r.ResultMsg());
    });
    request->setCancelBlock([screen, fetch](TolvaneRequest &) {
        platform::ProgressHUD::dismiss();
        if (screen)
            screen->fetchCancelled(fetch);
    });
    m_pendingPage = request;
    request->startRun();
}

void HappyTimeShareViewController::fetchFinished(const Fetch &fetch, const std::optional<QVariantList> &posts)
{
    m_pendingPage.reset();
    if (posts && !posts->isEmpty()) {
        platform::ProgressHUD::dismiss();
        if (fetch.refresh == RefreshAppend)
            m_listArray.append(*posts);
        else
            m_listArray = *posts;
    } else if (fetch.refresh == RefreshAppend) {
        m_pageNumber -= 1;
        platform::ProgressHUD::showSuccess(kNoMoreText);
    } else {
        m_listArray.clear();
        platform::ProgressHUD::showSuccess(kNothingPublishedText);
    }
    reloadTableView();
}

void HappyTimeShareViewController::fetchFailed(const Fetch &fetch, const QString &message)
{
    m_pendingPage.reset();
    platform::ProgressHUD::dismiss();
    // The page was never shown: the next pull-up asks for it again.
    if (fetch.refresh == RefreshAppend && m_pageNumber == fetch.page)
        m_pageNumber -= 1;
    platform::ProgressHUD::showError(StringKit::isEmpty(message) ? kFetchFailedText : message);
    reloadTableView();
}

void HappyTimeShareViewController::fetchCancelled(const Fetch &fetch)
{
    m_pendingPage.reset();
    if (fetch.refresh == RefreshAppend && m_pageNumber == fetch.page)
        m_pageNumber -= 1;
    endRefreshing(fetch.refresh);
}

void HappyTimeShareViewController::reloadTableView()
{
    if (!m_tableView)
        return;
    m_tableView->reloadData();
    endRefreshing(m_refreshState);
}

void HappyTimeShareViewController::endRefreshing(int refresh)
{
    if (refresh == RefreshAppend) {
        if (m_loadMoreFooter)
            m_loadMoreFooter->endRefreshing();
    } else if (m_refreshHeader) {
        m_refreshHeader->endRefreshing();
    }
}

std::optional<QVariantMap> HappyTimeShareViewController::postAt(int section) const
{
    if (section < 0 || section >= m_listArray.size())
        return std::nullopt;
    return m_listArray.at(section).toMap();
}

void HappyTimeShareViewController::removePost(const QString &postId)
{
    for (qsizetype section = 0; section < m_listArray.size(); ++section) {
        if (!postId.isEmpty() && HappyMomentRecord::postId(m_listArray.at(section).toMap()) == postId) {
            m_listArray.removeAt(section);
            break;
        }
    }
    reloadTableView();
}

// --- header and notifications

void HappyTimeShareViewController::setPublishView()
{
    auto *sheet = new platform::ActionSheet(QString(), nullptr, QStringLiteral("取消"), QString(),
                                            {kPublishPicturesTitle, kPublishVideoTitle});
    sheet->setTag(kPublishSheetTag);
    const QPointer<HappyTimeShareViewController> screen(this);
    sheet->setClickHandler([screen](platform::ActionSheet &shown, int index) {
        if (!screen || !screen->navigationController() || index == shown.cancelButtonIndex())
            return;
        if (index == shown.firstOtherButtonIndex())
            screen->navigationController()->pushViewController(new HappyTimePicesPublishViewController, true);
        else
            screen->navigationController()->pushViewController(new HappyTimePublishViewController, true);
    });
    sheet->showInView(view());
}

void HappyTimeShareViewController::happyTimePublishSuccess()
{
    if (m_tableView)
        m_tableView->setContentOffset(QPointF(0, 0));
    // The first page replaces whatever page was on its way.
    if (const auto pending = m_pendingPage.lock())
        pending->cancel();
    m_refreshState = RefreshReplace;
    getDataFromServer();
}

void HappyTimeShareViewController::replyTypeMyHappyTime(const QVariantMap &userInfo)
{
    if (m_actions)
        m_actions->takeThreadReplies(userInfo);
}

// --- table

int HappyTimeShareViewController::numberOfSections(platform::TableView &)
{
    return int(m_listArray.size());
}

int HappyTimeShareViewController::numberOfRows(platform::TableView &, int section)
{
    const auto post = postAt(section);
    return post ? int(HappyMomentRecord::comments(*post).size()) + 2 : 0;
}

std::optional<qreal> HappyTimeShareViewController::heightForRow(platform::TableView &, const platform::IndexPath &path)
{
    const auto post = postAt(path.section);
    if (!post)
        return 0;
    return HappyTimeRowLayout::ownSectionHeights(*post).value(path.row, HappyTimeRowLayout::kActionRowHeight);
}

platform::TableViewCell *HappyTimeShareViewController::cellForRow(platform::TableView &table, const platform::IndexPath &path)
{
    const QVariantMap post = postAt(path.section).value_or(QVariantMap());
    const QVariantList replies = HappyMomentRecord::comments(post);
    if (path.row == 0) {
        auto *cell = qobject_cast<HappyTimeCell *>(table.dequeueReusableCell(happyTimeSharePostIdentifier));
        if (!cell) {
            cell = new HappyTimeCell(platform::TableViewCell::Style::Default, happyTimeSharePostIdentifier);
            attachPostTaps(cell);
        }
        fillPostCell(cell, post, path);
        return cell;
    }
    if (path.row <= replies.size()) {
        auto *cell = qobject_cast<TeacherCommentFootCell *>(table.dequeueReusableCell(happyTimeShareReplyIdentifier));
        if (!cell) {
            const QPointer<HappyTimeShareViewController> screen(this);
            cell = new TeacherCommentFootCell([screen](const platform::IndexPath &tapped) {
                if (screen)
                    screen->replyVoiceImageTap(tapped);
            });
            cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
        }
        cell->showReply(replies.at(path.row - 1).toMap(), ReplyRecord::ReplyList::Moments, path);
        // This list gives the reply line the whole text width.
        const QRectF line = cell->replyLabel()->frame();
        cell->replyLabel()->setFrame(QRectF(line.x(), line.y(), ReplyRecord::kMeasureWidth, line.height()));
        return cell;
    }
    return OwnListActionRow::cell(table, path, m_actions, m_postDeletion);
}

void HappyTimeShareViewController::fillPostCell(HappyTimeCell *cell, const QVariantMap &post, const platform::IndexPath &path)
{
    const HappyTimeRowLayout::Post layout = HappyTimeRowLayout::ownPost(post, path.section);
    const QString createTime = HXJModel::toStringWithJsonValue(post.value(QStringLiteral("createtime")));
    const auto [year, month] = HappyTimeRowLayout::ownDateTexts(createTime);
    cell->userImageView()->setHidden(true);
    cell->topLineView()->setFrame(layout.topLine);
    cell->publishDateFirstLabel()->setHidden(false);
    cell->publishDateFirstLabel()->setText(year);
    cell->publishDateSecondLabel()->setHidden(false);
    cell->publishDateSecondLabel()->setText(month);
    cell->userNameLabel()->setText(QString());
    cell->releaseDateLabel()->setText(QString());
    cell->reviewsLabel()->setFrame(layout.reviews);
    cell->reviewsLabel()->setText(layout.reviewsText);

    const QStringList pictures = HappyMomentRecord::pictureUrls(post);
    for (int k = 0; k < HappyTimeCell::kPictureCount; ++k) {
        CustomImageView *picture = cell->pictureImageViews().at(k);
        picture->setFrame(layout.pictures.at(k));
        picture->setIndexPath(path);
        if (k < pictures.size() && !layout.pictures.at(k).isEmpty())
            platform::ImageLoader::shared().setImage(picture, QUrl(pictures.at(k)));
        else
            picture->setImage(platform::Image());
    }
    cell->videoPlayImageView()->setHidden(!layout.playMarkShown);
    cell->videoPlayImageView()->setFrame(layout.playMark);
    cell->videoPlayImageView()->setIndexPath(path);
    cell->videoBackImageView()->setFrame(QRectF());
    cell->setVideoUrlString(HXJModel::toStringWithJsonValue(post.value(QStringLiteral("videourl"))));
    cell->releaseTimeLabel()->setFrame(layout.releaseTime);
    cell->releaseTimeLabel()->setFont(platform::Font::system(18));
    cell->releaseTimeLabel()->setText(createTime.mid(10, 6));
    for (CustomButton *button : {cell->reviewButton(), cell->deleteButton(), cell->shareButton()})
        button->setHidden(true);
    cell->footImageView()->setFrame(layout.foot);
    cell->imgPraiseIcon()->setFrame(layout.praiseIcon);
    cell->praiseLabel()->setFrame(layout.praiseLabel);
    cell->praiseLabel()->setText(layout.praiseText);
}

// Made once per cell: a reused cell keeps its recognisers and targets, which find their row
// through the view's index path when they fire.
void HappyTimeShareViewController::attachPostTaps(HappyTimeCell *cell)
{
    const QPointer<HappyTimeShareViewController> screen(this);
    for (int k = 0; k < HappyTimeCell::kPictureCount; ++k) {
        CustomImageView *picture = cell->pictureImageViews().at(k);
        picture->setUserInteractionEnabled(true);
        picture->addGestureRecognizer(new platform::TapGestureRecognizer([screen, picture, k](platform::GestureRecognizer *) {
            if (screen && screen->m_actions)
                screen->m_actions->pictureTapped(picture->indexPath(), k + 1);
        }));
    }
    CustomImageView *playMark = cell->videoPlayImageView();
    playMark->setUserInteractionEnabled(true);
    playMark->addGestureRecognizer(new platform::TapGestureRecognizer([screen, playMark](platform::GestureRecognizer *) {
        if (screen && screen->m_actions)
            screen->m_actions->playMarkTapped(playMark->indexPath());
    }));
}

void HappyTimeShareViewController::replyVoiceImageTap(const platform::IndexPath &path)
{
    // The same tap reaches the table next: it plays the clip and must not also open the
    // thread or the delete question of the row.
    m_voiceTappedRow = path;
    const QPointer<HappyTimeShareViewController> screen(this);
    QTimer::singleShot(0, this, [screen] {
        if (screen)
            screen->m_voiceTappedRow.reset();
    });
    auto *cell = m_tableView ? qobject_cast<TeacherCommentFootCell *>(m_tableView->cellForRow(path)) : nullptr;
    if (cell && m_actions)
        m_actions->voiceTapped(path, cell->voiceView());
}

void HappyTimeShareViewController::didSelectRow(platform::TableView &table, const platform::IndexPath &path)
{
    table.deselectRow(path, false);
    if (m_voiceTappedRow == path)
        return;
    // Reply rows only; the post and action rows do nothing.
    const auto post = postAt(path.section);
    if (post && path.row >= 1 && path.row <= HappyMomentRecord::comments(*post).size() && m_actions)
        m_actions->replyRowTapped(path);
}
