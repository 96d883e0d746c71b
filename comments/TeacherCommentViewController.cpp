/*
 * Keeps a table of posts in step with a SOAP service, one section per post, and handles the taps
 * on its rows. A load runs from startFetch through getDataFromServer and send to fetchEnded, which
 * replaces or extends m_listArray; the table callbacks read that list through postAt. m_pages
 * holds the paging state and has to be started before a request is built from it. Request, button
 * and gesture callbacks hold a QPointer to the screen, and rows carry their index path on their
 * views, so a reused cell acts for the post it shows now.
 */
#include "comments/TeacherCommentViewController.h"

#include "comments/AppShareSheet.h"
#include "comments/DeleteReplyCall.h"
#include "comments/PublishTeacherCommentViewController.h"
#include "comments/TeacherCommentHeadCell.h"
#include "comments/TeacherCommentRows.h"
#include "comments/TeacherCommentsReply.h"
#include "comments/reply/ReplyRecord.h"
#include "comments/reply/ReplyViewController.h"
#include "comments/reply/TeacherCommentFootCell.h"
#include "core/AppNotifications.h"
#include "core/SettingData.h"
#include "core/foundation/BwkKit.h"
#include "core/foundation/BwkUIKit.h"
#include "core/foundation/DictionaryKit.h"
#include "core/foundation/HXJModel.h"
#include "core/foundation/ObjectKit.h"
#include "core/requests/SoapCall.h"
#include "media/voice/AudioPlayer.h"
#include "media/voice/CustomVoiceView.h"
#include "media/voice/VoiceCache.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/HttpQueue.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/NetworkActivityIndicator.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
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
#include "widgets/UniversalFooterCell.h"

#include <QUrl>

const QString TeacherCommentViewController::kTitle = QStringLiteral("教师点评");
const QString TeacherCommentViewController::kService = QStringLiteral("TeacherCommentsInterface.asmx");
const QString TeacherCommentViewController::kDeletePostTitle = QStringLiteral("删除此条点评信息");
const QString TeacherCommentViewController::kDeleteReplyTitle = QStringLiteral("删除此条评论信息");
const QString TeacherCommentViewController::kNotOwnPostTitle = QStringLiteral("您无法删除此条点评信息");

namespace {

const QString teacherCommentSendSuccessEvent = QStringLiteral("Notification_For_TeacherComment_SendMessage_Success");
const QString teacherCommentReplyEvent = QStringLiteral("Notification_For_ReplyType_TeacherComment");
// Posted by this screen rather than watched: it goes out when the first post gets new replies,
// loses a reply or is deleted.
const QString teacherCommentHomePageEvent = QStringLiteral("Notification_For_HomePageData_Refreshed");
const QString teacherCommentActionIdentifier = QStringLiteral("UniversalFooterCell");
// The operation name serves twice: it selects the call and tells TeacherCommentsReply::fromBody
// which answer to read from the body.
const QString teacherCommentListOperation = QStringLiteral("theComments");
const QString teacherCommentDeleteOperation = QStringLiteral("deleteReply");

} // namespace

TeacherCommentViewController::TeacherCommentViewController(QObject *parent)
    : UniversalViewController(parent)
{
}

TeacherCommentViewController::~TeacherCommentViewController()
{
    // The handlers registered in viewDidLoad capture a bare this, with no QPointer to test, so
    // they have to be gone before the object is.
    ObjectKit::hxUnwatchEvents(this);
    // A QPointer to this object turns null in QObject's destructor, which is later than this body.
    // Cancelling here means that a callback still running finds the members intact.
    platform::HttpQueue::shared().cancelAllOwnedBy(this);
}

// A teacher's list is keyed by the class, any other user's by classRoleId. Both come from
// currentClassDict, so changing that dictionary is what makes the next request ask for another
// class or child.
QString TeacherCommentViewController::childId() const
{
    const SettingData &data = SettingData::sharedSettingData();
    return HXJModel::toStringWithJsonValue(data.currentClassDict.value(
        data.userType == UserTypeTeacher ? QStringLiteral("classId") : QStringLiteral("classRoleId")));
}

// --- lifecycle

void TeacherCommentViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    // Clears earlier registrations first, so that a second run of this method does not leave two
    // handlers per event.
    ObjectKit::hxUnwatchEvents(this);
    const auto watch = [this](const QString &event, std::function<void(const platform::Notification &)> handler) {
        ObjectKit::hxWatchObjectEventMainBlock(this, nullptr, event, std::move(handler));
    };
    watch(AppNotifications::TeacherClassSwitched, [this](const platform::Notification &) { classesSwitch(); });
    watch(AppNotifications::ParentsBabySwitched, [this](const platform::Notification &) { babiesSwitch(); });
    watch(teacherCommentSendSuccessEvent, [this](const platform::Notification &) { teacherCommentSendSuccess(); });
    watch(teacherCommentReplyEvent, [this](const platform::Notification &n) { replyTypeTeacherComment(n.userInfo); });

    initNavigationItem(kTitle);
    // The refresh header and load-more footer below are built on m_tableView, so the table has to
    // exist before them.
    setupTableView();
    const QPointer<TeacherCommentViewController> screen(this);
    m_pages.header = new platform::RefreshHeader(m_tableView, [screen] {
        if (screen)
            screen->startFetch(RefreshFirstPage);
    });
    m_pages.footer = new platform::LoadMoreFooter(m_tableView, [screen] {
        if (screen)
            screen->startFetch(RefreshNextPage);
    });
    navigationItem()->setLeftBarButtonItem(BwkUIKit::imageBarButton(QStringLiteral("back_bth.png"), [screen] {
        if (screen)
            screen->popController();
    }));
    m_deleteIndexPath = platform::IndexPath{0, 0};
    m_listArray.clear();
    // playClip uses the cache without testing it, so it has to exist before a row can be tapped.
    // Rows appear after the first fetch, which starts in viewWillAppear.
    m_voiceCache = new VoiceCache(this);
}

void TeacherCommentViewController::viewWillAppear(bool animated)
{
    UniversalViewController::viewWillAppear(animated);
    // Coming back from a pushed screen keeps the loaded posts. An empty list, whether from a first
    // showing, a failed load or a class without posts, is asked for again each time the screen
    // appears, unless a request is already under way.
    if (m_listArray.isEmpty() && !isFetching())
        startFetch(RefreshFirstPage);
}

void TeacherCommentViewController::viewWillDisappear(bool animated)
{
    // The player is made by the first clip played, so it is still null if none was.
    if (m_audioPlayer)
        m_audioPlayer->stop();
    // Only this screen's requests: other screens' go on.
    platform::HttpQueue::shared().cancelAllOwnedBy(this);
    m_popMenu.hide();
    UniversalViewController::viewWillDisappear(animated);
}

void TeacherCommentViewController::setupTableView()
{
    const QRectF screen = platform::Screen::main().bounds();
    const qreal width = screen.width();
    m_tableView = new platform::TableView(QRectF(0, 0, width, screen.height() - 64), platform::TableView::Style::Plain);
    m_tableView->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    view()->addSubview(m_tableView);

    const SettingData &data = SettingData::sharedSettingData();
    const bool teacher = data.userType == UserTypeTeacher;
    // The taller header leaves room for the teacher's row below the 160 high picture: that row
    // starts at 160 + 20 = 180 and its 55 high button ends at 235, inside the 240.
    auto *header = new platform::View(QRectF(0, 0, width, teacher ? 240 : 160));
    header->setBackgroundColor(Qt::transparent);
    m_headerImageView = new platform::ImageView(QRectF(0, 0, width, 160),
                                                platform::Image::named(QStringLiteral("table_header_image.jpg")));
    m_headerImageView->setBackgroundColor(Qt::transparent);
    header->addSubview(m_headerImageView);

    // Spans 120 to 190 vertically, so it straddles the lower edge of the header picture at 160.
    m_teacherBackImageView = new platform::ImageView(QRectF(240, 120, 70, 70),
                                                     platform::Image::named(QStringLiteral("teacherBack.png")));
    const QRectF back = m_teacherBackImageView->frame();
    // Placed in the coordinates of the frame picture it is added to: 70 - 8 = 62 wide and 70 - 8.5
    // = 61.5 high, which leaves a border of the frame visible around the avatar.
    m_teacherImageView = new platform::ImageView(QRectF(4.1, 2.4, back.width() - 8, back.height() - 8.5));
    platform::ImageLoader::shared().setImage(m_teacherImageView, QUrl(data.avatarUrl),
                                             platform::Image::named(QStringLiteral("default_avatar_bg.png")));
    m_teacherBackImageView->addSubview(m_teacherImageView);
    header->addSubview(m_teacherBackImageView);

    // For other users m_dateLabel and m_publishButton stay null, and so do the values of
    // dateLabel() and publishButton().
    if (teacher) {
        m_dateLabel = new platform::Label(QRectF(10, m_headerImageView->frame().bottom() + 20, 60, 30), QStringLiteral("今天"));
        m_dateLabel->setFont(platform::Font::system(20));
        header->addSubview(m_dateLabel);
        // Sits 5 to the right of the date label, at x = 10 + 60 + 5 = 75, and shares its top edge.
        m_publishButton = new platform::Button(QRectF(m_dateLabel->frame().right() + 5, m_dateLabel->frame().y(), 55, 55));
        m_publishButton->setImage(platform::Image::named(QStringLiteral("publish_green.png")));
        const QPointer<TeacherCommentViewController> screen(this);
        m_publishButton->addTarget(platform::Control::Event::TouchUpInside, [screen](platform::Control *) {
            if (screen)
                screen->setPublishView();
        });
        header->addSubview(m_publishButton);
    }

    m_teacherLabel = new platform::Label(QRectF(10, 130, 220, 30));
    m_teacherLabel->setBackgroundColor(Qt::transparent);
    m_teacherLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_teacherLabel->setTextColor(Qt::white);
    m_teacherLabel->setFont(platform::Font::system(16));
    // A user who is neither teacher nor parent gets an empty label.
    if (teacher)
        m_teacherLabel->setText(QStringLiteral("%1老师").arg(data.userName));
    else if (data.userType == UserTypeParent)
        m_teacherLabel->setText(QStringLiteral("%1家长").arg(data.userName));
    header->addSubview(m_teacherLabel);
    m_tableView->setTableHeaderView(header);
}

