#pragma once

// The screen that publishes a text with one to six pictures: the text box, the grid of
// uploaded pictures with its add cell, picking from the camera or the library, and the
// upload of each picked picture at once, one at a time, on the screen's batch queue. What
// "发布" checks and sends is the subclass's (HappyTimePicesPublishViewController,
// BabyPhotoPublishViewController).
//
// A picked picture leaves uploadImageArray as its upload is queued and enters the grid
// only with the id the handler answered, so an upload never runs twice and the grid shows
// only what a publish can name. Requests are not cancelled when the screen closes; they
// reach the screen only while it exists.

#include "core/UniversalViewController.h"
#include "moments/MomentPublishForm.h"
#include "platform/net/HttpBatchQueue.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/GridViewDelegate.h"
#include "platform/ui/Image.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace platform {
class CameraPicker;
class GridView;
class TextView;
} // namespace platform

class PicturePublishViewController : public UniversalViewController, public platform::GridViewDelegate {
    Q_OBJECT
public:
    static constexpr int kMaxPictures = 6;
    static constexpr int kRequestTypeUpload = 2;
    static constexpr int kPlaceholderTag = MomentPublishForm::kPlaceholderTag;
    static constexpr int kCellImageTag = MomentPublishForm::kCellImageTag;
    static constexpr int kMaxTextLength = MomentPublishForm::kMaxTextLength;
    static const QString kTooLongText;       // "亲，字数已超过500汉字限制了哦!"
    static const QString kNoPictureText;     // "请您添加图片"
    static const QString kNoCameraText;      // "设备不支持拍照功能"
    static const QString kNoLibraryText;     // "设备不允许读取本地相册"
    static const QString kCameraRefusedText; // the camera access alert
    static const QString kUploadingText;     // "正在上传图片..."
    static const QString kNetworkErrorText;  // "网络错误"

    explicit PicturePublishViewController(const QString &title, QObject *parent = nullptr);
    ~PicturePublishViewController() override;

    // "发布".
    virtual void submitDataToServer() = 0;
    // The sheet's buttons: 0 the camera, 1 the library.
    void photoSourceChosen(int buttonIndex);
    // The camera permission test: "not determined" asks and passes.
    static bool canCamera();
    // The grid's height for that many pictures: one row, or two from 4 on.
    static qreal gridHeight(qsizetype pictures);

    platform::TextView *noticeContent = nullptr;
    platform::GridView *imageGridView = nullptr;
    platform::HttpBatchQueue *networkQueue() const { return m_queue; }
    int requestType = 0;
    // The uploaded pictures and their ids, entry k of both together, in upload order.
    QList<platform::Image> imageGridArray;
    QStringList imageStringArray;
    // Picked, not yet queued.
    QList<platform::Image> uploadImageArray;
    qsizetype imageIndex = 0;

    // Grid
    int numberOfColumns(platform::GridView &grid) override;
    int numberOfCells(platform::GridView &grid) override;
    qreal widthForColumn(platform::GridView &grid, int column) override;
    qreal heightForRow(platform::GridView &grid, int row) override;
    platform::CollectionViewCell *cellFor(platform::GridView &grid, int row, int column) override;
    void didSelect(platform::GridView &grid, int row, int column) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Adds a request of the subclass's own to the batch queue, behind any uploads.
    void enqueue(const platform::HttpRequestPtr &request);
    // After a publish: the feeds are told by the caller, the screen pops a second later.
    void popAfterPublish();

private:
    void setUpQueue();
    void uploadImage();
    void picturesPicked(const QList<platform::Image> &pictures);
    void dataRequestStart(platform::HttpRequest &request);
    void dataRequestFinished(platform::HttpRequest &request);
    void dataRequestFailed(platform::HttpRequest &request);
    void allRequestFinished();

    QString m_title;
    QPointer<platform::HttpBatchQueue> m_queue;
    // Each queued upload with its picture and its place in the batch.
    QHash<const platform::HttpRequest *, QPair<qsizetype, platform::Image>> m_uploads;
    // A picture of the batch was not stored: told when the batch ends, so that the next
    // picture's progress does not cover the word at once.
    bool m_uploadRefused = false;
    QPointer<platform::CameraPicker> m_camera;
};
