/*
 * Shows a paged list of posts, one table section per post, and lets the user praise a post, reply
 * to it or pass it on. Fetches go from startFetch through getDataFromServer and makePageCall to
 * fetchEnded, which fills m_listArray; the table methods read that list, and BabyPhotoRowLayout
 * turns a post into rows and heights. Notifications reload the list, refresh the header or change
 * one post in place. viewDidLoad must build the table before the refresh controls and m_actions,
 * which are given it. Requests carry this screen as owner, so leaving it cancels them.
 */
#include "album/BabyPhotoViewController.h"

#include "album/BabyAlbumPage.h"
#include "album/BabyPhotoRowLayout.h"
#include "album/BabyPhotoShareRequest.h"
#include "album/MyShareViewController.h"
#include "core/AppNotifications.h"
#include "core/SettingData.h"
#include "core/foundation/BwkUIKit.h"
#include "core/foundation/DictionaryKit.h"
#include "core/foundation/HXJModel.h"
#include "core/foundation/ObjectKit.h"
#include "core/requests/SoapCall.h"
#include "core/requests/TolvaneRequest.h"
#include "comments/TeacherCommentHeadCell.h"
#include "comments/TeacherCommentRows.h"
#include "comments/TeacherCommentsReply.h"
#include "comments/reply/ReplyViewController.h"
#include "comments/reply/TeacherCommentFootCell.h"
#include "media/voice/CustomVoiceView.h"
#include "moments/HappyTimeAndbabyPhotoComentCell.h"
#include "moments/FeedHeaderView.h"
#include "moments/FeedListKit.h"
#include "moments/HappyTimeFeedActions.h"
#include "widgets/NoticeShareChooser.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/HttpQueue.h"
#include "platform/net/NetworkActivityIndicator.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "widgets/CustomButton.h"
#include "widgets/CustomImageView.h"

#include <QTimer>
#include <QUrl>

const QString BabyPhotoViewController::kTitle = QStringLiteral("班级圈");
const QString BabyPhotoViewController::kService = QStringLiteral("BabyPhotoInterface.asmx");
// This string and the next repeat the values in AlbumNotifications, and the publishing screen
// posts under the name from there. A change on one side alone would stop the reload after a
// publish or a delete.
const QString BabyPhotoViewController::kPublishSuccessEvent = QStringLiteral("Notification_For_BabyAlbumPublish_SendMessage_Success");
const QString BabyPhotoViewController::kDeleteSuccessEvent = QStringLiteral("Notification_For_BabyAlbumDelete_Message_Success");

namespace {

const QString babyPhotoAvatarPlaceholder = QStringLiteral("default_avatar_bg.png");
// Each reuse identifier stands for one cell class. cellForRow casts what it dequeues, and a cell
// of another class under the same name would cast to null and be built anew.
const QString babyPhotoPostIdentifier = QStringLiteral("TeacherCommentHeadCell");
const QString babyPhotoReplyIdentifier = QStringLiteral("TeacherCommentFootCell");
const QString babyPhotoActionIdentifier = QStringLiteral("HappyTimeAndbabyPhotoComentCell");

// Used both as the message id of a share and, handed to threadSection as a function, to match a
// reply thread with its post.
QString babyPhotoPostId(const QVariantMap &post)
{
    return TeacherCommentRows::text(post, "id");
}

} // namespace

BabyPhotoViewController::BabyPhotoViewController(QObject *parent)
    : UniversalViewController(parent)
{
}

// The event handlers hold a plain this, so they have to be dropped before the object goes. Request
// callbacks hold a QPointer or no screen at all, so cancelling them ends needless work rather than
// guarding memory.
BabyPhotoViewController::~BabyPhotoViewController()
{
    ObjectKit::hxUnwatchEvents(this);
    TolvaneRequest::cancelAllOwnedBy(this);
    platform::HttpQueue::shared().cancelAllOwnedBy(this);
}

QString BabyPhotoViewController::currentEntryId()
{
    return SettingData::sharedSettingData().currentEntryId();
}