// --- loading

void TeacherCommentViewController::startFetch(RefreshState refresh)
{
    // Has to come first, because getDataFromServer takes the page and the kind of refresh from
    // m_pages.fetch(). The flag tells m_pages whether any posts are on the screen yet.
    m_pages.start(refresh, m_listArray.isEmpty());
    getDataFromServer();
}

// Common path of the list and delete requests. An answer is parsed by operation and handed to done
// with cancelled false; a transport failure hands over a default reply, with cancelled true just
// for HttpError::Cancelled. If the screen has gone by then, done is not called at all.
platform::HttpRequestPtr TeacherCommentViewController::send(const QString &operation, const SoapFields &fields,
                                                           const QString &name, ReplyHandler done)
{
    auto call = SoapCall::request(SoapCall::serviceUrl(kService), operation, fields);
    call->setUserInfo({{QStringLiteral("name"), name}});
    // The owner is what cancelAllOwnedBy matches in viewWillDisappear and in the destructor;
    // without it the request would outlive the visit to this screen.
    call->setOwner(this);
    const QPointer<TeacherCommentViewController> screen(this);
    // The activity indicator is shared by the whole app, so it is switched off before the screen
    // is tested; otherwise it could stay lit after the screen was destroyed.
    call->setFinishedCallback([screen, operation, done](platform::HttpRequest &r) {
        platform::NetworkActivityIndicator::shared().setVisible(false);
        if (screen)
            done(*screen, TeacherCommentsReply::fromBody(r.responseData(), operation), false);
    });
    call->setFailedCallback([screen, done](platform::HttpRequest &r) {
        platform::NetworkActivityIndicator::shared().setVisible(false);
        if (screen)
            done(*screen, TeacherCommentsReply(), r.error() == platform::HttpError::Cancelled);
    });
    platform::NetworkActivityIndicator::shared().setVisible(true);
    // Started last, once the owner and both callbacks are in place.
    call->startAsynchronous();
    // The list load keeps this handle in m_pages.pending, while deleteItem ignores it, so a
    // deletion does not take part in the paging state.
    return call;
}

void TeacherCommentViewController::getDataFromServer()
{
    const SettingData &data = SettingData::sharedSettingData();
    // Copied into the callback by value, so the answer is handled as the page and kind that were
    // asked for, even if m_pages has moved on meanwhile.
    const Fetch fetch = m_pages.fetch();
    // "start" carries the page number and not a row offset: the second page goes out as start 1
    // with limit 3, not as start 3.
    m_pages.pending = send(teacherCommentListOperation,
                         {{QStringLiteral("userId"), data.userId},
                          {QStringLiteral("commentObjectType"), QStringLiteral("002")},
                          {QStringLiteral("type"), data.oldType},
                          {QStringLiteral("childid"), childId()},
                          {QStringLiteral("start"), QString::number(fetch.page)},
                          {QStringLiteral("limit"), QString::number(kPageSize)}},
                         QStringLiteral("comment"),
                         [fetch](TeacherCommentViewController &screen, const TeacherCommentsReply &reply, bool cancelled) {
                             screen.fetchEnded(fetch, reply, cancelled);
                         });
}

