/*
 * Handles the taps on a list of moment posts: praise, comments, replies, share, pictures, video
 * and voice. The posts stay with the host: post() asks postAt for a section, and changes go back
 * through replacePost, with reloadTable to show them. Praise and delete end later, so their
 * callbacks hold a QPointer to this object and find the post again by id through sectionOf(). A
 * host that supplies postAt must also supply replacePost and reloadTable, which are called without
 * a test; replyThreadOpened and reloadAndEndRefreshing may be left empty.
 */
#include "moments/HappyTimeFeedActions.h"

#include "comments/AppShareSheet.h"
#include "comments/DeleteReplyCall.h"
#include "comments/TeacherCommentsReply.h"
#include "comments/reply/ReplyViewController.h"
#include "core/SettingData.h"
#include "core/foundation/HXJModel.h"
#include "core/foundation/StringKit.h"
#include "core/requests/WQPraiseRequest.h"
#include "media/video/MoviePlayerViewController.h"
#include "media/voice/AudioPlayer.h"
#include "media/voice/VoiceCache.h"
#include "moments/HappyMomentRecord.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/NetworkActivityIndicator.h"
#include "platform/services/ShareContent.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QUrl>

const QString HappyTimeFeedActions::kPraisingText = QStringLiteral("正在加载");
const QString HappyTimeFeedActions::kPraisedText = QStringLiteral("赞成功");
const QString HappyTimeFeedActions::kPraiseTakenBackText = QStringLiteral("取消赞");
const QString HappyTimeFeedActions::kPraiseFailedText = QStringLiteral("点赞失败，请您重试");
const QString HappyTimeFeedActions::kDeleteReplyTitle = QStringLiteral("删除此条评论信息");
const QString HappyTimeFeedActions::kNetworkFailedText = QStringLiteral("网络请求失败，请您重试");

namespace {

QString feedActionsText(const QVariantMap &map, const char *key)
{
    return HXJModel::toStringWithJsonValue(map.value(QString::fromLatin1(key)));
}

} // namespace

HappyTimeFeedActions::HappyTimeFeedActions(platform::ViewController *screen, Host host)
    : HappyTimeFeedActions(screen, std::move(host), Config())
{
}

// The screen is also the QObject parent, so this object is deleted with it at the latest. The
// QPointers held by the callbacks turn null then.
HappyTimeFeedActions::HappyTimeFeedActions(platform::ViewController *screen, Host host, Config config)
    : QObject(screen)
    , m_screen(screen)
    , m_host(std::move(host))
    , m_config(config)
{
}

HappyTimeFeedActions::~HappyTimeFeedActions() = default;

std::optional<QVariantMap> HappyTimeFeedActions::post(const platform::IndexPath &path) const
{
    // A host without postAt and a section without a post both come out as nothing, so callers need
    // a single test.
    return m_host.postAt ? m_host.postAt(path.section) : std::nullopt;
}

// Replies start at row 1 of a section. With three replies, rows 1 to 3 read entries 0 to 2, while
// rows 0 and 4 give nothing, as does an entry that is no dictionary.
std::optional<QVariantMap> HappyTimeFeedActions::reply(const platform::IndexPath &path) const
{
    const auto owner = post(path);
    if (!owner || path.row < 1)
        return std::nullopt;
    const QVariantList replies = HXJModel::toArrayWithJsonValue(owner->value(ReplyRecord::postRepliesKey(m_config.replyList)))
                                     .value_or(QVariantList());
    if (path.row > replies.size())
        return std::nullopt;
    return HXJModel::toDictionaryWithJsonValue(replies.at(path.row - 1));
}

// Finds the section a post has now. The hint, its section when the request began, is tried first;
// if another post is there, the sections are searched from 0. The loop has no bound of its own and
// stops where postAt gives nothing, so the host must give nothing past its last post. An empty id
// finds nothing, since it could match any post without an id.
std::optional<int> HappyTimeFeedActions::sectionOf(const QString &postId, int hint) const
{
    if (postId.isEmpty() || !m_host.postAt)
        return std::nullopt;
    if (const auto atHint = m_host.postAt(hint); atHint && HappyMomentRecord::postId(*atHint) == postId)
        return hint;
    for (int section = 0;; ++section) {
        const auto candidate = m_host.postAt(section);
        if (!candidate)
            return std::nullopt;
        if (HappyMomentRecord::postId(*candidate) == postId)
            return section;
    }
}