// --- lifecycle

void BabyPhotoViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    // Drops this screen's earlier watches first, so that a repeated viewDidLoad does not leave two
    // handlers per event and two reloads per publish.
    ObjectKit::hxUnwatchEvents(this);
    watchEvents();

    initNavigationItem(listTitle());
    const QPointer<BabyPhotoViewController> screen(this);
    navigationItem()->setLeftBarButtonItem(BwkUIKit::imageBarButton(QStringLiteral("back_bth.png"), [screen] {
        if (screen && screen->navigationController())
            screen->navigationController()->popViewController(true);
    }));
    setupTableView();
    // Header and footer are given m_tableView, so setupTableView has to come first. The same holds
    // for m_actions below, which also gets the list and the open reply thread.
    m_pages.header = new platform::RefreshHeader(m_tableView, [screen] {
        if (screen)
            screen->startFetch(RefreshFirstPage);
    });
    m_pages.footer = new platform::LoadMoreFooter(m_tableView, [screen] {
        if (screen)
            screen->startFetch(RefreshNextPage);
    });
    m_listArray.clear();

    m_actions = new HappyTimeFeedActions(this, FeedListKit::actionsHost(this, m_listArray, m_tableView, m_replyThread),
                                         actionsConfig());
    setupChooser();
}

// Handlers are registered with no sender named, so classesSwitch checks the posted object itself.
// The reply event's name is derived from the same reply type that actionsConfig sets; with two
// different types the replies of a thread would not reach this list.
void BabyPhotoViewController::watchEvents()
{
    const auto watch = [this](const QString &event, std::function<void(const platform::Notification &)> handler) {
        ObjectKit::hxWatchObjectEventMainBlock(this, nullptr, event, std::move(handler));
    };
    watch(kPublishSuccessEvent, [this](const platform::Notification &) { babyAlbumPublishSuccess(); });
    watch(kDeleteSuccessEvent, [this](const platform::Notification &) { babyAlbumPublishSuccess(); });
    watch(AppNotifications::PersonalInformationUpdated, [this](const platform::Notification &) { personalInformationUpdated(); });
    watch(AppNotifications::TeacherClassSwitched, [this](const platform::Notification &n) { classesSwitch(n.object, false); });
    watch(AppNotifications::ParentsBabySwitched, [this](const platform::Notification &n) { classesSwitch(n.object, true); });
    watch(ReplyViewController::notificationName(ReplyViewController::ReplyTypeBabyPhoto),
          [this](const platform::Notification &n) { replyTypeBabyPhoto(n.userInfo); });
}

// Tells the shared feed actions which keys and marks this list uses. The marks must agree with
// BabyPhotoRowLayout::isPraised, which also takes "IsClick" "0" as praised, or the button would
// show the opposite of what a tap records.
HappyTimeFeedActions::Config BabyPhotoViewController::actionsConfig() const
{
    HappyTimeFeedActions::Config config;
    config.praiseType = QStringLiteral("003");
    config.replyType = ReplyViewController::ReplyTypeBabyPhoto;
    config.replyList = ReplyRecord::ReplyList::Album;
    config.shareColumn = AppShareSheet::Column::ClassAlbumPost;
    // The album keeps its praise the other way round: "0" is praised.
    config.isClickKey = QStringLiteral("IsClick");
    config.clickCountKey = QStringLiteral("ClickCount");
    config.praisedMark = QStringLiteral("0");
    config.notPraisedMark = QStringLiteral("1");
    config.sharePictureUrl = [](const QVariantMap &post) { return TeacherCommentRows::thumbnailUrls(post).value(0); };
    return config;
}

FeedHeaderView BabyPhotoViewController::makeHeader()
{
    const QPointer<BabyPhotoViewController> screen(this);
    return FeedHeaderView::build(view()->frame().width(), [screen] {
        if (screen)
            screen->pushToMyShareView();
    });
}