void TeacherCommentViewController::fetchEnded(const Fetch &fetch, const TeacherCommentsReply &reply, bool cancelled)
{
    // The list changes for Loaded alone; after any other outcome the posts already shown stay as
    // they are.
    const PostPages::Outcome outcome = m_pages.read(fetch, reply, cancelled);
    if (outcome == PostPages::Outcome::Loaded) {
        // Tests the kind stored with this request. A next page is appended, so three posts and
        // three more make six; a first page replaces the whole list, and an empty one clears it
        // and shows kEmptyText.
        if (fetch.refresh == RefreshNextPage) {
            m_listArray += reply.posts;
        } else {
            m_listArray = reply.posts;
            if (reply.posts.isEmpty())
                platform::ProgressHUD::showLoadResult(platform::ProgressHUD::Kind::Error, kEmptyText);
        }
    }
    // Runs for each outcome and after the list has changed. The table is passed along because this
    // method does not reload it itself.
    m_pages.finish(fetch, outcome == PostPages::Outcome::Failed, m_tableView);
}

void TeacherCommentViewController::startOver()
{
    // Comes before startFetch so that a load for the previous class or child is no longer the
    // pending one when the new load begins.
    m_pages.dropPending();
    platform::NetworkActivityIndicator::shared().setVisible(false);
    // Emptied and reloaded before the request, so posts of the previous class or child do not stay
    // on screen while the new ones load. If that load fails the list stays empty, and
    // viewWillAppear tries again.
    m_listArray.clear();
    if (m_tableView) {
        m_tableView->reloadData();
        m_tableView->setContentOffset(QPointF(0, 0));
    }
    startFetch(RefreshFirstPage);
}

void TeacherCommentViewController::classesSwitch()
{
    SettingData &data = SettingData::sharedSettingData();
    // A selected row outside classesArray leaves the current entry unchanged, and the list is
    // still loaded again. The entry has to be set before startOver, since childId reads it while
    // the request is built.
    if (data.selectedRow >= 0 && data.selectedRow < data.classesArray.size())
        data.currentClassDict = data.classesArray.at(int(data.selectedRow)).toMap();
    startOver();
}

void TeacherCommentViewController::babiesSwitch()
{
    // Both roles pick from classesArray by selectedRow; the difference comes later, when childId
    // reads classRoleId instead of classId for a parent.
    classesSwitch();
}

void TeacherCommentViewController::teacherCommentSendSuccess()
{
    // Unlike startOver, this keeps the old posts visible until page 0 arrives and replaces them.
    if (m_tableView)
        m_tableView->setContentOffset(QPointF(0, 0));
    m_pages.dropPending();
    startFetch(RefreshFirstPage);
}

QVariantMap TeacherCommentViewController::postAt(int section) const
{
    // A section out of range gives an empty map instead of failing, so a tap on a row whose post
    // has since gone can be recognised by its empty post or id.
    return section >= 0 && section < m_listArray.size() ? m_listArray.at(section) : QVariantMap();
}

int TeacherCommentViewController::sectionOfPost(const QString &postId) const
{
    // Without this test an empty id would match the first post that has no id of its own.
    if (postId.isEmpty())
        return -1;
    for (int i = 0; i < m_listArray.size(); ++i) {
        if (TeacherCommentRows::text(m_listArray.at(i), "id") == postId)
            return i;
    }
    return -1;
}

void TeacherCommentViewController::replyTypeTeacherComment(const QVariantMap &info)
{
    // Goes by the post's id and leaves "indexPath" unread, because a reload or deletion may have
    // moved the post while the thread was open.
    const int section = sectionOfPost(HXJModel::toStringWithJsonValue(info.value(QStringLiteral("messageId"))));
    if (section < 0)
        return;
    QVariantMap post = DictionaryKit::mutableDeepCopy(m_listArray.at(section));
    // Replaces the whole reply list and does not merge. If "data" holds no array, the post ends up
    // with no replies.
    post.insert(QStringLiteral("topic"), HXJModel::toArrayWithJsonValue(info.value(QStringLiteral("data"))).value_or(QVariantList()));
    m_listArray[section] = post;
    if (m_tableView)
        m_tableView->reloadData();
    // Other screens are told about the first post alone; a change in section 1 or later stays
    // within this list.
    if (section == 0)
        platform::NotificationCenter::defaultCenter().post(teacherCommentHomePageEvent);
}

// --- deleting

