#pragma once

// The reply thread of one post (a teacher comment, an album post or a moment post): the
// post's replies with their voice clips, and the composer bar that sends a text or voice
// reply. The opening screen sets the properties and pushes it; after at least one reply,
// going back posts the type's notification with the post's latest reply list.
//
//   auto *thread = new ReplyViewController;
//   thread->messageId = post.value("id").toString();
//   thread->replyType = ReplyViewController::ReplyTypeTeacherComment;
//   thread->replyIndexPath = path;
//   navigationController()->pushViewController(thread, true);

#include "core/UniversalViewController.h"
#include "media/composer/QVDismissiveTextView.h"
#include "media/composer/QVMessageInputView.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

class AudioPlayer;
class QVComposerLayout;
class VoiceCache;
class VoiceNoteRecorder;

namespace platform {
class Button;
class TableView;
} // namespace platform

class ReplyViewController : public UniversalViewController,
                            public QVDismissiveTextViewDelegate,
                            public QVMessageInputViewTextDelegate,
                            public platform::TableViewDataSource,
                            public platform::TableViewDelegate {
    Q_OBJECT
public:
    enum ReplyType {
        ReplyTypeHomePage = 0,
        ReplyTypeTeacherComment = 1,
        ReplyTypeBabyPhoto = 2,
        ReplyTypeMyBabyPhoto = 3,
        ReplyTypeHappyTime = 4,
        ReplyTypeMyHappyTime = 5,
    };

    static const QString kHomePageRefreshed;  // "Notification_For_HomePageData_Refreshed"
    static const QString kNetworkFailed;      // "网络请求失败，请您重试"

    explicit ReplyViewController(QObject *parent = nullptr);
    ~ReplyViewController() override;

    // --- set by the opening screen before the push
    QString messageId;
    int replyType = ReplyTypeHomePage;
    bool isComment = false;
    platform::IndexPath replyIndexPath{0, 0};
    QString followid;
    QString parenttype;

    // The notification a thread of that type posts when left after a reply.
    static QString notificationName(int replyType);

    QVariantMap replyDict() const { return m_replyDict; }
    QVariantList replyArray() const { return m_replyArray; }
    bool isReplyed() const { return m_isReplyed; }
    QString fileIdString() const { return m_fileIdString; }
    QString soapActionString() const { return m_soapActionString; }
    QString publishActionString() const { return m_publishActionString; }
    platform::TableView *replyTable() const { return m_replyTable; }
    QVMessageInputView *inputToolBarView() const { return m_inputToolBarView; }
    platform::Button *clearButton() const { return m_clearButton; }
    VoiceNoteRecorder *voiceNoteRecorder() const { return m_voice; }
    AudioPlayer *audioPlayer() const { return m_audioPlayer; }

    void popController();
    void getDataFromServer();
    void reloadTableView();
    void scrollToBottomAnimated(bool animated);
    void replyVoiceImageTap(const platform::IndexPath &path);

    void sendPressed();
    // Sends the typed text and any waiting clip; false when nothing went out.
    bool sendMessageData();
    void finishSend();
    void startSendVoice();
    void uploadVoiceData();
    void keyboardButtonAction();
    void keyboardButtonHide();
    void inputToolBarViewHide();
    void recordBackWillShowHide();

    // QVDismissiveTextViewDelegate
    void keyboardDidScrollToPoint(const QPointF &point) override;
    void keyboardWillBeDismissed() override;
    void keyboardWillSnapBackToPoint(const QPointF &point) override;
    // QVMessageInputViewTextDelegate
    void textViewDidBeginEditing(platform::TextView *textView) override;
    void textViewDidEndEditing(platform::TextView *textView) override;
    void textViewDidChange(platform::TextView *textView) override;
    // Table
    int numberOfRows(platform::TableView &table, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView &table, const platform::IndexPath &path) override;
    std::optional<qreal> heightForRow(platform::TableView &table, const platform::IndexPath &path) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void setUpOperations();
    void setUpComposer();
    using Handler = std::function<void(ReplyViewController &, platform::HttpRequest &)>;
    // `failed` defaults to requestFailed().
    void start(const platform::HttpRequestPtr &request, const Handler &finished, const Handler &failed = {});
    void loadFinished(platform::HttpRequest &request, quint64 serial);
    void loadFailed(platform::HttpRequest &request, quint64 serial);
    void sendFinished(platform::HttpRequest &request);
    void uploadFinished(platform::HttpRequest &request);
    void requestFailed(platform::HttpRequest &request);
    void giveBackText();
    QString classValue() const;

    QString m_soapActionString;
    QString m_setDataUrlString;
    QString m_publishActionString;
    QString m_publishSetDataUrlString;
    QVariantMap m_replyDict;
    QVariantList m_replyArray;
    bool m_isReplyed = false;
    QString m_fileIdString;
    // The text of a send under way, given back to the composer when the send fails.
    QString m_sentText;
    // Loads may overlap: each carries a number, and one older than the shown one is dropped.
    quint64 m_loadSerial = 0;
    quint64 m_shownSerial = 0;

    QPointer<platform::TableView> m_replyTable;
    QPointer<QVMessageInputView> m_inputToolBarView;
    QPointer<platform::Button> m_clearButton;
    VoiceNoteRecorder *m_voice = nullptr;
    AudioPlayer *m_audioPlayer = nullptr;
    VoiceCache *m_voiceCache = nullptr;
    QVComposerLayout *m_composer = nullptr;
};
