#pragma once

// A teacher's comment on chosen children of the current class: a text, up to six photos
// (each uploaded as soon as it is picked) and one voice clip (uploaded when publishing),
// then "publishTheComments". All calls go one at a time through the screen's own queue;
// each request carries its own kind, and its answer is read by that kind. On success the
// comments list hears "Notification_For_TeacherComment_SendMessage_Success" and the
// screen pops a second later.
//
//   auto *publish = new PublishTeacherCommentViewController;
//   publish->setIsFromHomePage(false);
//   BwkUIKit::pushViewController(this, publish);

#include "core/UniversalViewController.h"
#include "media/voice/CustomVoiceView.h"
#include "platform/net/HttpBatchQueue.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridView.h"
#include "platform/ui/GridViewDelegate.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextView.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariantList>

class VoiceNoteRecorder;
struct SoapResultReply;

namespace platform {
class CameraPicker;
class HttpRequest;
}

class PublishTeacherCommentViewController : public UniversalViewController, private platform::GridViewDelegate {
    Q_OBJECT
public:
    static const QString kTitle;           // "教师点评"
    static const QString kPublishTitle;    // "发布"
    static const QString kNoChildText;     // "请您选择要点评的孩子"
    static const QString kNothingText;     // "请您添加文字内容、图片或者语音信息"
    static const QString kTooLongText;     // "亲，字数已超过500汉字限制了哦!"
    static const QString kNetworkErrorText;
    static const QString kSendingText;
    static const QString kPhotoUploadingText;
    static const QString kVoiceUploadingText;
    static const QString kPlaceholder;     // "输入评语..."
    static const QString kSentNotification;
    static const QString kHomePageNotification;
    static constexpr int kMaxPhotos = 6;
    static constexpr int kMaxLength = 500;
    static constexpr int kPlaceholderTag = 100;
    static constexpr int kPhotoImageTag = 40001;

    // What a request of the screen is for; its user info carries it as "kind".
    enum class RequestKind { Publish = 0, Photo = 2, Children = 3, Voice = 4 };

    explicit PublishTeacherCommentViewController(QObject *parent = nullptr);
    ~PublishTeacherCommentViewController() override;

    bool isFromHomePage() const { return m_isFromHomePage; }
    void setIsFromHomePage(bool value) { m_isFromHomePage = value; }

    // The photo grid's height for a number of photos: one row below 4, two from 4.
    static qreal photoGridHeight(int photos) { return photos < 4 ? 70 : 140; }

    // --- state
    const QVariantList &childArray() const { return m_childArray; }
    bool isChildMarked(int index) const;
    // The children confirmed in the panel: what "student" sends and the label shows.
    QStringList confirmedChildIds() const { return m_confirmedIds; }
    const QList<platform::Image> &imageGridArray() const { return m_imageGridArray; }
    // The ids sent as "file": the photos' in grid order, then the clip's.
    QStringList imageStringArray() const;
    qint64 publishTime() const { return m_publishTime; }
    bool hasClip() const { return !m_mp3PathString.isEmpty(); }

    // --- views
    platform::ScrollView *scrollView() const { return m_scroll; }
    platform::Button *selectChildButton() const { return m_selectChildButton; }
    platform::TextView *childsLabel() const { return m_childsLabel; }
    platform::TextView *noticeContent() const { return m_noticeContent; }
    platform::GridView *imageGridView() const { return m_imageGridView; }
    CustomVoiceView *voiceView() const { return m_voiceView; }
    platform::Button *voiceButton() const { return m_voiceButton; }
    platform::View *childBackView() const { return m_childBackView; }
    platform::GridView *childGridView() const { return m_childGridView; }
    platform::Button *selectAllButton() const { return m_selectAllButton; }
    platform::Button *confirmButton() const { return m_confirmButton; }
    VoiceNoteRecorder *recorder() const { return m_recorder; }
    platform::HttpBatchQueue *networkQueue() const { return m_networkQueue; }

    // --- actions
    void getDataFromServer();
    void selectChildButtonAction();
    void selectAllButtonAction();
    void confirmButtonAction();
    void submitDataToServer();
    void addPhotoPressed();
    void photoSourceChosen(int buttonIndex);
    bool canCamera();
    // Uploads the photos picked last, one after another.
    void uploadImage();
    void reloadImageGridView();
    void handleVoiceSingleTap();

protected:
    void viewDidLoad() override;

private:
    int numberOfColumns(platform::GridView &grid) override;
    int numberOfCells(platform::GridView &grid) override;
    qreal widthForColumn(platform::GridView &grid, int column) override;
    qreal heightForRow(platform::GridView &grid, int row) override;
    platform::CollectionViewCell *cellFor(platform::GridView &grid, int row, int column) override;
    void didSelect(platform::GridView &grid, int row, int column) override;

    void buildViews();
    void buildChildPanel();
    void slideChildPanel(bool up);
    void queue(const platform::HttpRequestPtr &request, RequestKind kind, const QVariantMap &info = {});
    void requestStarted(platform::HttpRequest &request);
    void requestFinished(platform::HttpRequest &request);
    void requestFailed(platform::HttpRequest &request);
    // An upload's end, finished or failed alike: FileUploadForm::fileId decides.
    void photoUploadAnswered(platform::HttpRequest &request);
    void clipUploadAnswered(platform::HttpRequest &request);
    void photoUploadEnded();
    void uploadVoiceData();
    void sendMessageData();
    void publishAnswered(const SoapResultReply &reply);
    void clipRecorded();
    void clipLost();
    void setPlaying(bool playing);

    bool m_isFromHomePage = false;
    QVariantList m_childArray;
    QList<bool> m_marks;
    QStringList m_confirmedIds;
    QList<platform::Image> m_imageGridArray;
    QList<platform::Image> m_uploadImageArray;
    // The batches on their way, by number; a photo request names its batch and index.
    QHash<int, QList<platform::Image>> m_batches;
    int m_lastBatch = 0;
    QStringList m_photoIds;
    QString m_clipId;
    int m_photosInFlight = 0;
    // A photo of the uploads in flight was not stored: told once the last of them ends, so
    // that the next upload's progress does not cover the word at once.
    bool m_photoRefused = false;
    qint64 m_recorderTime = 0;
    qint64 m_publishTime = 0;
    QString m_mp3PathString;
    bool m_playing = false;

    QPointer<platform::ScrollView> m_scroll;
    QPointer<platform::Button> m_selectChildButton;
    QPointer<platform::TextView> m_childsLabel;
    QPointer<platform::TextView> m_noticeContent;
    QPointer<platform::GridView> m_imageGridView;
    QPointer<CustomVoiceView> m_voiceView;
    QPointer<platform::Button> m_voiceButton;
    QPointer<platform::View> m_childBackView;
    QPointer<platform::GridView> m_childGridView;
    QPointer<platform::Button> m_selectAllButton;
    QPointer<platform::Button> m_confirmButton;
    VoiceNoteRecorder *m_recorder = nullptr;
    platform::HttpBatchQueue *m_networkQueue = nullptr;
    QPointer<platform::CameraPicker> m_camera;
};
