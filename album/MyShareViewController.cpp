#include "album/MyShareViewController.h"

#include "album/AlbumNotifications.h"
#include "album/BabyAlbumPage.h"
#include "album/BabyPhotoPublishViewController.h"
#include "album/BabyPhotoRowLayout.h"
#include "album/BabyPhotoViewController.h"
#include "app/SettingData.h"
#include "app/foundation/BwkUIKit.h"
#include "app/foundation/ObjectKit.h"
#include "app/requests/SoapCall.h"
#include "app/requests/TolvaneRequest.h"
#include "comments/TeacherCommentHeadCell.h"
#include "comments/TeacherCommentRows.h"
#include "comments/TeacherCommentsReply.h"
#include "comments/reply/ReplyViewController.h"
#include "comments/reply/TeacherCommentFootCell.h"
#include "media/voice/CustomVoiceView.h"
#include "moments/HappyTimeFeedActions.h"
#include "moments/HappyTimeRowLayout.h"
#include "moments/OwnListActionRow.h"
#include "moments/OwnPostDeletion.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/HttpQueue.h"
#include "platform/net/NetworkActivityIndicator.h"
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
#include "widgets/CustomImageView.h"
#include "widgets/UniversalFooterCell.h"

#include <QPointer>
#include <QTimer>
#include <QUrl>

const QString MyShareViewController::kTitle = QStringLiteral("我的相册");
const QString MyShareViewController::kService = QStringLiteral("BabyPhotoInterface.asmx");
const QString MyShareViewController::kFailedText = QStringLiteral("网络请求失败，请您重试");
const QString MyShareViewController::kNoMoreText = QStringLiteral("没有更多数据了");
const QString MyShareViewController::kNothingPublishedText = QStringLiteral("您还没有发布消息");
const QString MyShareViewController::kDeletePostTitle = QStringLiteral("删除此条宝宝相册信息");

namespace {

const QString myShareReplyIdentifier = QStringLiteral("TeacherCommentFootCell");

QString mySharePostId(const QVariantMap &post)
{
    return TeacherCommentRows::text(post, "id");
}

} // namespace

MyShareViewController::MyShareViewController(QObject *parent)
    : UniversalViewController(parent)
{
}

MyShareViewController::~MyShareViewController()
{
    ObjectKit::hxUnwatchEvents(this);
    TolvaneRequest::cancelAllOwnedBy(this);
    platform::HttpQueue::shared().cancelAllOwnedBy(this);
}

void MyShareViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    // Observed while the screen lives; the watches end with it.
    ObjectKit::hxUnwatchEvents(this);
    ObjectKit::hxWatchObjectEventMainBlock(this, nullptr, AlbumNotifications::BabyAlbumPublishSuccess,
                                           [this](const platform::Notification &) { babyAlbumPublishSuccess(); });
    ObjectKit::hxWatchObjectEventMainBlock(this, nullptr, ReplyViewController::notificationName(ReplyViewController::ReplyTypeMyBabyPhoto),
                                           [this](const platform::Notification &n) { replyTypeMyBabyPhoto(n.userInfo); });

    initNavigationItem(kTitle);
    const QPointer<MyShareViewController> screen(this);
    navigationItem()->setLeftBarButtonItem(BwkUIKit::imageBarButton(QStringLiteral("back_bth.png"), [screen] {
        if (screen && screen->navigationController())
            screen->navigationController()->popViewController(true);
    }));

    const QRectF bounds = platform::Screen::main().bounds();
    m_tableView = new platform::TableView(QRectF(0, 0, bounds.width(), bounds.height() - 64), platform::TableView::Style::Plain);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    view()->addSubview(m_tableView);
    m_header = FeedHeaderView::buildOwn(view()->frame().width(), 10, 5, [screen] {
        if (screen)
            screen->pushToPublishView();
    });
    m_tableView->setTableHeaderView(m_header.view);
    m_refreshHeader = new platform::RefreshHeader(m_tableView, [screen] {
        if (screen)
            screen->startFetch(RefreshFirstPage, 0);
    });
    m_loadMoreFooter = new platform::LoadMoreFooter(m_tableView, [screen] {
        if (screen)
            screen->startFetch(RefreshNextPage, screen->m_pageNumber + 1);
    });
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
    // A failed deletion leaves the list and its pulls alone.
    host.reloadAndEndRefreshing = [] {};
    HappyTimeFeedActions::Config config;
    config.replyType = ReplyViewController::ReplyTypeMyBabyPhoto;
    config.replyList = ReplyRecord::ReplyList::Album;
    config.shareColumn = AppShareSheet::Column::MyAlbumPost;
    config.sharePictureUrl = [](const QVariantMap &post) { return TeacherCommentRows::thumbnailUrls(post).value(0); };
    m_actions = new HappyTimeFeedActions(this, host, config);

    OwnPostDeletion::Host deletionHost;
    deletionHost.postAt = host.postAt;
    deletionHost.removePost = [screen](const QString &postId) {
        if (screen)
            screen->removePost(postId);
    };
    m_postDeletion = new OwnPostDeletion(this,
                                         {kService, QStringLiteral("babyAlbumDelete"), QStringLiteral("messageId"),
                                          kDeletePostTitle, false, kFailedText, AlbumNotifications::BabyAlbumDeleteSuccess},
                                         deletionHost);
}