void BabyPhotoViewController::setupTableView()
{
    const QRectF bounds = platform::Screen::main().bounds();
    const qreal width = bounds.width();
    // The table is 64 points shorter than the screen: on a height of 568 it gets 504. The
    // chooser's moves use the same 64, so its closed place, y 504, lies just under the table.
    m_tableView = new platform::TableView(QRectF(0, 0, width, bounds.height() - 64), platform::TableView::Style::Plain);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    view()->addSubview(m_tableView);
    m_header = makeHeader();
    m_tableView->setTableHeaderView(m_header.view);
}

// The chooser keeps its marks to itself: the login's class list is never changed by it.
void BabyPhotoViewController::setupChooser()
{
    // Built for teachers alone; for others m_childBackView stays unset and moveChooser returns at
    // once. The chooser is added after the table, so it is drawn over it, and it starts at the
    // screen's full height, out of sight.
    const SettingData &data = SettingData::sharedSettingData();
    if (data.userType != UserTypeTeacher)
        return;
    const QRectF bounds = platform::Screen::main().bounds();
    m_childBackView = new NoticeShareChooser(QRectF(0, bounds.height(), bounds.width(), NoticeShareChooser::kHeight),
                                             data.classesArray);
    const QPointer<BabyPhotoViewController> screen(this);
    const auto close = [screen] {
        if (screen)
            screen->moveChooser(platform::Screen::main().bounds().height() - 64);
    };
    // Takes the post id at the moment of confirming, so the last post whose button was tapped is
    // the one shared. Closing with nothing chosen sends nothing and leaves m_repostPostId as it
    // is.
    m_childBackView->onConfirm = [screen, close](const QString &classString) {
        close();
        if (screen)
            screen->postShareContentDataToService(screen->m_repostPostId, classString);
    };
    m_childBackView->onNothingChosen = close;
    view()->addSubview(m_childBackView);
}

void BabyPhotoViewController::moveChooser(qreal y)
{
    if (!m_childBackView)
        return;
    const QPointer<NoticeShareChooser> panel = m_childBackView;
    platform::Animation::animate(kChooserSeconds, [panel, y] {
        if (panel)
            panel->setFrame(QRectF(0, y, panel->frame().width(), panel->frame().height()));
    });
}

void BabyPhotoViewController::viewWillAppear(bool animated)
{
    UniversalViewController::viewWillAppear(animated);
    // Coming back to a list with posts keeps it as it was. If leaving cancelled the first fetch,
    // the list is still empty and is asked for again here, once no fetch counts as running.
    if (m_listArray.isEmpty() && !isFetching())
        startFetch(RefreshFirstPage);
}

void BabyPhotoViewController::viewWillDisappear(bool animated)
{
    // A voice reply would otherwise play on after the screen is left. The cancelling below also
    // covers a share still under way, as it has the same owner.
    if (m_actions)
        m_actions->stopVoice();
    // Only this screen's requests: other screens' go on.
    TolvaneRequest::cancelAllOwnedBy(this);
    platform::HttpQueue::shared().cancelAllOwnedBy(this);
    UniversalViewController::viewWillDisappear(animated);
}

// --- loading

void BabyPhotoViewController::startFetch(int refresh)
{
    // m_pages must take in the kind of refresh before getDataFromServer reads refreshState and the
    // page from it.
    m_pages.start(refresh, m_listArray.isEmpty());
    getDataFromServer();
}

// Say posts of class C1 are on screen and the user's class becomes C2: the next page still asks
// for C1, while a first page asks for C2. Otherwise posts of two classes would mix in one list.
void BabyPhotoViewController::getDataFromServer()
{
    // A later page belongs to the list on screen, and so to its class.
    const QString entryId = m_pages.refreshState == RefreshNextPage && !m_listEntryId.isEmpty() ? m_listEntryId : currentEntryId();
    // The page and entry asked for are copied into both callbacks, so an answer is judged by its
    // own request and not by the state when it arrives.
    const Fetch fetch{m_pages.fetch(), entryId};
    const platform::HttpRequestPtr call = makePageCall(entryId, fetch.page);
    call->setOwner(this);
    const QPointer<BabyPhotoViewController> screen(this);
    call->setFinishedCallback([screen, fetch](platform::HttpRequest &r) {
        platform::NetworkActivityIndicator::shared().setVisible(false);
        if (screen)
            screen->fetchEnded(fetch, screen->readPage(r.responseData()), false);
    });
    call->setFailedCallback([screen, fetch](platform::HttpRequest &r) {
        platform::NetworkActivityIndicator::shared().setVisible(false);
        if (screen)
            screen->fetchEnded(fetch, TeacherCommentsReply(), r.error() == platform::HttpError::Cancelled);
    });
    platform::NetworkActivityIndicator::shared().setVisible(true);
    m_pages.pending = call;
    call->startAsynchronous();
}

