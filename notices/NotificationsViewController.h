#pragma once

// The class notices of the current class (teacher) or child (parent), shown like a chat:
// one section per day, the oldest loaded day on top and the newest notice as the last row;
// a pull at the top loads the next older page above. A tap on a voice notice plays it and
// marks it heard (the heard set is kept per login identity in the caches folder); a tap on
// a picture opens it full screen; a teacher's long press on an own notice offers "删除"
// (and "复制" for a text).
//
// Page fetching and deleting act on what was asked: a page that lands after a class switch
// or after leaving is dropped, and a delete removes the notice whose id it sent, wherever
// that row is by then.
//
// A teacher composes notices in the bar at the bottom: a text, a voice note held down on
// the record button, or photos from the camera or the album; each goes to the current
// class (and its parents by SMS) and the newest page is fetched again afterwards.

#include "core/UniversalViewController.h"
#include "media/composer/QVDismissiveTextView.h"
#include "media/composer/QVMessageInputView.h"
#include "media/voice/RecordAudioDelegate.h"
#include "widgets/NoticeShareChooser.h"
#include "notices/QXEveryDayRecord.h"
#include "platform/ui/Button.h"
#include "platform/ui/CameraPicker.h"
#include "platform/ui/Image.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/TableView.h"
#include "platform/ui/RefreshHeader.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <memory>
#include <optional>

class ChatViewCell;
class GetNotificationsRequest;
class NoticePublisher;
class QVComposerLayout;
class VoiceNoteRecorder;
class NoticeWindow;
class QXMessagePopView;
class RecordAudio;
struct SoapResultReply;
class VoiceCache;

namespace platform {
class GestureRecognizer;
class HttpRequest;
class ImageView;
class RefreshHeader;
class TableView;
class View;
}