void TeacherCommentViewController::askToDelete(const platform::IndexPath &path, const QString &title, int tag)
{
    // Kept for deleteIndexPath(); the deletion itself goes by the ids captured below.
    m_deleteIndexPath = path;
    auto *sheet = new platform::ActionSheet(QString(), nullptr, QStringLiteral("取消"), QString(), {title});
    sheet->setTag(tag);
    const QPointer<TeacherCommentViewController> screen(this);
    // The ids are read while the sheet opens, not when it is answered, since the list may be
    // reloaded underneath it. Row 0 is the post itself, so the reply in row 1 has index 0. For the
    // post sheet replyId is not used.
    const QVariantMap post = postAt(path.section);
    const QString postId = TeacherCommentRows::text(post, "id");
    const QString replyId = TeacherCommentRows::text(TeacherCommentRows::reply(post, path.row - 1), "id");
    sheet->setClickHandler([screen, tag, postId, replyId](platform::ActionSheet &shown, int index) {
        if (!screen || index == shown.cancelButtonIndex())
            return;
        // The three values are the id to delete, its type ("001" for a post, "002" for a reply)
        // and the id of the post, by which deletionEnded finds the section again.
        if (tag == kDeletePostSheetTag)
            screen->deleteItem({postId, QStringLiteral("001"), postId});
        else
            screen->deleteItem({replyId, QStringLiteral("002"), postId});
    });
    sheet->showInView(view());
}

void TeacherCommentViewController::cellDeleteButtonAction(CustomButton *sender)
{
    if (!sender)
        return;
    const platform::IndexPath path = sender->indexPath();
    // An empty map means the section no longer exists, so there is nothing to ask about.
    const QVariantMap post = postAt(path.section);
    if (post.isEmpty())
        return;
    // actionRow shows the delete button to a teacher on each post, whoever wrote it, so ownership
    // is tested here, before the sheet opens.
    if (!SettingData::sharedSettingData().isOwnItem(TeacherCommentRows::text(post, "userid"))) {
        auto *alert = new platform::AlertView(kNotOwnPostTitle, QString(), nullptr, QStringLiteral("我知道了"));
        alert->show();
        return;
    }
    askToDelete(path, kDeletePostTitle, kDeletePostSheetTag);
}

// The list is left alone until the service answers. Leaving the screen cancels the request; then
// no message appears and the item stays listed until the next load.
void TeacherCommentViewController::deleteItem(const Deletion &deletion)
{
    const bool post = deletion.messageType == QLatin1String("001");
    send(teacherCommentDeleteOperation, DeleteReplyCall::fields(deletion.messageId, deletion.messageType),
         post ? QStringLiteral("deleteContent") : QStringLiteral("deleteComment"),
         [deletion](TeacherCommentViewController &screen, const TeacherCommentsReply &reply, bool cancelled) {
             if (!cancelled)
                 screen.deletionEnded(deletion, reply);
         });
}

void TeacherCommentViewController::deletionEnded(const Deletion &deletion, const TeacherCommentsReply &reply)
{
    // Only a refusal brings its own message from the service. Other failures, including the
    // default reply after a transport error, show kFailedText.
    if (reply.kind != TeacherCommentsReply::Kind::Loaded) {
        platform::ProgressHUD::showError(reply.kind == TeacherCommentsReply::Kind::Refused ? reply.message : kFailedText);
        return;
    }
    platform::ProgressHUD::showSuccess(reply.message);
    // Looked up now and not when the request was sent. If the post has left the list meanwhile,
    // the success message has been shown and there is nothing more to remove.
    const int section = sectionOfPost(deletion.postId);
    if (section < 0)
        return;
    if (deletion.messageType == QLatin1String("001")) {
        m_listArray.removeAt(section);
        // section is the position before the removal, so 0 means that the first post was the one
        // deleted.
        if (section == 0)
            platform::NotificationCenter::defaultCenter().post(teacherCommentHomePageEvent);
    } else {
        QVariantMap post = DictionaryKit::mutableDeepCopy(m_listArray.at(section));
        QVariantList replies = TeacherCommentRows::replies(post);
        // Stops at the first match, because removing an entry shifts the indexes behind it. If no
        // reply has the id, the post is stored back unchanged.
        for (qsizetype i = 0; i < replies.size(); ++i) {
            if (HXJModel::toStringWithJsonValue(replies.at(i).toMap().value(QStringLiteral("id"))) == deletion.messageId) {
                replies.removeAt(i);
                break;
            }
        }
        post.insert(QStringLiteral("topic"), replies);
        m_listArray[section] = post;
    }
    // The whole table is reloaded because buttons and picture views store their index path. After
    // section 0 is removed, the former section 1 has to be given its new path, or its buttons
    // would act on the post after it.
    if (m_tableView)
        m_tableView->reloadData();
}

// --- other actions

void TeacherCommentViewController::setPublishView()
{
    auto *publish = new PublishTeacherCommentViewController;
    publish->setIsFromHomePage(false);
    BwkUIKit::pushViewController(this, publish);
}

void TeacherCommentViewController::popController()
{
    // Does nothing when the screen is not inside a navigation controller.
    if (platform::NavigationController *nav = navigationController())
        nav->popViewController(true);
}

void TeacherCommentViewController::cellReviewButtonAction(CustomButton *sender)
{
    if (sender)
        openReplyThread(sender->indexPath());
}