platform::HttpRequestPtr BabyPhotoViewController::makePageCall(const QString &entryId, int page) const
{
    const SettingData &data = SettingData::sharedSettingData();
    auto call = SoapCall::request(SoapCall::serviceUrl(kService) + QStringLiteral("?op=babyAlbum"),
                                  QString::fromLatin1(BabyAlbumPage::kOperation),
                                  {{QStringLiteral("userId"), data.userId},
                                   {QStringLiteral("type"), data.oldType},
                                   {QStringLiteral("Id"), entryId},
                                   {QStringLiteral("start"), QString::number(page)},
                                   {QStringLiteral("limit"), QString::number(kPageSize)}});
    call->setUserInfo({{QStringLiteral("name"), QStringLiteral("babyAlbum")}});
    return call;
}

TeacherCommentsReply BabyPhotoViewController::readPage(const QByteArray &body) const
{
    return BabyAlbumPage::fromBody(body);
}

void BabyPhotoViewController::showEmptyFirstPage()
{
    platform::ProgressHUD::showLoadResult(platform::ProgressHUD::Kind::Error, kEmptyText);
}

// A loaded next page is added to the list; any other loaded page replaces it. With 20 posts shown
// and 5 in the answer, the list ends with 25 or with 5. Other outcomes leave the posts alone, and
// finish runs in each case, told whether the fetch failed.
void BabyPhotoViewController::fetchEnded(const Fetch &fetch, const TeacherCommentsReply &reply, bool cancelled)
{
    const PostPages::Outcome outcome = m_pages.read(fetch, reply, cancelled);
    if (outcome == PostPages::Outcome::Loaded && fetch.refresh == RefreshNextPage) {
        for (const QVariantMap &post : reply.posts)
            m_listArray.append(post);
    } else if (outcome == PostPages::Outcome::Loaded) {
        // Set just when a first page has loaded, so the id keeps naming the class whose posts are
        // shown, even if the first page of another class fails.
        m_listEntryId = fetch.entryId;
        m_listArray.clear();
        for (const QVariantMap &post : reply.posts)
            m_listArray.append(post);
        if (reply.posts.isEmpty())
            showEmptyFirstPage();
    }
    m_pages.finish(fetch, outcome == PostPages::Outcome::Failed, m_tableView);
}

// The order matters: the old call is dropped before startFetch records a new one, or dropPending
// would hit the new call. The indicator goes off here and getDataFromServer turns it on again.
void BabyPhotoViewController::startOver()
{
    if (m_tableView)
        m_tableView->setContentOffset(QPointF(0, 0));
    // The first page replaces whatever page was on its way.
    m_pages.dropPending();
    platform::NetworkActivityIndicator::shared().setVisible(false);
    startFetch(RefreshFirstPage);
}

std::optional<QVariantMap> BabyPhotoViewController::postAt(int section) const
{
    return FeedListKit::postAt(m_listArray, section);
}

// --- notifications

void BabyPhotoViewController::babyAlbumPublishSuccess()
{
    startOver();
}

void BabyPhotoViewController::personalInformationUpdated()
{
    if (!m_header.view)
        return;
    m_header.reloadAvatar();
    m_header.refreshUserLabel();
}