void MyShareViewController::viewWillAppear(bool animated)
{
    UniversalViewController::viewWillAppear(animated);
    if (m_listArray.isEmpty() && !isFetching())
        startFetch(RefreshFirstPage, 0);
}

void MyShareViewController::viewWillDisappear(bool animated)
{
    if (m_actions)
        m_actions->stopVoice();
    // Only this screen's requests: other screens' go on.
    TolvaneRequest::cancelAllOwnedBy(this);
    platform::HttpQueue::shared().cancelAllOwnedBy(this);
    UniversalViewController::viewWillDisappear(animated);
}

// --- loading

void MyShareViewController::startFetch(int refresh, int page)
{
    if (isFetching()) {
        // One page at a time: a page asked for twice would be shown twice.
        endRefresh(Fetch{page, refresh}, false);
        return;
    }
    m_refreshState = refresh;
    m_pageNumber = page;
    getDataFromServer();
}

void MyShareViewController::getDataFromServer()
{
    const SettingData &data = SettingData::sharedSettingData();
    const Fetch fetch{m_pageNumber, m_refreshState};
    auto call = SoapCall::request(SoapCall::serviceUrl(kService), QString::fromLatin1(BabyAlbumPage::kMyOperation),
                                  {{QStringLiteral("userId"), data.userId},
                                   {QStringLiteral("type"), data.oldType},
                                   {QStringLiteral("Id"), data.currentEntryId()},
                                   {QStringLiteral("start"), QString::number(fetch.page)},
                                   {QStringLiteral("limit"), QString::number(kPageSize)}});
    call->setOwner(this);
    const QPointer<MyShareViewController> screen(this);
    call->setFinishedCallback([screen, fetch](platform::HttpRequest &r) {
        platform::NetworkActivityIndicator::shared().setVisible(false);
        if (screen)
            screen->fetchEnded(fetch, BabyAlbumPage::fromBody(r.responseData(), BabyAlbumPage::kMyOperation), false);
    });
    call->setFailedCallback([screen, fetch](platform::HttpRequest &r) {
        platform::NetworkActivityIndicator::shared().setVisible(false);
        if (screen)
            screen->fetchEnded(fetch, TeacherCommentsReply(), r.error() == platform::HttpError::Cancelled);
    });
    call->setCancelledCallback([](platform::HttpRequest &) { platform::ProgressHUD::dismiss(); });
    platform::NetworkActivityIndicator::shared().setVisible(true);
    m_pendingPage = call;
    call->startAsynchronous();
}

void MyShareViewController::fetchEnded(const Fetch &fetch, const TeacherCommentsReply &reply, bool cancelled)
{
    m_pendingPage.reset();
    if (cancelled) {
        endRefresh(fetch, true);
        return;
    }
    switch (reply.kind) {
    case TeacherCommentsReply::Kind::Failed:
        endRefresh(fetch, true);
        platform::ProgressHUD::showError(kFailedText);
        return;
    case TeacherCommentsReply::Kind::Refused:
        endRefresh(fetch, true);
        platform::ProgressHUD::showError(reply.message);
        return;
    case TeacherCommentsReply::Kind::Loaded:
        break;
    }
    platform::ProgressHUD::dismiss();
    if (fetch.refresh == RefreshNextPage) {
        for (const QVariantMap &post : reply.posts)
            m_listArray.append(post);
        if (reply.posts.isEmpty()) {
            m_pageNumber = fetch.page - 1;
            platform::ProgressHUD::showSuccess(kNoMoreText);
        }
    } else {
        m_listArray.clear();
        for (const QVariantMap &post : reply.posts)
            m_listArray.append(post);
        if (reply.posts.isEmpty())
            platform::ProgressHUD::showError(kNothingPublishedText);
    }
    endRefresh(fetch, false);
}

