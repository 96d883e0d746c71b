/*
 * Loads posts page by page into m_listArray and shows them as table sections. A fetch starts when
 * the screen appears with an empty list, when the user pulls, or when a post was published or
 * deleted; it ends in fetchFinished(), fetchFailed() or fetchCancelled(). These keep m_pageNumber
 * in step with the list and end the pull named by the refresh state. A pending page has to be
 * dropped before a newer fetch starts, because both share that state. The table methods read only
 * m_listArray, and notifications about replies edit it in place.
 */
#include "moments/HappyTimeViewController.h"

#include "core/AppNotifications.h"
#include "core/SettingData.h"
#include "core/foundation/BwkUIKit.h"
#include "core/foundation/HXJModel.h"
#include "core/foundation/ObjectKit.h"
#include "core/foundation/StringKit.h"
#include "comments/PostPages.h"
#include "comments/reply/ReplyViewController.h"
#include "comments/reply/TeacherCommentFootCell.h"
#include "moments/GetHappyMomentRequest.h"
#include "moments/FeedHeaderView.h"
#include "moments/FeedListKit.h"
#include "moments/HappyMomentRecord.h"
#include "moments/HappyTimeAndbabyPhotoComentCell.h"
#include "moments/HappyTimeCell.h"
#include "moments/HappyTimeFeedActions.h"
#include "moments/HappyTimeRowLayout.h"
#include "moments/HappyTimeShareViewController.h"
#include "moments/MomentNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/HttpQueue.h"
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

#include <QTimer>
#include <QUrl>

const QString HappyTimeViewController::kTitle = QStringLiteral("家园圈");
const QString HappyTimeViewController::kFetchingText = QStringLiteral("正在获取数据");
const QString HappyTimeViewController::kFetchFailedText = QStringLiteral("获取数据失败");
const QString HappyTimeViewController::kNoMoreText = QStringLiteral("没有更多数据了");
const QString HappyTimeViewController::kNothingFoundText = QStringLiteral("没有查询到数据");
const QString HappyTimeViewController::kPostCellIdentifier = QStringLiteral("HappyTimeCell");
const QString HappyTimeViewController::kReplyCellIdentifier = QStringLiteral("TeacherCommentFootCell");
const QString HappyTimeViewController::kActionCellIdentifier = QStringLiteral("happyTimeAndbabyPhotoComentCell");

HappyTimeViewController::HappyTimeViewController(QObject *parent)
    : UniversalViewController(parent)
{
}

HappyTimeViewController::~HappyTimeViewController()
{
    // The event handlers hold a plain this, so they have to be removed before the object goes.
    ObjectKit::hxUnwatchEvents(this);
    // A QPointer is cleared only in ~QObject, so a cancel block that runs here still reaches
    // fetchCancelled(). The members it uses are alive at this point.
    TolvaneRequest::cancelAllOwnedBy(this);
}

void HappyTimeViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    // Removes registrations from an earlier load, so that a repeated viewDidLoad() doesn't make
    // one event run its handler twice.
    ObjectKit::hxUnwatchEvents(this);
    watchEvents();

    initNavigationItem(listTitle());
    const QPointer<HappyTimeViewController> screen(this);
    navigationItem()->setLeftBarButtonItem(BwkUIKit::imageBarButton(QStringLiteral("back_bth.png"), [screen] {
        if (screen && screen->navigationController())
            screen->navigationController()->popViewController(true);
    }));

    const QRectF screenBounds = platform::Screen::main().bounds();
    m_tableView = new platform::TableView(QRectF(0, 0, screenBounds.width(), screenBounds.height() - 64));
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    view()->addSubview(m_tableView);
    m_header = makeHeader();
    m_tableView->setTableHeaderView(m_header.view);

    // The order matters: dropPendingPage() compares the old m_refreshState with the new one to
    // find a pull that has to end. Pulling the header while the footer waits for page 2 ends the
    // footer, puts the page number back to 1, and then fetches page 1.
    const auto pulled = [screen](int refresh) {
        if (!screen)
            return;
        screen->dropPendingPage(refresh);
        screen->m_refreshState = refresh;
        screen->getDataFromServer();
    };
    m_refreshHeader = new platform::RefreshHeader(m_tableView, [pulled] { pulled(RefreshReplace); });
    m_loadMoreFooter = new platform::LoadMoreFooter(m_tableView, [pulled] { pulled(RefreshAppend); });
    // The empty list is what makes viewWillAppear() fetch the first page.
    m_listArray.clear();

    // Comes after the table is made, because actionsHost() passes m_tableView on. Rows appear only
    // once a page has arrived, so their handlers are attached with m_actions already set.
    m_actions = new HappyTimeFeedActions(this, actionsHost(), actionsConfig());
}