// Answers just to a switch whose posted object is a screen of this class; a null object or another
// type casts to null and is ignored. A selectedRow outside classesArray, such as 3 with 3 classes,
// leaves the current class as it was, but the list is still loaded again.
void BabyPhotoViewController::classesSwitch(QObject *object, bool baby)
{
    if (!qobject_cast<BabyPhotoViewController *>(object))
        return;
    SettingData &data = SettingData::sharedSettingData();
    if (data.selectedRow >= 0 && data.selectedRow < data.classesArray.size())
        data.currentClassDict = data.classesArray.at(int(data.selectedRow)).toMap();
    if (baby && m_header.userLabel)
        m_header.userLabel->setText(data.userName);
    startOver();
}

// Puts the replies of a thread back into its post. The map read from m_listArray is a value, so
// the changed copy has to be stored again. The whole table reloads because the row count may
// differ: a reply added to two turns four rows into five.
void BabyPhotoViewController::replyTypeBabyPhoto(const QVariantMap &userInfo)
{
    const std::optional<int> section = FeedListKit::threadSection(m_listArray, userInfo, m_replyThread, babyPhotoPostId);
    if (!section)
        return;
    QVariantMap post = DictionaryKit::mutableDeepCopy(m_listArray.at(*section).toMap());
    post.insert(QStringLiteral("topic"), FeedListKit::threadReplies(userInfo));
    m_listArray[*section] = post;
    if (m_tableView)
        m_tableView->reloadData();
}

// --- actions

void BabyPhotoViewController::cellShareButtonAction(const platform::IndexPath &path)
{
    const auto post = postAt(path.section);
    if (!post)
        return;
    // The post of the tap: the list may reload while the chooser is up.
    m_repostPostId = babyPhotoPostId(*post);
    // A teacher chooses classes first; a parent shares straight to the child's class role; any
    // other user type gets no share.
    const SettingData &data = SettingData::sharedSettingData();
    if (data.userType == UserTypeTeacher) {
        const QPointer<BabyPhotoViewController> screen(this);
        QTimer::singleShot(kChooserDelayMs, this, [screen] {
            if (screen)
                screen->selectChildButtonAction();
        });
    } else if (data.userType == UserTypeParent) {
        postShareContentDataToService(m_repostPostId,
                                      HXJModel::toStringWithJsonValue(data.currentClassDict.value(QStringLiteral("classRoleId"))));
    }
}

void BabyPhotoViewController::selectChildButtonAction()
{
    moveChooser(platform::Screen::main().bounds().height() - 64 - NoticeShareChooser::kHeight);
}

// Neither callback touches the screen; they speak through the HUD. An empty reply.object means
// nothing readable came and gets kFailedText, while a readable refusal shows the service's own
// msg. A cancelled call, as when the screen is left, shows no error.
void BabyPhotoViewController::postShareContentDataToService(const QString &postId, const QString &targets)
{
    platform::NetworkActivityIndicator::shared().setVisible(true);
    auto call = BabyPhotoShareRequest::albumRequest(postId, targets);
    call->setUserInfo({{QStringLiteral("name"), QStringLiteral("shareContent")}});
    call->setOwner(this);
    call->setFinishedCallback([](platform::HttpRequest &r) {
        platform::NetworkActivityIndicator::shared().setVisible(false);
        const SoapResultReply reply = BabyPhotoShareRequest::readReply(r);
        if (reply.object.isEmpty()) {
            platform::ProgressHUD::showError(kFailedText);
            return;
        }
        if (reply.success)
            platform::ProgressHUD::showSuccess(reply.msg);
        else
            platform::ProgressHUD::showError(reply.msg);
    });
    call->setFailedCallback([](platform::HttpRequest &r) {
        platform::NetworkActivityIndicator::shared().setVisible(false);
        if (r.error() != platform::HttpError::Cancelled)
            platform::ProgressHUD::showError(kFailedText);
    });
    call->startAsynchronous();
}

void BabyPhotoViewController::pushToMyShareView()
{
    if (navigationController())
        navigationController()->pushViewController(new MyShareViewController, true);
}