void MyShareViewController::endRefresh(const Fetch &fetch, bool failed)
{
    // The page was never shown: the next pull-up asks for it again.
    if (failed && fetch.refresh == RefreshNextPage && m_pageNumber == fetch.page)
        m_pageNumber = fetch.page - 1;
    if (!m_tableView)
        return;
    m_tableView->reloadData();
    if (fetch.refresh == RefreshNextPage) {
        if (m_loadMoreFooter && m_loadMoreFooter->isRefreshing())
            m_loadMoreFooter->endRefreshing();
    } else if (m_refreshHeader && m_refreshHeader->isRefreshing()) {
        m_refreshHeader->endRefreshing();
    }
}

std::optional<QVariantMap> MyShareViewController::postAt(int section) const
{
    if (section < 0 || section >= m_listArray.size())
        return std::nullopt;
    return m_listArray.at(section).toMap();
}

void MyShareViewController::removePost(const QString &postId)
{
    for (qsizetype section = 0; section < m_listArray.size(); ++section) {
        if (!postId.isEmpty() && mySharePostId(m_listArray.at(section).toMap()) == postId) {
            m_listArray.removeAt(section);
            break;
        }
    }
    if (m_tableView)
        m_tableView->reloadData();
}

// --- header and notifications

void MyShareViewController::pushToPublishView()
{
    if (navigationController())
        navigationController()->pushViewController(new BabyPhotoPublishViewController, true);
}

void MyShareViewController::babyAlbumPublishSuccess()
{
    if (m_tableView)
        m_tableView->setContentOffset(QPointF(0, 0));
    // The first page replaces whatever page was on its way.
    if (const auto pending = m_pendingPage.lock())
        pending->clearCallbacksAndCancel();
    m_pendingPage.reset();
    platform::NetworkActivityIndicator::shared().setVisible(false);
    startFetch(RefreshFirstPage, 0);
}

void MyShareViewController::replyTypeMyBabyPhoto(const QVariantMap &userInfo)
{
    if (m_actions)
        m_actions->takeThreadReplies(userInfo);
}

void MyShareViewController::replyVoiceImageTap(const platform::IndexPath &path)
{
    // The same tap reaches the table next: it plays the clip and must not also open the
    // thread or the delete question of the row.
    m_voiceTappedRow = path;
    const QPointer<MyShareViewController> screen(this);
    QTimer::singleShot(0, this, [screen] {
        if (screen)
            screen->m_voiceTappedRow.reset();
    });
    auto *cell = m_tableView ? qobject_cast<TeacherCommentFootCell *>(m_tableView->cellForRow(path)) : nullptr;
    if (cell && m_actions)
        m_actions->voiceTapped(path, cell->voiceView());
}

// --- table

int MyShareViewController::numberOfSections(platform::TableView &)
{
    return int(m_listArray.size());
}

int MyShareViewController::numberOfRows(platform::TableView &, int section)
{
    const auto post = postAt(section);
    return post ? int(BabyPhotoRowLayout::replies(*post).size()) + 2 : 0;
}

std::optional<qreal> MyShareViewController::heightForRow(platform::TableView &, const platform::IndexPath &path)
{
    const auto post = postAt(path.section);
    return post ? BabyPhotoRowLayout::ownRowHeight(*post, path.row) : 0;
}