void HappyTimeViewController::watchEvents()
{
    const auto watch = [this](const QString &event, std::function<void(const platform::Notification &)> handler) {
        ObjectKit::hxWatchObjectEventMainBlock(this, nullptr, event, std::move(handler));
    };
    watch(MomentNotifications::HappyTimePublishSuccess, [this](const platform::Notification &) { happyTimePublishSuccess(); });
    // A deletion is treated like a new post: back to the top and page 1 again, since the pages
    // behind the removed post have shifted.
    watch(MomentNotifications::HappyTimeMomentDeleted, [this](const platform::Notification &) { happyTimePublishSuccess(); });
    watch(AppNotifications::PersonalInformationUpdated, [this](const platform::Notification &) { personalInformationUpdated(); });
    watch(ReplyViewController::notificationName(ReplyViewController::ReplyTypeHappyTime),
          [this](const platform::Notification &n) { replyTypeHappyTime(n.userInfo); });
}

HappyTimeFeedActions::Host HappyTimeViewController::actionsHost()
{
    const QPointer<HappyTimeViewController> screen(this);
    HappyTimeFeedActions::Host host = FeedListKit::actionsHost(this, m_listArray, m_tableView, m_replyThread);
    // A row action that reloads also ends a pull that is under way.
    host.reloadAndEndRefreshing = [screen] {
        if (screen)
            screen->reloadTableView();
    };
    return host;
}

FeedHeaderView HappyTimeViewController::makeHeader()
{
    const QPointer<HappyTimeViewController> screen(this);
    return FeedHeaderView::build(view()->frame().width(), [screen] {
        if (screen)
            screen->pushToMyShareView();
    });
}

std::shared_ptr<GetHappyMomentRequest> HappyTimeViewController::makePageRequest() const
{
    // Gives just the bare request; getDataFromServer() adds paging, owner and blocks, also for a
    // subclass's request.
    return GetHappyMomentRequest::initRequest();
}

void HappyTimeViewController::showEmptyFirstPage()
{
    // fetchFinished() doesn't dismiss the loading status before calling this hook, so an override
    // must replace or dismiss it too.
    platform::ProgressHUD::showLoadResult(platform::ProgressHUD::Kind::Error, kNothingFoundText);
}

void HappyTimeViewController::viewWillAppear(bool animated)
{
    UniversalViewController::viewWillAppear(animated);
    // Coming back to a filled list leaves its posts alone. A first page cancelled by leaving the
    // screen is asked for again here, because the list is still empty.
    if (m_listArray.isEmpty() && !isFetching()) {
        m_refreshState = RefreshReplace;
        m_pageNumber = 1;
        getDataFromServer();
    }
}

void HappyTimeViewController::viewWillDisappear(bool animated)
{
    // The helper is null until viewDidLoad() has finished.
    if (m_actions)
        m_actions->stopVoice();
    // Only this screen's requests: other screens' go on.
    TolvaneRequest::cancelAllOwnedBy(this);
    platform::HttpQueue::shared().cancelAllOwnedBy(this);
    UniversalViewController::viewWillDisappear(animated);
}

// --- loading