// k counts from 1 and the browser's index from 0. With two full pictures, a tap on the third
// thumbnail has k 3 and opens min(2, 1) = 1, the last one.
void BabyPhotoViewController::imageSingleTap(const platform::IndexPath &path, int k)
{
    const auto post = postAt(path.section);
    if (!post)
        return;
    const QStringList pictures = TeacherCommentRows::pictureUrls(*post);
    // Fewer full pictures than thumbnails: the browser opens at its last photo.
    if (pictures.isEmpty())
        return;
    QList<QUrl> urls;
    for (const QString &url : pictures)
        urls.append(QUrl(url));
    auto *browser = new platform::PhotoBrowser(urls, qMin(k - 1, int(urls.size()) - 1));
    browser->show();
}

void BabyPhotoViewController::replyVoiceImageTap(const platform::IndexPath &path)
{
    FeedListKit::replyVoiceTapped(m_tableView, m_actions, path);
}

// --- table

int BabyPhotoViewController::numberOfSections(platform::TableView &)
{
    return int(m_listArray.size());
}

int BabyPhotoViewController::numberOfRows(platform::TableView &, int section)
{
    const auto post = postAt(section);
    return post ? int(BabyPhotoRowLayout::replies(*post).size()) + 2 : 0;
}

std::optional<qreal> BabyPhotoViewController::heightForRow(platform::TableView &, const platform::IndexPath &path)
{
    const auto post = postAt(path.section);
    return post ? rowHeight(*post, path.row) : 0;
}

qreal BabyPhotoViewController::rowHeight(const QVariantMap &post, int row) const
{
    return BabyPhotoRowLayout::rowHeight(post, row);
}

// Row 0 is the post, row r up to the reply count shows reply r - 1, and what is left is the action
// row. These bounds must match numberOfRows and BabyPhotoRowLayout::rowHeight, or a cell gets the
// height of another kind.
platform::TableViewCell *BabyPhotoViewController::cellForRow(platform::TableView &table, const platform::IndexPath &path)
{
    const QVariantMap post = postAt(path.section).value_or(QVariantMap());
    const QVariantList replies = BabyPhotoRowLayout::replies(post);
    if (path.row == 0) {
        auto *cell = qobject_cast<TeacherCommentHeadCell *>(table.dequeueReusableCell(babyPhotoPostIdentifier));
        if (!cell) {
            cell = new TeacherCommentHeadCell(platform::TableViewCell::Style::Default, babyPhotoPostIdentifier);
            cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
            attachPostTaps(cell);
        }
        fillPostCell(cell, post, path);
        return cell;
    }
    if (path.row <= replies.size()) {
        auto *cell = qobject_cast<TeacherCommentFootCell *>(table.dequeueReusableCell(babyPhotoReplyIdentifier));
        if (!cell) {
            const QPointer<BabyPhotoViewController> screen(this);
            cell = new TeacherCommentFootCell([screen](const platform::IndexPath &tapped) {
                if (screen)
                    screen->replyVoiceImageTap(tapped);
            });
        }
        cell->showReply(replies.at(path.row - 1).toMap(), ReplyRecord::ReplyList::Album, path);
        return cell;
    }
    return actionCell(table, post, path);
}

platform::TableViewCell *BabyPhotoViewController::actionCell(platform::TableView &table, const QVariantMap &post,
                                                             const platform::IndexPath &path)
{
    auto *cell = qobject_cast<HappyTimeAndbabyPhotoComentCell *>(table.dequeueReusableCell(babyPhotoActionIdentifier));
    if (!cell) {
        cell = new HappyTimeAndbabyPhotoComentCell(platform::TableViewCell::Style::Default, babyPhotoActionIdentifier);
        cell->setBackgroundColor(Qt::transparent);
        attachActionTargets(cell);
    }
    fillActionCell(cell, post, path);
    return cell;
}