// --- praise

void HappyTimeFeedActions::praise(const platform::IndexPath &path)
{
    // The new state goes into the host's post before the server answers; this copy of the old one
    // is what praiseEnded puts back after a failure.
    const auto before = post(path);
    if (!before)
        return;
    // Anything but the praised mark counts as not praised yet, so a tap always sends a state.
    const bool praised = HXJModel::toStringWithJsonValue(before->value(m_config.isClickKey)) == m_config.praisedMark;
    const qint64 count = HXJModel::toIntegerWithJsonValue(before->value(m_config.clickCountKey));
    QVariantMap changed = *before;
    changed.insert(m_config.isClickKey, praised ? m_config.notPraisedMark : m_config.praisedMark);
    // The count is stored as text and taking praise back stops at 0: a count of 5 becomes "4" when
    // praise is taken back and "6" when it is given, and 0 stays "0" when taken back.
    changed.insert(m_config.clickCountKey, QString::number(praised ? qMax<qint64>(0, count - 1) : count + 1));
    m_host.replacePost(path.section, changed);
    m_isUserClick = !praised;
    platform::ProgressHUD::showWithStatus(kPraisingText, platform::ProgressHUD::MaskType::Clear);

    auto request = WQPraiseRequest::initRequest();
    request->forginId = HappyMomentRecord::postId(*before);
    request->praiseType = m_config.praiseType;
    // The request carries the state before the tap, while the post already holds the new one: "1"
    // for a post that was praised, "0" for one that was not.
    request->isClick = praised ? QStringLiteral("1") : QStringLiteral("0");
    request->indexPath = path;
    // The screen's: it cancels them when it goes.
    request->setOwner(m_screen);
    // The blocks run after this method has returned, so they hold copies of the id, the section
    // and the old post. If this object is gone by then, there is no post to put right and they
    // only take down the progress display.
    const QPointer<HappyTimeFeedActions> self(this);
    const QString postId = request->forginId;
    const int section = path.section;
    const QVariantMap original = *before;
    request->setFinishBlock([self, postId, section, original, praised](TolvaneRequest &) {
        if (self)
            self->praiseEnded(postId, section, original, true, !praised, QString());
        else
            platform::ProgressHUD::dismiss();
    });
    request->setFailedBlock([self, postId, section, original, praised](TolvaneRequest &r) {
        if (self)
            self->praiseEnded(postId, section, original, false, !praised, r.ResultMsg());
        else
            platform::ProgressHUD::dismiss();
    });
    request->setCancelBlock([](TolvaneRequest &) { platform::ProgressHUD::dismissBusy(); });
    request->startRun();
}

void HappyTimeFeedActions::praiseEnded(const QString &postId, int section, const QVariantMap &before, bool accepted,
                                       bool praised, const QString &message)
{
    if (accepted) {
        // The post has held the new state since praise(), so drawing the table again is enough.
        m_host.reloadTable();
        platform::ProgressHUD::showSuccess(praised ? kPraisedText : kPraiseTakenBackText);
        return;
    }
    // The server did not take the change: the post shows again what it showed before.
    if (const auto at = sectionOf(postId, section)) {
        // Only the two praise keys are put back, into the post as it is now. Restoring the whole
        // old copy would undo other changes made while the request ran, such as a deleted reply.
        QVariantMap restored = m_host.postAt(*at).value_or(QVariantMap());
        for (const QString &key : {m_config.isClickKey, m_config.clickCountKey}) {
            // A key the post did not have before is removed again, so the value inserted by
            // praise() does not stay behind.
            if (before.contains(key))
                restored.insert(key, before.value(key));
            else
                restored.remove(key);
        }
        m_host.replacePost(*at, restored);
        m_host.reloadTable();
    }
    // The error is shown even when the post is no longer in the list; the fixed text stands in
    // when the server gave no message.
    platform::ProgressHUD::showError(StringKit::isEmpty(message) ? kPraiseFailedText : message);
}