void HappyTimeViewController::getDataFromServer()
{
    // Saved before the number moves, so that dropPendingPage() can undo the step whichever way it
    // went.
    m_pageBeforePending = m_pageNumber;
    // A list that holds nothing (its first page failed or came empty) has no page to go on
    // from: a pull-up asks for page 1 too, and its answer replaces the list.
    const int refresh = m_listArray.isEmpty() ? int(RefreshReplace) : m_refreshState;
    // With page 2 shown, a pull-up asks for page 3 and a pull-down for page 1. With an empty list
    // both ask for page 1.
    m_pageNumber = refresh == RefreshAppend ? m_pageNumber + 1 : 1;
    // The blocks get their own copy, as the members may belong to a newer fetch by the time the
    // answer comes. The pull-up of an empty list carries refresh 0 but pull 1: it replaces the
    // list, yet the footer is waiting.
    const Fetch fetch{m_pageNumber, refresh, m_refreshState};
    const std::shared_ptr<GetHappyMomentRequest> request = makePageRequest();
    request->pageNum = fetch.page;
    request->pageSize = kPageSize;
    // Without an owner, cancelAllOwnedBy(this) would not find the request when the screen
    // disappears.
    request->setOwner(this);
    const QPointer<HappyTimeViewController> screen(this);
    request->setStartBlock([](TolvaneRequest &) {
        platform::ProgressHUD::showLoadingStatus(kFetchingText, platform::ProgressHUD::MaskType::Clear);
    });
    // The cast holds because makePageRequest() returns a GetHappyMomentRequest or a class derived
    // from it.
    request->setFinishBlock([screen, fetch](TolvaneRequest &r) {
        if (screen)
            screen->fetchFinished(fetch, static_cast<GetHappyMomentRequest &>(r).reslutArray);
    });
    request->setFailedBlock([screen, fetch](TolvaneRequest &r) {
        if (screen)
            screen->fetchFailed(fetch, r.ResultMsg());
    });
    request->setCancelBlock([screen, fetch](TolvaneRequest &) {
        // Stands outside the screen check: the HUD is shared and has to go even when the screen no
        // longer exists.
        platform::ProgressHUD::dismissBusy();
        if (screen)
            screen->fetchCancelled(fetch);
    });
    // Set before startRun(), so a block that runs during the start and resets the pointer is not
    // overwritten afterwards. Being weak, it lets isFetching() turn false once the request is
    // released.
    m_pendingPage = request;
    request->startRun();
}

void HappyTimeViewController::dropPendingPage(int nextRefresh)
{
    // Locking first keeps the request alive through cancel().
    const std::shared_ptr<GetHappyMomentRequest> pending = m_pendingPage.lock();
    m_pendingPage.reset();
    // Without a pending page the number must stay. After page 2 has arrived, m_pageBeforePending
    // is still 1, and restoring it would fetch page 2 twice.
    if (!pending)
        return;
    // Dropped quietly: the HUD stays up for the newer page, and so does the pull when the
    // newer one is of the same kind.
    pending->setCancelBlock({});
    pending->cancel();
    // The saved number is needed, not a step of one. With pages 1 and 2 shown, a dropped page 3
    // goes from 3 back to 2, but a dropped pull-down goes from 1 back to 2.
    m_pageNumber = m_pageBeforePending;
    // If the kinds differ, the newer fetch will end the other pull view, so this one has to be
    // ended now.
    if (m_refreshState != nextRefresh)
        endRefreshing(m_refreshState);
}

void HappyTimeViewController::fetchFinished(const Fetch &fetch, const std::optional<QVariantList> &posts)
{
    m_pendingPage.reset();
    // An answer without a list and one with an empty list are handled alike, in the branches
    // below.
    if (posts && !posts->isEmpty()) {
        platform::ProgressHUD::dismissBusy();
        if (fetch.refresh == RefreshAppend)
            m_listArray.append(*posts);
        else
            m_listArray = *posts;
    } else if (fetch.refresh == RefreshAppend) {
        // Past the last page the step is undone: if page 4 is empty the number returns to 3, so a
        // later pull-up tries 4 again and not 5.
        m_pageNumber -= 1;
        platform::ProgressHUD::showLoadResult(platform::ProgressHUD::Kind::Success, kNoMoreText);
    } else {
        // Posts that the server no longer returns must go, and the empty list sends the next pull
        // to page 1.
        m_listArray.clear();
        showEmptyFirstPage();
    }
    reloadTableView();
}