class NotificationsViewController : public UniversalViewController,
                                    public platform::TableViewDataSource,
                                    public platform::TableViewDelegate,
                                    public RecordAudioDelegate,
                                    public QVMessageInputViewTextDelegate,
                                    public QVDismissiveTextViewDelegate {
    Q_OBJECT
public:
    enum RefreshStatus { RefreshFirstPage = 0, RefreshOlderPage = 1 };

    static const QString kTitle;
    static const QString kNoMoreText;
    static const QString kFetchFailedText;
    static const QString kFetchingText;
    static const QString kDeletingText;
    static const QString kDeleteFailedText;
    static const QString kDeleteTitle;
    static const QString kCopyTitle;
    static const QString kCellIdentifier;
    static const QString kNoCameraText;
    static const QString kNoLibraryText;
    static const QString kCameraRefusedText;
    static const QString kShareFailedText;
    static constexpr int kPageSize = 8;
    static constexpr int kMaxPhotos = 6;
    static constexpr qreal kHeaderHeight = 30;

    explicit NotificationsViewController(QObject *parent = nullptr);
    ~NotificationsViewController() override;

    // The row of a notice: its kind and whether it names receivers decide (0 for a kind
    // the list does not show).
    static qreal heightForNotice(const QXNewsInfo &notice);
    // Where the heard-voice set of a login identity is kept.
    static QString noticeVoiceFilePath(const QString &userId);

    // --- state
    const QList<QXEveryDayRecord> &listArray() const { return m_listArray; }
    int pageNumber() const { return m_pageNumber; }
    int refreshStatus() const { return m_refreshStatus; }
    const QStringList &noticeVoiceIsReadArr() const { return m_noticeVoiceIsReadArr; }
    platform::IndexPath lastIndexPath() const { return m_lastIndexPath; }
    platform::IndexPath deleteIndexPath() const { return m_deleteIndexPath; }
    bool isFetching() const { return !m_pendingPage.expired(); }
    platform::TableView *tableSection() const { return m_tableSection; }
    platform::RefreshHeader *refreshHeader() const { return m_header; }
    RecordAudio *recordAudio() const { return m_recordAudio; }
    // The parent's picture for an empty first page, while it is shown.
    platform::ImageView *emptyStateView() const { return m_emptyView; }
    // The menu window's content while a menu is open (one for all notice screens).
    static QXMessagePopView *openMenu();
    ChatViewCell *cellAt(const platform::IndexPath &path) const;

    // --- fetching and showing
    void getDataFromServer();
    void classesSwitch();
    void babiesSwitch();
    void scrollToBottomAnimated(bool animated);

    // --- a teacher's composer and publishing
    // The composer bar (teachers only; null for parents and guests).
    QVMessageInputView *inputToolBarView() const { return m_inputToolBarView; }
    VoiceNoteRecorder *voiceNoteRecorder() const { return m_voice; }
    NoticePublisher *publisher() const { return m_publisher; }
    // The composer's text as typed.
    QString composerText() const;
    // Replaces the composer's text; the bar follows its height.
    void setComposerText(const QString &text);
    // Whether the voice panel is up (the keyboard button on the bar).
    bool isInVoiceMode() const;
    void startSendVoice();
    void keyboardButtonAction();
    // The send button: sends the trimmed text as a notice.
    void sendPressed();
    // The plus button: the photo source sheet ("拍照", "从相册选择").
    void sendImagePressed();
    void photoSourceChosen(int buttonIndex);
    bool canCamera();
    // After a text send: the composer is emptied (a refused text stays) and the list shown again.
    void finishSend(bool keepText);

    // --- sharing a notice to classes (no control opens the panel)
    NoticeShareChooser *childSelectView() const { return m_childSelectView; }
    QString classString() const { return m_classString; }
    // The notice the share is about: the one whose menu opened last.
    QString shareInfoId() const { return m_shareInfoId; }
    void initChildSelectView();
    void selectChildButtonAction();
    void postShareContentDataToService();
    void shareContentRequstFinished(const SoapResultReply &result);

    // --- heard voice clips
    void loadNoticeVoiceData();
    void saveNoticeVoiceData();
    void noticeVoiceIsReadArrAddObject(const QString &infoId);

    // --- actions (the gesture's view carries the row)
    void handelVoiceSingleTap(platform::GestureRecognizer *tap);
    void handelImageSingleTap(platform::GestureRecognizer *tap);
    void handelNoticeTextLongPressed(platform::GestureRecognizer *press);
    void handelNoticeImageLongPressed(platform::GestureRecognizer *press);
    void handelNoticeVoiceLongPressed(platform::GestureRecognizer *press);
    void showNoticeWindow(platform::View *view);
    void dismissNoticeWindow();
    void deleteNoticeMessageWithids(const QString &infoId, const QString &deleteType);
    void deleteNoticeDataFromeArr(const QString &infoId);
    void copyStrFormNoticeLabWithString(const QString &text);

    // QVMessageInputViewTextDelegate and QVDismissiveTextViewDelegate
    void textViewDidBeginEditing(platform::TextView *textView) override;
    void textViewDidEndEditing(platform::TextView *textView) override;
    void textViewDidChange(platform::TextView *textView) override;
    void keyboardDidScrollToPoint(const QPointF &point) override;
    void keyboardWillBeDismissed() override;
    void keyboardWillSnapBackToPoint(const QPointF &point) override;

    // RecordAudioDelegate
    void RecordStatus(int status) override;
    void recordVolumn(double level) override;

    // Table data source and delegate.
    int numberOfSections(platform::TableView &table) override;
    int numberOfRows(platform::TableView &table, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView &table, const platform::IndexPath &path) override;
    std::optional<qreal> heightForRow(platform::TableView &table, const platform::IndexPath &path) override;
    std::optional<qreal> heightForHeader(platform::TableView &table, int section) override;
    platform::View *viewForHeader(platform::TableView &table, int section) override;
    void didSelectRow(platform::TableView &table, const platform::IndexPath &path) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    struct Fetch {
        int page;
        int refresh;
    };
    void fetchFinished(const Fetch &fetch, const QList<QXEveryDayRecord> &records);
    void fetchFailed(const Fetch &fetch, const QString &message);
    void fetchCancelled(const Fetch &fetch);
    void refreshInterface(const Fetch &fetch);
    void switchCurrentEntry();
    void cancelPendingPage();
    void showEmptyState();
    void removeEmptyState();
    void configureCell(ChatViewCell *cell, const QXNewsInfo &notice, const platform::IndexPath &path);
    void attachGestures(ChatViewCell *cell);
    void prefetchVoice(const QString &url);
    void startClip(const QString &infoId, const QString &url, bool forRecord);
    std::optional<QXNewsInfo> noticeAt(const platform::IndexPath &path) const;
    std::optional<platform::IndexPath> pathOfNotice(const QString &infoId) const;
    static std::optional<platform::IndexPath> pathOfGesture(platform::GestureRecognizer *gesture);
    void longPressed(platform::GestureRecognizer *press, const QStringList &titles);
    void returnPlayingCellToIdle();
    void setupComposer();
    void uploadVoiceData();
    void uploadImages(const QList<platform::Image> &photos);
    void reloadFirstPage();
    void moveChildSelectView(qreal y);

    QList<QXEveryDayRecord> m_listArray;
    int m_pageNumber = 0;
    int m_refreshStatus = RefreshFirstPage;
    QStringList m_noticeVoiceIsReadArr;
    platform::IndexPath m_lastIndexPath{10000, 10000};
    // The notice of the clip that plays; its cell goes back to idle when the clip ends.
    QString m_playingInfoId;
    platform::IndexPath m_deleteIndexPath{0, 0};
    RecordAudio *m_recordAudio = nullptr;
    VoiceCache *m_voiceCache = nullptr;
    // Clips on their way into the cache; a tap on one of them waits for it rather than
    // fetching the same file a second time.
    QSet<QString> m_prefetching;
    struct WaitingClip {
        QString infoId;
        QString url;
        bool forRecord = false;
    };
    std::optional<WaitingClip> m_waitingClip;
    QPointer<platform::TableView> m_tableSection;
    QPointer<platform::RefreshHeader> m_header;
    QPointer<platform::ImageView> m_emptyView;
    std::weak_ptr<GetNotificationsRequest> m_pendingPage;

    QPointer<QVMessageInputView> m_inputToolBarView;
    QPointer<platform::Button> m_clearButton;
    VoiceNoteRecorder *m_voice = nullptr;
    QVComposerLayout *m_composer = nullptr;
    NoticePublisher *m_publisher = nullptr;
    QPointer<platform::CameraPicker> m_camera;
    QPointer<NoticeShareChooser> m_childSelectView;
    QString m_classString;
    QString m_shareInfoId;
};