// --- replies

void HappyTimeFeedActions::comment(const platform::IndexPath &path)
{
    // The null pointer marks a comment on the post itself, not an answer to one of its replies.
    if (const auto owner = post(path))
        openReplyThread(path, *owner, nullptr);
}

void HappyTimeFeedActions::replyRowTapped(const platform::IndexPath &path)
{
    const auto owner = post(path);
    const auto answered = reply(path);
    if (!owner || !answered)
        return;
    // Someone else's reply opens the thread to answer it; the user's own goes on to the delete
    // question. The pointer passed here points into a local value, so openReplyThread must not
    // keep it.
    if (!SettingData::sharedSettingData().isOwnItem(feedActionsText(*answered, "userid"))) {
        openReplyThread(path, *owner, &*answered);
        return;
    }
    // Kept in a member because the sheet answers after this method has returned; deleteReply also
    // takes its section hint from it.
    m_deleteIndexPath = path;
    auto *sheet = new platform::ActionSheet(QString(), nullptr, QStringLiteral("取消"), QString(), {kDeleteReplyTitle});
    sheet->setTag(kDeleteSheetTag);
    const QPointer<HappyTimeFeedActions> self(this);
    sheet->setClickHandler([self](platform::ActionSheet &shown, int index) {
        // Every index but the cancel button's leads to the delete, so another button on this sheet
        // would need its own case here.
        if (!self || index == shown.cancelButtonIndex())
            return;
        // The reply asked about last, as it stands now.
        const auto owner = self->post(self->m_deleteIndexPath);
        const auto target = self->reply(self->m_deleteIndexPath);
        if (owner && target)
            self->deleteReply(HappyMomentRecord::postId(*owner), feedActionsText(*target, "topicid"),
                              feedActionsText(*target, "parenttype"));
    });
    sheet->showInView(m_screen ? m_screen->view() : nullptr);
}

void HappyTimeFeedActions::openReplyThread(const platform::IndexPath &path, const QVariantMap &owner,
                                           const QVariantMap *answered)
{
    // Without a navigation controller the thread could not be shown, so it is not created and the
    // host is not told of it.
    if (!m_screen || !m_screen->navigationController())
        return;
    auto *thread = new ReplyViewController;
    thread->messageId = HappyMomentRecord::postId(owner);
    thread->replyType = m_config.replyType;
    thread->isComment = answered == nullptr;
    thread->replyIndexPath = path;
    // The ids of the answered reply are set only for an answer; for a comment on the post they
    // keep the thread's own defaults.
    if (answered) {
        thread->followid = feedActionsText(*answered, "topicid");
        thread->parenttype = feedActionsText(*answered, "parenttype");
    }
    // The host hears of the thread before it is pushed, with the same path and post id the thread
    // was given.
    if (m_host.replyThreadOpened)
        m_host.replyThreadOpened(path, thread->messageId);
    m_screen->navigationController()->pushViewController(thread, true);
}

void HappyTimeFeedActions::deleteReply(const QString &postId, const QString &topicId, const QString &parentType)
{
    // This indicator is shared by the whole app. Each of the three callbacks turns it off before
    // looking at self, so it does not stay on when this object has gone.
    platform::NetworkActivityIndicator::shared().setVisible(true);
    const platform::HttpRequestPtr call = DeleteReplyCall::request(topicId, parentType);
    call->setOwner(m_screen);
    const QPointer<HappyTimeFeedActions> self(this);
    // Only a hint for sectionOf; the post id decides which post is changed.
    const int section = m_deleteIndexPath.section;
    call->setFinishedCallback([self, postId, topicId, section](platform::HttpRequest &r) {
        platform::NetworkActivityIndicator::shared().setVisible(false);
        if (self)
            self->deleteEnded(postId, topicId, section, r.responseData(), false);
    });
    // A transport failure has no body to read, so an empty one is passed and the last argument
    // tells deleteEnded not to parse it.
    call->setFailedCallback([self, postId, topicId, section](platform::HttpRequest &) {
        platform::NetworkActivityIndicator::shared().setVisible(false);
        if (self)
            self->deleteEnded(postId, topicId, section, {}, true);
    });
    call->setCancelledCallback([](platform::HttpRequest &) {
        platform::NetworkActivityIndicator::shared().setVisible(false);
        platform::ProgressHUD::dismiss();
    });
    call->startAsynchronous();
}