void HappyTimeViewController::fetchFailed(const Fetch &fetch, const QString &message)
{
    m_pendingPage.reset();
    platform::ProgressHUD::dismissBusy();
    // The page was never shown: the next pull-up asks for it again.
    if (fetch.refresh == RefreshAppend && m_pageNumber == fetch.page)
        m_pageNumber -= 1;
    // The server's message is shown when there is one, otherwise the general text.
    platform::ProgressHUD::showLoadResult(platform::ProgressHUD::Kind::Error, StringKit::isEmpty(message) ? kFetchFailedText : message);
    // The posts haven't changed; the call is needed to end the pull.
    reloadTableView();
}

void HappyTimeViewController::fetchCancelled(const Fetch &fetch)
{
    m_pendingPage.reset();
    if (fetch.refresh == RefreshAppend && m_pageNumber == fetch.page)
        m_pageNumber -= 1;
    // Uses pull and not refresh: for an empty list's pull-up, refresh would name the header while
    // the footer is waiting. The rows are unchanged, so no reload is needed.
    endRefreshing(fetch.pull);
}

void HappyTimeViewController::reloadTableView()
{
    // The table is null before viewDidLoad() has made it, and again once it has been destroyed.
    if (!m_tableView)
        return;
    m_tableView->reloadData();
    endRefreshing(m_refreshState);
}

void HappyTimeViewController::endRefreshing(int refresh)
{
    PostPages::endPull(m_refreshHeader, m_loadMoreFooter, refresh == RefreshAppend);
}

std::optional<QVariantMap> HappyTimeViewController::postAt(int section) const
{
    return FeedListKit::postAt(m_listArray, section);
}

// --- notifications

void HappyTimeViewController::happyTimePublishSuccess()
{
    if (m_tableView)
        m_tableView->setContentOffset(QPointF(0, 0));
    // The first page replaces whatever page was on its way.
    dropPendingPage(RefreshReplace);
    m_refreshState = RefreshReplace;
    getDataFromServer();
}

void HappyTimeViewController::personalInformationUpdated()
{
    // Events are watched before the header is made, so one can arrive while there is no view yet.
    if (!m_header.view)
        return;
    m_header.reloadAvatar();
    m_header.refreshUserLabel();
}

void HappyTimeViewController::replyTypeHappyTime(const QVariantMap &userInfo)
{
    const std::optional<int> section =
        FeedListKit::threadSection(m_listArray, userInfo, m_replyThread, &HappyMomentRecord::postId);
    // If the thread's post has no section in the current list, the replies are ignored.
    if (!section)
        return;
    QVariantList replies;
    for (const QVariant &record : FeedListKit::threadReplies(userInfo)) {
        QVariantMap reply = record.toMap();
        // Copies the text stored under "vieopath" to "videopath", overwriting any value there. The
        // first key stays in the map as well.
        reply.insert(QStringLiteral("videopath"), HXJModel::toStringWithJsonValue(reply.value(QStringLiteral("vieopath"))));
        replies.append(reply);
    }
    // This is a copy, so the new comments count only after it is written back into the list below.
    QVariantMap post = m_listArray.at(*section).toMap();
    post.insert(QStringLiteral("comments"), replies);
    m_listArray[*section] = post;
    if (m_tableView)
        m_tableView->reloadData();
}

void HappyTimeViewController::replyThreadOpened(const platform::IndexPath &path, const QString &postId)
{
    m_replyThread = FeedListKit::ReplyThread{path, postId};
}

void HappyTimeViewController::pushToMyShareView()
{
    if (navigationController())
        navigationController()->pushViewController(new HappyTimeShareViewController, true);
}

// --- table

int HappyTimeViewController::numberOfSections(platform::TableView &)
{
    return int(m_listArray.size());
}

int HappyTimeViewController::numberOfRows(platform::TableView &, int section)
{
    const auto post = postAt(section);
    // The two extra rows are the post and the action row. Three replies give five rows: 0 the
    // post, 1 to 3 the replies, 4 the actions. A section outside the list has none.
    return post ? int(HappyMomentRecord::comments(*post).size()) + 2 : 0;
}

