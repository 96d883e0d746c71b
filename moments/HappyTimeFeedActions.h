#pragma once

// What a moment or album list does when its rows are touched: praise and take back a
// praise, comment on a post or answer a reply in the reply thread, delete an own reply,
// share a post, open its pictures or its video, and play a voice reply. The list screen
// owns one, hands it the touched row and tells it how to reach its list (Host); the
// actions change posts only through the host, by post id, so a list reloaded meanwhile is
// never changed at the wrong place.
//
//   m_actions = new HappyTimeFeedActions(this, host);   // the class feed's praise type and thread
//   ... praise button: m_actions->praise(button->indexPath());

#include "comments/AppShareSheet.h"
#include "comments/reply/ReplyRecord.h"
#include "platform/ui/IndexPath.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

class AudioPlayer;
class CustomVoiceView;
class VoiceCache;

namespace platform {
class ViewController;
}

class HappyTimeFeedActions : public QObject {
    Q_OBJECT
public:
    // What differs between the lists: their praise type, their reply thread and where
    // their posts keep replies and clips. The defaults are the class moments feed's.
    struct Config {
        QString praiseType = QStringLiteral("002");
        int replyType = 4;
        ReplyRecord::ReplyList replyList = ReplyRecord::ReplyList::Moments;
        AppShareSheet::Column shareColumn = AppShareSheet::Column::ClassMomentsPost;
        // Where a post keeps the user's praise and the praise count, and which mark means
        // "praised": the lists disagree. Any other mark counts as not praised.
        QString isClickKey = QStringLiteral("isclick");
        QString clickCountKey = QStringLiteral("clickcount");
        QString praisedMark = QStringLiteral("1");
        QString notPraisedMark = QStringLiteral("0");
        // The share picture of a post; the first of "pics" when not set.
        std::function<QString(const QVariantMap &post)> sharePictureUrl;
        // The play mark opens the post's "videourl" (my moments) instead of its first
        // attachment.
        bool playMarkOpensVideoUrl = false;
    };

    static const QString kPraisingText;
    static const QString kPraisedText;
    static const QString kPraiseTakenBackText;
    static const QString kPraiseFailedText;
    static const QString kDeleteReplyTitle;
    static const QString kNetworkFailedText;
    static constexpr int kDeleteSheetTag = 10001;

    // How the actions reach the screen's list.
    struct Host {
        std::function<std::optional<QVariantMap>(int section)> postAt;
        std::function<void(int section, const QVariantMap &post)> replacePost;
        std::function<void()> reloadTable;
        // After a reply deletion that got no answer: reload and end the pull's refreshing.
        std::function<void()> reloadAndEndRefreshing;
        // The reply thread opened from `path` for the post `postId`.
        std::function<void(const platform::IndexPath &path, const QString &postId)> replyThreadOpened;
    };

    // The class feed's actions.
    HappyTimeFeedActions(platform::ViewController *screen, Host host);
    HappyTimeFeedActions(platform::ViewController *screen, Host host, Config config);
    ~HappyTimeFeedActions() override;

    // --- praise (the action row's praise button)
    void praise(const platform::IndexPath &path);
    // The direction of the last praise sent: true after a praise, false after taking one back.
    bool isUserClick() const { return m_isUserClick; }

    // --- replies
    // The action row's comment button: a new comment on the post.
    void comment(const platform::IndexPath &path);
    // A reply row (row 1 is the first reply): an own reply asks to be deleted, another's
    // opens the thread to answer it.
    void replyRowTapped(const platform::IndexPath &path);
    platform::IndexPath deleteIndexPath() const { return m_deleteIndexPath; }
    // Deletes the reply `topicId` of the post `postId`.
    void deleteReply(const QString &postId, const QString &topicId, const QString &parentType);

    // --- share, pictures, video, voice
    void share(const platform::IndexPath &path);
    // Picture k (1 to 6) of the post row.
    void pictureTapped(const platform::IndexPath &path, int k);
    void playMarkTapped(const platform::IndexPath &path);
    void voiceTapped(const platform::IndexPath &path, CustomVoiceView *view);
    // Ends the clip that plays (the screen goes away).
    void stopVoice();
    AudioPlayer *audioPlayer() const { return m_audioPlayer; }

private:
    std::optional<QVariantMap> post(const platform::IndexPath &path) const;
    std::optional<QVariantMap> reply(const platform::IndexPath &path) const;
    std::optional<int> sectionOf(const QString &postId, int hint) const;
    void openReplyThread(const platform::IndexPath &path, const QVariantMap &post, const QVariantMap *answered);
    void praiseEnded(const QString &postId, int section, const QVariantMap &before, bool accepted, bool praised,
                     const QString &message);
    void deleteEnded(const QString &postId, const QString &topicId, int section, const QByteArray &body,
                     bool transportFailed);
    void openAttachment(const QVariantMap &post, int index);
    void openVideoUrl(const QVariantMap &post);
    void playVideo(const QVariantMap &post, const QString &url);

    QPointer<platform::ViewController> m_screen;
    Host m_host;
    Config m_config;
    bool m_isUserClick = false;
    bool m_sharePictureLoading = false;
    platform::IndexPath m_deleteIndexPath{0, 0};
    AudioPlayer *m_audioPlayer = nullptr;
    VoiceCache *m_voiceCache = nullptr;
};