void TeacherCommentViewController::cellPraiseButtonAction(CustomButton *sender)
{
    // No control sends this: the action row hides its praise button for every role.
    if (!sender)
        return;
    const SettingData &data = SettingData::sharedSettingData();
    const bool teacher = data.userType == UserTypeTeacher;
    // Built directly and not through send, because it goes to another service. It has no
    // callbacks, so its answer is ignored and the activity indicator is not touched.
    auto call = SoapCall::request(
        SoapCall::serviceUrl(QStringLiteral("PersonCenterService.asmx")), QStringLiteral("ClickUpOperate"),
        {{QStringLiteral("ProvinceCod"), data.provinceCode},
         {QStringLiteral("TransactionID"), BwkKit::getStreamingNo()},
         {QStringLiteral("FORGINID"), TeacherCommentRows::text(postAt(sender->indexPath().section), "id")},
         {QStringLiteral("Creater"), data.createrId},
         {QStringLiteral("ClassID"), HXJModel::toStringWithJsonValue(data.currentClassDict.value(QStringLiteral("classId")))},
         {QStringLiteral("Type"), QStringLiteral("003")},
         {QStringLiteral("ISClick"), QStringLiteral("0")},
         {QStringLiteral("StudentID"),
          teacher ? QString() : HXJModel::toStringWithJsonValue(data.currentClassDict.value(QStringLiteral("classRoleId")))},
         {QStringLiteral("UserType"), teacher ? QStringLiteral("10") : QStringLiteral("20")}});
    call->setTag(QStringLiteral("300"));
    call->setUserInfo({});
    call->setOwner(this);
    call->startAsynchronous();
}

void TeacherCommentViewController::cellShareBabyPhotoButtonAction(CustomButton *sender)
{
    // No control sends this: the action row's share button has no action.
    if (!sender)
        return;
    const QStringList thumbnails = TeacherCommentRows::thumbnailUrls(postAt(sender->indexPath().section));
    // value(0) yields an empty string for a post without thumbnails, where at(0) would need at
    // least one.
    AppShareSheet::show(this, AppShareSheet::Column::CommentsPost, thumbnails.value(0));
}

void TeacherCommentViewController::downloadVoice(const QString &url)
{
    // Nothing calls this; it fills the voice cache as a tap would.
    m_voiceCache->fetch(url, [](const QString &, const QByteArray &) {});
}

void TeacherCommentViewController::imageSingleTap(platform::GestureRecognizer *tap, int index)
{
    // The tapped view carries the index path of its row, set by fillPostRow; a null tap or another
    // kind of view is ignored.
    auto *view = tap ? qobject_cast<CustomImageView *>(tap->view()) : nullptr;
    if (!view)
        return;
    QList<QUrl> photos;
    for (const QString &url : TeacherCommentRows::pictureUrls(postAt(view->indexPath().section)))
        photos.append(QUrl(url));
    // An empty list would make the start index below -1. With three photos, a tap on index 4
    // starts at min(4, 2) = 2.
    if (photos.isEmpty())
        return;
    // Thumbnails and full pictures may differ in count: start on the last picture there is.
    auto *browser = new platform::PhotoBrowser(photos, std::min(index, int(photos.size()) - 1));
    browser->show();
}

void TeacherCommentViewController::playClip(const QString &url, CustomVoiceView *view)
{
    if (url.isEmpty() || !view)
        return;
    // One player, made on first use, serves the clips of posts and replies alike, so
    // viewWillDisappear has a single player to stop.
    if (!m_audioPlayer) {
        m_audioPlayer = new AudioPlayer(this);
        m_audioPlayer->setImageType(2);
    }
    m_voiceCache->playClip(url, m_audioPlayer, view);
}

void TeacherCommentViewController::voiceImageSingleTap(const platform::IndexPath &path)
{
    // The clip plays with a voice view of its cell, so nothing happens if the table returns no
    // cell for the path or one of another type; qobject_cast also passes a null through.
    auto *cell = m_tableView ? qobject_cast<TeacherCommentHeadCell *>(m_tableView->cellForRow(path)) : nullptr;
    if (cell)
        playClip(TeacherCommentRows::text(postAt(path.section), "videourl"), cell->voiceView());
}

void TeacherCommentViewController::replyVoiceImageTap(const platform::IndexPath &path)
{
    // As for a post's clip, but the address comes from the reply behind the row: row 2 stands for
    // reply 1.
    auto *cell = m_tableView ? qobject_cast<TeacherCommentFootCell *>(m_tableView->cellForRow(path)) : nullptr;
    if (cell)
        playClip(ReplyRecord::voiceUrl(TeacherCommentRows::reply(postAt(path.section), path.row - 1),
                                       ReplyRecord::ReplyList::TeacherComments),
                 cell->voiceView());
}