void HappyTimeFeedActions::deleteEnded(const QString &postId, const QString &topicId, int section,
                                       const QByteArray &body, bool transportFailed)
{
    // Only a transport failure asks the host to reload and end its refreshing; a reply that came
    // but could not be used shows the same text without that.
    if (transportFailed) {
        if (m_host.reloadAndEndRefreshing)
            m_host.reloadAndEndRefreshing();
        platform::ProgressHUD::showError(kNetworkFailedText);
        return;
    }
    const TeacherCommentsReply reply = TeacherCommentsReply::fromBody(body, DeleteReplyCall::kOperation);
    if (reply.kind == TeacherCommentsReply::Kind::Failed) {
        platform::ProgressHUD::showError(kNetworkFailedText);
        return;
    }
    // A refusal leaves the list as it is and shows the reply's own message.
    if (reply.kind == TeacherCommentsReply::Kind::Refused) {
        platform::ProgressHUD::showError(reply.message);
        return;
    }
    // Shown before the post is looked up, because the delete counts as done even when the post has
    // left the list.
    platform::ProgressHUD::showSuccess(reply.message);
    // The reply whose id was sent, in the post whose id it belongs to, wherever they are now.
    const auto at = sectionOf(postId, section);
    if (!at)
        return;
    QVariantMap owner = m_host.postAt(*at).value_or(QVariantMap());
    const QString key = ReplyRecord::postRepliesKey(m_config.replyList);
    QVariantList replies = HXJModel::toArrayWithJsonValue(owner.value(key)).value_or(QVariantList());
    // The first reply with the sent id is removed and the loop is left at once, since the removal
    // shifts the indexes after it. An empty id matches nothing; otherwise it could remove a reply
    // that merely has no "topicid".
    for (qsizetype i = 0; i < replies.size(); ++i) {
        if (!topicId.isEmpty() && feedActionsText(replies.at(i).toMap(), "topicid") == topicId) {
            replies.removeAt(i);
            owner.insert(key, replies);
            m_host.replacePost(*at, owner);
            m_host.reloadTable();
            return;
        }
    }
}

// --- share, pictures, video, voice

void HappyTimeFeedActions::share(const platform::IndexPath &path)
{
    // The post is read once here; the sheet later uses the picture address taken from it, even if
    // the list changes during the download.
    const auto owner = post(path);
    // One sheet at a time: a tap while the picture loads is not a second share.
    if (!owner || m_sharePictureLoading)
        return;
    // Without a configured reader the first picture is used; value(0) gives an empty string when
    // the post has none.
    const QString pictureUrl = m_config.sharePictureUrl ? m_config.sharePictureUrl(*owner)
                                                        : HappyMomentRecord::pictureUrls(*owner).value(0);
    const QPointer<HappyTimeFeedActions> self(this);
    // Shared by the direct and the downloaded case. It checks the object and the screen again,
    // because either may be gone when a download ends.
    const auto present = [self, pictureUrl](const QImage &picture) {
        if (!self || !self->m_screen)
            return;
        const platform::ShareContent content = AppShareSheet::content(self->m_config.shareColumn, picture, pictureUrl);
        AppShareSheet::present(self->m_screen, AppShareSheet::items(self->m_config.shareColumn, content), content,
                               AppShareSheet::kAuthOptions);
    };
    // With no picture to wait for, the sheet opens at once and the loading flag is not touched.
    if (pictureUrl.isEmpty()) {
        present(QImage());
        return;
    }
    // Not a blocking download: the sheet shows when the picture is in, or without it.
    m_sharePictureLoading = true;
    platform::ImageLoader::shared().load(QUrl(pictureUrl), this, [self, present](const platform::Image &image, const QUrl &) {
        if (!self)
            return;
        // Cleared whether or not a picture came, because a flag left set would block every later
        // share.
        self->m_sharePictureLoading = false;
        present(image.isNull() ? QImage() : image.uprightBitmap());
    });
}