void BabyPhotoViewController::fillPostCell(TeacherCommentHeadCell *cell, const QVariantMap &post, const platform::IndexPath &path)
{
    // A reused cell still holds the last post's frames and texts, so these are written afresh for
    // each post, the hidden date labels and the empty voice view included. The layout measures the
    // text as the row height does, which keeps the two in step.
    const BabyPhotoRowLayout::Post layout = BabyPhotoRowLayout::post(post, path.section);
    cell->publishDateFirstLabel()->setHidden(true);
    cell->publishDateSecondLabel()->setHidden(true);
    cell->topLineView()->setFrame(layout.topLine);
    cell->voiceView()->setFrame(QRectF());
    cell->voiceView()->setHidden(true);
    platform::ImageLoader::shared().setImage(cell->userImageView(), QUrl(TeacherCommentRows::text(post, "headpicurl")),
                                             platform::Image::named(babyPhotoAvatarPlaceholder));
    cell->userNameLabel()->setText(TeacherCommentRows::text(post, "name"));
    cell->releaseDateLabel()->setText(
        QStringLiteral("%1 %2").arg(TeacherCommentRows::text(post, "date"), TeacherCommentRows::text(post, "time")));
    cell->reviewsLabel()->setFrame(layout.reviews);
    cell->reviewsLabel()->setText(layout.reviewsText);

    FeedListKit::showPictures(cell->pictureImageViews(), layout, TeacherCommentRows::thumbnailUrls(post), path);
    cell->releaseTimeLabel()->setFrame(layout.releaseTime);
    cell->releaseTimeLabel()->setText(QString());
    FeedListKit::showPraiseLine(cell, layout);
}

void BabyPhotoViewController::fillActionCell(HappyTimeAndbabyPhotoComentCell *cell, const QVariantMap &post,
                                             const platform::IndexPath &path)
{
    cell->shareButton()->setBackgroundImage(platform::Image::named(QStringLiteral("share fenx.png")));
    cell->commentButton()->setBackgroundImage(platform::Image::named(QStringLiteral("comment.png")));
    // The reply button is the one that passes a post on: attachActionTargets ties it to
    // cellShareButtonAction.
    cell->replyButton()->setBackgroundImage(platform::Image::named(QStringLiteral("share_n.png")));
    FeedListKit::showActionRow(cell, BabyPhotoRowLayout::isPraised(post), path);
}

// Made once per cell: a reused cell keeps its recognisers and targets, which find their row
// through the view's index path when they fire.
void BabyPhotoViewController::attachPostTaps(TeacherCommentHeadCell *cell)
{
    const QPointer<BabyPhotoViewController> screen(this);
    for (int k = 0; k < TeacherCommentHeadCell::kPictureCount; ++k) {
        CustomImageView *picture = cell->pictureImageView(k);
        picture->setUserInteractionEnabled(true);
        // k is bound once because a picture keeps its place in the cell, while the index path is
        // asked at the tap because it changes with reuse.
        picture->addGestureRecognizer(new platform::TapGestureRecognizer([screen, picture, k](platform::GestureRecognizer *) {
            if (screen)
                screen->imageSingleTap(picture->indexPath(), k + 1);
        }));
    }
}

void BabyPhotoViewController::attachActionTargets(HappyTimeAndbabyPhotoComentCell *cell)
{
    // Uses m_actions, so cells may be made only after viewDidLoad has created it.
    FeedListKit::attachActionTargets(cell, m_actions);
    const QPointer<BabyPhotoViewController> screen(this);
    CustomButton *repost = cell->replyButton();
    repost->addTarget(platform::Control::Event::TouchUpInside, [screen, repost](platform::Control *) {
        if (screen)
            screen->cellShareButtonAction(repost->indexPath());
    });
}

void BabyPhotoViewController::didSelectRow(platform::TableView &table, const platform::IndexPath &path)
{
    const auto post = postAt(path.section);
    // With no post at the section the reply count is passed as nullopt, which rowSelected can tell
    // from a post with zero replies.
    FeedListKit::rowSelected(table, path,
                             post ? std::optional<qsizetype>(BabyPhotoRowLayout::replies(*post).size()) : std::nullopt, m_actions);
}