void TeacherCommentViewController::openReplyThread(const platform::IndexPath &path)
{
    // Called from the action row as well as from a reply row, so only the section decides which
    // post is opened. A post without an id has no thread to ask for.
    const QString postId = TeacherCommentRows::text(postAt(path.section), "id");
    if (postId.isEmpty())
        return;
    auto *thread = new ReplyViewController;
    thread->messageId = postId;
    thread->replyType = ReplyViewController::ReplyTypeTeacherComment;
    thread->replyIndexPath = path;
    BwkUIKit::pushViewController(this, thread);
}

// --- table

int TeacherCommentViewController::numberOfSections(platform::TableView &)
{
    return int(m_listArray.size());
}

int TeacherCommentViewController::numberOfRows(platform::TableView &, int section)
{
    // A section out of range has no rows, so the table is not told of rows for which postAt has no
    // post.
    return section >= 0 && section < m_listArray.size() ? TeacherCommentRows::rowCount(m_listArray.at(section)) : 0;
}

std::optional<qreal> TeacherCommentViewController::heightForRow(platform::TableView &, const platform::IndexPath &path)
{
    // fillPostRow sets frames by hand from postLayout, so a change to that layout has to be
    // matched in this height, or content will not fit its row.
    return TeacherCommentRows::rowHeight(postAt(path.section), path.row);
}

void TeacherCommentViewController::didSelectRow(platform::TableView &table, const platform::IndexPath &path)
{
    table.deselectRow(path, false);
    const QVariantMap post = postAt(path.section);
    const int replies = int(TeacherCommentRows::replies(post).size());
    // Lets through reply rows alone. With two replies, rows 1 and 2 go on, while row 0 (the post)
    // and row 3 (the actions) have their own buttons and gestures.
    if (path.row <= 0 || path.row > replies)
        return;
    // The user's own reply leads to the delete question, someone else's to the thread.
    if (SettingData::sharedSettingData().isOwnItem(TeacherCommentRows::text(TeacherCommentRows::reply(post, path.row - 1), "userid")))
        askToDelete(path, kDeleteReplyTitle, kDeleteReplySheetTag);
    else
        openReplyThread(path);
}

platform::TableViewCell *TeacherCommentViewController::cellForRow(platform::TableView &table, const platform::IndexPath &path)
{
    // A section runs from the post in row 0 through one row per reply to the action row. With two
    // replies, row 3 is greater than 2 and becomes the action row; with none, row 1 does.
    const QVariantMap post = postAt(path.section);
    const int replies = int(TeacherCommentRows::replies(post).size());
    if (path.row == 0) {
        auto *cell = qobject_cast<TeacherCommentHeadCell *>(table.dequeueReusableCell(TeacherCommentHeadCell::kIdentifier));
        if (!cell) {
            cell = new TeacherCommentHeadCell;
            cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
            attachPostGestures(cell);
        }
        // Runs for new and reused cells alike, since a reused one still holds another post's
        // content.
        fillPostRow(cell, post, path);
        return cell;
    }
    if (path.row > replies)
        return actionRow(table, path);
    auto *cell = qobject_cast<TeacherCommentFootCell *>(table.dequeueReusableCell(TeacherCommentFootCell::kReuseIdentifier));
    if (!cell) {
        const QPointer<TeacherCommentViewController> screen(this);
        // The cell hands back the path it was last given by showReply, so this one closure stays
        // right when the cell is reused for another row.
        cell = new TeacherCommentFootCell([screen](const platform::IndexPath &tapped) {
            if (screen)
                screen->replyVoiceImageTap(tapped);
        });
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
    }
    cell->showReply(TeacherCommentRows::reply(post, path.row - 1), ReplyRecord::ReplyList::TeacherComments, path);
    return cell;
}