void HappyTimeFeedActions::pictureTapped(const platform::IndexPath &path, int k)
{
    // k counts from 1: picture 1 opens attachment 0. A k of 0 becomes -1, which openAttachment
    // ignores.
    if (const auto owner = post(path))
        openAttachment(*owner, k - 1);
}

void HappyTimeFeedActions::playMarkTapped(const platform::IndexPath &path)
{
    const auto owner = post(path);
    if (!owner)
        return;
    // This setting decides which key the play mark follows: "videourl" when it is on, the first
    // attachment when it is off.
    if (m_config.playMarkOpensVideoUrl) {
        openVideoUrl(*owner);
        return;
    }
    const QStringList attachments = HappyMomentRecord::attachmentUrls(*owner);
    if (attachments.isEmpty())
        return;
    if (attachments.first().contains(QLatin1String(".mp4"))) {
        openAttachment(*owner, 0);
        return;
    }
    // Only the first attachment is shown here, while openAttachment lets the user page through all
    // of them.
    auto *browser = new platform::PhotoBrowser({QUrl(attachments.first())}, 0);
    browser->show();
}

// A post without a "videourl" opens nothing.
void HappyTimeFeedActions::openVideoUrl(const QVariantMap &owner)
{
    const QString url = feedActionsText(owner, "videourl");
    if (url.isEmpty())
        return;
    // An address without ".mp4" is treated as a picture and goes to the browser instead of the
    // player.
    if (url.contains(QLatin1String(".mp4"))) {
        playVideo(owner, url);
        return;
    }
    auto *browser = new platform::PhotoBrowser({QUrl(url)}, 0);
    browser->show();
}

void HappyTimeFeedActions::playVideo(const QVariantMap &owner, const QString &url)
{
    if (!m_screen || !m_screen->navigationController())
        return;
    // The player opens on top of this screen, so a running voice clip is stopped first to keep it
    // from sounding along with the video.
    stopVoice();
    auto *player = new MoviePlayerViewController;
    player->setVideoUrlString(url);
    player->setTitleString(HappyMomentRecord::title(owner));
    player->setVideoType(0);
    m_screen->navigationController()->pushViewController(player, true);
}

// Opens one attachment by its index from 0; an index outside the list does nothing. Index 0 plays
// as a video when its address holds ".mp4". Otherwise the browser gets all addresses and starts at
// the index, so index 2 of three starts at the last.
void HappyTimeFeedActions::openAttachment(const QVariantMap &owner, int index)
{
    const QStringList attachments = HappyMomentRecord::attachmentUrls(owner);
    if (index < 0 || index >= attachments.size())
        return;
    if (index == 0 && attachments.first().contains(QLatin1String(".mp4"))) {
        playVideo(owner, attachments.first());
        return;
    }
    QList<QUrl> urls;
    for (const QString &url : attachments)
        urls.append(QUrl(url));
    auto *browser = new platform::PhotoBrowser(urls, index);
    browser->show();
}

void HappyTimeFeedActions::voiceTapped(const platform::IndexPath &path, CustomVoiceView *view)
{
    const auto clip = reply(path);
    if (!clip || !view)
        return;
    const QString url = ReplyRecord::voiceUrl(*clip, m_config.replyList);
    if (url.isEmpty())
        return;
    // The player and the cache are made together at the first voice tap, so testing the player
    // covers both. Later taps use the same player, and both are deleted with this object.
    if (!m_audioPlayer) {
        m_audioPlayer = new AudioPlayer(this);
        m_audioPlayer->setImageType(2);
        m_voiceCache = new VoiceCache(this);
    }
    m_voiceCache->playClip(url, m_audioPlayer, view);
}

// Does nothing before the first voice tap, when there is no player yet.
void HappyTimeFeedActions::stopVoice()
{
    if (m_audioPlayer)
        m_audioPlayer->stop();
}