std::optional<qreal> HappyTimeViewController::heightForRow(platform::TableView &, const platform::IndexPath &path)
{
    const auto post = postAt(path.section);
    // A returned 0 is a real height of zero, which differs from an empty optional.
    if (!post)
        return 0;
    const QVariantList comments = HappyMomentRecord::comments(*post);
    if (path.row == 0)
        return postRowHeight(*post);
    // Reply rows count from 1 and the comments from 0, hence row - 1. The limits must match those
    // in cellForRow(), or a row would get the height of another kind.
    if (path.row <= comments.size())
        return HappyTimeRowLayout::replyRowHeight(comments.at(path.row - 1).toMap(), path.row, int(comments.size()));
    return HappyTimeRowLayout::kActionRowHeight;
}

platform::TableViewCell *HappyTimeViewController::cellForRow(platform::TableView &table, const platform::IndexPath &path)
{
    // A cell must be returned even for a section that is gone, so an empty post stands in for it.
    const QVariantMap post = postAt(path.section).value_or(QVariantMap());
    const qsizetype replies = HappyMomentRecord::comments(post).size();
    if (path.row == 0) {
        auto *cell = qobject_cast<HappyTimeCell *>(table.dequeueReusableCell(kPostCellIdentifier));
        if (!cell) {
            cell = new HappyTimeCell(platform::TableViewCell::Style::Default, kPostCellIdentifier);
            attachPostTaps(cell);
        }
        // Runs for new and reused cells alike, as a reused one still holds another post's content
        // and path.
        fillPostCell(cell, post, path);
        return cell;
    }
    if (path.row <= replies) {
        auto *cell = qobject_cast<TeacherCommentFootCell *>(table.dequeueReusableCell(kReplyCellIdentifier));
        if (!cell) {
            const QPointer<HappyTimeViewController> screen(this);
            cell = new TeacherCommentFootCell([screen](const platform::IndexPath &tapped) {
                if (screen)
                    screen->replyVoiceImageTap(tapped);
            });
        }
        fillReplyCell(cell, HappyMomentRecord::comments(post).at(path.row - 1).toMap(), path);
        return cell;
    }
    // Any row past the replies is the action row; the own list overrides this hook.
    return actionCell(table, post, path);
}

qreal HappyTimeViewController::postRowHeight(const QVariantMap &post) const
{
    return HappyTimeRowLayout::postRowHeight(post);
}

void HappyTimeViewController::fillReplyCell(TeacherCommentFootCell *cell, const QVariantMap &reply, const platform::IndexPath &path)
{
    cell->showReply(reply, ReplyRecord::ReplyList::Moments, path);
}

platform::TableViewCell *HappyTimeViewController::actionCell(platform::TableView &table, const QVariantMap &post,
                                                             const platform::IndexPath &path)
{
    auto *cell = qobject_cast<HappyTimeAndbabyPhotoComentCell *>(table.dequeueReusableCell(kActionCellIdentifier));
    if (!cell) {
        cell = new HappyTimeAndbabyPhotoComentCell(platform::TableViewCell::Style::Default, kActionCellIdentifier);
        attachActionTargets(cell);
    }
    fillActionCell(cell, post, path);
    return cell;
}