platform::TableViewCell *TeacherCommentViewController::actionRow(platform::TableView &table, const platform::IndexPath &path)
{
    auto *cell = qobject_cast<UniversalFooterCell *>(table.dequeueReusableCell(teacherCommentActionIdentifier));
    if (!cell) {
        cell = new UniversalFooterCell(platform::TableViewCell::Style::Default, teacherCommentActionIdentifier);
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
        cell->setBackgroundColor(Qt::transparent);
        const QPointer<TeacherCommentViewController> screen(this);
        CustomButton *comment = cell->commentButton();
        // The target is added once, when the cell is made, and captures the button instead of a
        // path. The path is read from the button at the tap, after setIndexPath below has updated
        // it for the current row.
        comment->addTarget(platform::Control::Event::TouchUpInside, [screen, comment](platform::Control *) {
            if (screen)
                screen->cellReviewButtonAction(comment);
        });
        CustomButton *remove = cell->replyButton();
        remove->addTarget(platform::Control::Event::TouchUpInside, [screen, remove](platform::Control *) {
            if (screen)
                screen->cellDeleteButtonAction(remove);
        });
    }
    const bool teacher = SettingData::sharedSettingData().userType == UserTypeTeacher;
    cell->commentButton()->setIndexPath(path);
    cell->commentButton()->setBackgroundImage(platform::Image::named(QStringLiteral("reply.png")));
    cell->replyButton()->setIndexPath(path);
    // Set both ways on each pass, so that a reused cell follows the current role.
    cell->replyButton()->setHidden(!teacher);
    if (teacher)
        cell->replyButton()->setBackgroundImage(platform::Image::named(QStringLiteral("delete_n.png")));
    cell->praiseButton()->setHidden(true);
    return cell;
}

void TeacherCommentViewController::attachPostGestures(TeacherCommentHeadCell *cell)
{
    // Made once per cell: a reused row keeps one recogniser per view, which finds its row
    // through the view's index path when it fires.
    const QPointer<TeacherCommentViewController> screen(this);
    // i is captured by value and fixes which picture a view stands for; just the row changes when
    // the cell is reused.
    for (int i = 0; i < TeacherCommentHeadCell::kPictureCount; ++i) {
        cell->pictureImageView(i)->addGestureRecognizer(new platform::TapGestureRecognizer([screen, i](platform::GestureRecognizer *g) {
            if (screen)
                screen->imageSingleTap(g, i);
        }));
    }
    CustomVoiceView *voice = cell->voiceView();
    voice->addGestureRecognizer(new platform::TapGestureRecognizer([screen, voice](platform::GestureRecognizer *) {
        if (screen)
            screen->voiceImageSingleTap(voice->indexPath());
    }));
}

void TeacherCommentViewController::fillPostRow(TeacherCommentHeadCell *cell, const QVariantMap &post, const platform::IndexPath &path)
{
    const TeacherCommentRows::PostLayout l =
        TeacherCommentRows::postLayout(post, path.section, platform::Screen::main().bounds().width());
    cell->topLineView()->setFrame(l.topLine);
    cell->userImageView()->setFrame(l.avatar);
    platform::ImageLoader::shared().setImage(cell->userImageView(), QUrl(TeacherCommentRows::text(post, "headpicurl")),
                                             platform::Image::named(QStringLiteral("default_avatar_bg.png")));
    cell->userNameLabel()->setFrame(l.name);
    cell->userNameLabel()->setText(TeacherCommentRows::text(post, "name"));
    cell->releaseDateLabel()->setFrame(l.date);
    cell->releaseDateLabel()->setText(
        QStringLiteral("%1 %2").arg(TeacherCommentRows::text(post, "date"), TeacherCommentRows::text(post, "time")));
    // Adds a double quote as the mark for seconds: a videotime of 12 shows as 12". It is set even
    // when the voice view is hidden below.
    cell->voiceView()->timeLabel()->setText(TeacherCommentRows::text(post, "videotime") + QLatin1Char('"'));
    cell->reviewsLabel()->setFrame(l.reviews);
    // The text is emptied explicitly, or a reused cell would still show the previous post's
    // comment.
    if (l.reviewsHasText)
        cell->reviewsLabel()->setText(TeacherCommentRows::text(post, "content"));
    else
        cell->reviewsLabel()->setText(QString());

    const QStringList thumbnails = TeacherCommentRows::thumbnailUrls(post);
    for (int i = 0; i < TeacherCommentHeadCell::kPictureCount; ++i) {
        CustomImageView *picture = cell->pictureImageView(i);
        picture->setFrame(l.pictures.at(i));
        picture->setIndexPath(path);
        // at(i) relies on the layout's pictureCount not exceeding the number of thumbnails. The
        // views beyond it get an empty URL, so that they do not keep the picture of the post shown
        // before.
        if (i < l.pictureCount)
            platform::ImageLoader::shared().setImage(picture, QUrl(thumbnails.at(i)));
        else
            platform::ImageLoader::shared().setImage(picture, QUrl());
    }
    cell->voiceView()->setHidden(!l.voiceShown);
    cell->voiceView()->setFrame(l.voice);
    // voiceImageSingleTap gets its row from this path, so without it a tap in a reused cell would
    // play another post's clip.
    cell->voiceView()->setIndexPath(path);
    cell->releaseTimeLabel()->setFrame(l.releaseTime);
    cell->releaseTimeLabel()->setText(TeacherCommentRows::text(post, "time"));
    cell->footImageView()->setFrame(l.foot);
}