platform::TableViewCell *MyShareViewController::cellForRow(platform::TableView &table, const platform::IndexPath &path)
{
    const QVariantMap post = postAt(path.section).value_or(QVariantMap());
    const QVariantList replies = BabyPhotoRowLayout::replies(post);
    if (path.row == 0) {
        auto *cell = qobject_cast<TeacherCommentHeadCell *>(table.dequeueReusableCell(TeacherCommentHeadCell::kIdentifier));
        if (!cell) {
            cell = new TeacherCommentHeadCell(platform::TableViewCell::Style::Default, TeacherCommentHeadCell::kIdentifier);
            cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
            attachPostTaps(cell);
        }
        fillPostCell(cell, post, path);
        return cell;
    }
    if (path.row <= replies.size()) {
        auto *cell = qobject_cast<TeacherCommentFootCell *>(table.dequeueReusableCell(myShareReplyIdentifier));
        if (!cell) {
            const QPointer<MyShareViewController> screen(this);
            cell = new TeacherCommentFootCell([screen](const platform::IndexPath &tapped) {
                if (screen)
                    screen->replyVoiceImageTap(tapped);
            });
            cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
        }
        cell->showReply(replies.at(path.row - 1).toMap(), ReplyRecord::ReplyList::Album, path);
        return cell;
    }
    return OwnListActionRow::cell(table, path, m_actions, m_postDeletion);
}

void MyShareViewController::fillPostCell(TeacherCommentHeadCell *cell, const QVariantMap &post, const platform::IndexPath &path)
{
    const BabyPhotoRowLayout::Post layout = BabyPhotoRowLayout::ownPost(post, path.section);
    const auto [year, month] = HappyTimeRowLayout::ownDateTexts(TeacherCommentRows::text(post, "date"));
    cell->topLineView()->setFrame(layout.topLine);
    cell->userImageView()->setHidden(true);
    cell->publishDateFirstLabel()->setHidden(false);
    cell->publishDateFirstLabel()->setText(year);
    cell->publishDateSecondLabel()->setHidden(false);
    cell->publishDateSecondLabel()->setText(month);
    cell->voiceView()->setFrame(QRectF());
    cell->voiceView()->setHidden(true);
    cell->userNameLabel()->setText(QString());
    cell->releaseDateLabel()->setText(QString());
    cell->reviewsLabel()->setFrame(layout.reviews);
    cell->reviewsLabel()->setText(layout.reviewsText);

    const QStringList thumbnails = TeacherCommentRows::thumbnailUrls(post);
    for (int k = 0; k < TeacherCommentHeadCell::kPictureCount; ++k) {
        CustomImageView *picture = cell->pictureImageView(k);
        picture->setFrame(layout.pictures.at(k));
        picture->setIndexPath(path);
        if (k < thumbnails.size() && !layout.pictures.at(k).isEmpty())
            platform::ImageLoader::shared().setImage(picture, QUrl(thumbnails.at(k)));
        else
            picture->setImage(platform::Image());
    }
    cell->releaseTimeLabel()->setFrame(layout.releaseTime);
    cell->releaseTimeLabel()->setFont(platform::Font::system(18));
    cell->releaseTimeLabel()->setText(TeacherCommentRows::text(post, "time"));
    cell->footImageView()->setFrame(layout.foot);
    cell->imgPraiseIcon()->setFrame(layout.praiseIcon);
    cell->praiseLabel()->setFrame(layout.praiseLabel);
    cell->praiseLabel()->setText(layout.praiseText);
}

// Made once per cell: a reused cell keeps its recognisers, which find their row through the
// view's index path when they fire.
void MyShareViewController::attachPostTaps(TeacherCommentHeadCell *cell)
{
    const QPointer<MyShareViewController> screen(this);
    for (int k = 0; k < TeacherCommentHeadCell::kPictureCount; ++k) {
        CustomImageView *picture = cell->pictureImageView(k);
        picture->setUserInteractionEnabled(true);
        picture->addGestureRecognizer(new platform::TapGestureRecognizer([screen, picture, k](platform::GestureRecognizer *) {
            if (!screen)
                return;
            if (const auto post = screen->postAt(picture->indexPath().section))
                BabyPhotoViewController::openPictures(*post, k + 1);
        }));
    }
}

void MyShareViewController::didSelectRow(platform::TableView &table, const platform::IndexPath &path)
{
    table.deselectRow(path, false);
    if (m_voiceTappedRow == path)
        return;
    // Reply rows only; the post and action rows do nothing.
    const auto post = postAt(path.section);
    if (post && path.row >= 1 && path.row <= BabyPhotoRowLayout::replies(*post).size() && m_actions)
        m_actions->replyRowTapped(path);
}