void HappyTimeViewController::fillPostCell(HappyTimeCell *cell, const QVariantMap &post, const platform::IndexPath &path)
{
    const HappyTimeRowLayout::Post layout = HappyTimeRowLayout::post(post, path.section);
    // These two labels show the date in the own list; here the creation time goes into the release
    // date label.
    cell->publishDateFirstLabel()->setHidden(true);
    cell->publishDateSecondLabel()->setHidden(true);
    cell->topLineView()->setFrame(layout.topLine);
    platform::ImageLoader::shared().setImage(cell->userImageView(),
                                             QUrl(HXJModel::toStringWithJsonValue(post.value(QStringLiteral("headpicurl")))));
    cell->userNameLabel()->setText(HXJModel::toStringWithJsonValue(post.value(QStringLiteral("realname"))));
    cell->releaseDateLabel()->setText(HXJModel::toStringWithJsonValue(post.value(QStringLiteral("createtime"))));
    cell->reviewsLabel()->setFrame(layout.reviews);
    cell->reviewsLabel()->setText(layout.reviewsText);

    FeedListKit::showPictures(cell->pictureImageViews(), layout, HappyMomentRecord::pictureUrls(post), path);
    cell->videoPlayImageView()->setHidden(!layout.playMarkShown);
    cell->videoPlayImageView()->setFrame(layout.playMark);
    cell->videoPlayImageView()->setIndexPath(path);
    platform::ImageLoader::shared().setImage(cell->videoBackImageView(),
                                             QUrl(HXJModel::toStringWithJsonValue(post.value(QStringLiteral("picurl")))));
    cell->setVideoUrlString(HXJModel::toStringWithJsonValue(post.value(QStringLiteral("videourl"))));
    cell->releaseTimeLabel()->setFrame(layout.releaseTime);
    cell->releaseTimeLabel()->setText(QString());
    // Sharing, comments and the like have their own row at the end of the section, so the post
    // cell's buttons stay hidden.
    for (CustomButton *button : {cell->reviewButton(), cell->deleteButton(), cell->shareButton()})
        button->setHidden(true);
    FeedListKit::showPraiseLine(cell, layout);
}

void HappyTimeViewController::fillActionCell(HappyTimeAndbabyPhotoComentCell *cell, const QVariantMap &post,
                                             const platform::IndexPath &path)
{
    cell->commentButton()->setBackgroundImage(platform::Image::named(QStringLiteral("comment.png")));
    cell->replyButton()->setHidden(true);
    cell->replyButton()->setFrame(QRectF());
    cell->shareButton()->setFrame(QRectF(190, 5, 55, 25));
    cell->shareButton()->setBackgroundImage(platform::Image::named(QStringLiteral("share fenx.png")));
    // The flag is true only when "isclick" converts to 1; any other number counts as false.
    FeedListKit::showActionRow(cell, HXJModel::toIntegerWithJsonValue(post.value(QStringLiteral("isclick"))) == 1, path);
}

// Made once per cell: a reused cell keeps its recognisers and targets, which find their row
// through the view's index path when they fire.
void HappyTimeViewController::attachPostTaps(HappyTimeCell *cell)
{
    const QPointer<HappyTimeViewController> screen(this);
    for (int k = 0; k < HappyTimeCell::kPictureCount; ++k) {
        CustomImageView *picture = cell->pictureImageViews().at(k);
        picture->addGestureRecognizer(new platform::TapGestureRecognizer([screen, picture, k](platform::GestureRecognizer *) {
            // Pictures are counted from 0 in the cell but reported from 1: the first one passes k
            // + 1 = 1.
            if (screen && screen->m_actions)
                screen->m_actions->pictureTapped(picture->indexPath(), k + 1);
        }));
    }
    CustomImageView *playMark = cell->videoPlayImageView();
    playMark->addGestureRecognizer(new platform::TapGestureRecognizer([screen, playMark](platform::GestureRecognizer *) {
        if (screen && screen->m_actions)
            screen->m_actions->playMarkTapped(playMark->indexPath());
    }));
}

void HappyTimeViewController::attachActionTargets(HappyTimeAndbabyPhotoComentCell *cell)
{
    // Called once per new cell, so the cell keeps the m_actions of that moment.
    FeedListKit::attachActionTargets(cell, m_actions);
}

void HappyTimeViewController::replyVoiceImageTap(const platform::IndexPath &path)
{
    FeedListKit::replyVoiceTapped(m_tableView, m_actions, path);
}

void HappyTimeViewController::didSelectRow(platform::TableView &table, const platform::IndexPath &path)
{
    const auto post = postAt(path.section);
    // An empty optional means that the section has no post, whereas 0 means a post without
    // replies, whose action row is row 1.
    FeedListKit::rowSelected(table, path,
                             post ? std::optional<qsizetype>(HappyMomentRecord::comments(*post).size()) : std::nullopt, m_actions);
}
