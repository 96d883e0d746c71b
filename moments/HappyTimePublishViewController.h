#pragma once

// "快乐瞬间": records one short video with the camera, converts it to MPEG-4 in Documents,
// and publishes it with a text as a moment of the current class: the upload handler stores
// the file, then HappyMomentsPublishRequest names it. Opened by my moments' publish sheet;
// on success it posts MomentNotifications::HappyTimePublishSuccess and pops 1 s later.
//
// The upload and the publish request are not cancelled when the screen closes; they reach
// the screen only while it exists, and a publish that succeeds later still tells the feeds.

#include "core/UniversalViewController.h"
#include "moments/MomentPublishForm.h"
#include "platform/ui/GridViewDelegate.h"

#include <QImage>
#include <QPointer>
#include <QString>

namespace platform {
class CameraPicker;
class GridView;
class TextView;
} // namespace platform

class HappyTimePublishViewController : public UniversalViewController, public platform::GridViewDelegate {
    Q_OBJECT
public:
    static constexpr int kPlaceholderTag = MomentPublishForm::kPlaceholderTag;
    static constexpr int kCellImageTag = MomentPublishForm::kCellImageTag;
    static constexpr int kMaxTextLength = MomentPublishForm::kMaxTextLength;
    static constexpr int kRequestTypeUpload = 5;
    static const QString kCameraRefusedText;   // the camera access alert
    static const QString kTooLongText;         // "亲，字数已超过500汉字限制了哦!"
    static const QString kNoVideoText;         // "请您添加视频或图片"
    static const QString kConversionErrorText; // "视频转换错误,请重新录制!"

    explicit HappyTimePublishViewController(QObject *parent = nullptr);
    ~HappyTimePublishViewController() override;

    // "发布".
    void submitDataToServer();
    // "录制视频" of the cell's sheet.
    void takeVideo();
    // The camera permission test: "not determined" asks and passes.
    static bool canCamera();

    platform::TextView *noticeContent = nullptr;
    platform::GridView *imageGridView = nullptr;
    // The converted recording; empty while there is none.
    QString mp4Path;
    QString videoIdString;
    double maxVideoTime = 15.0;
    int requestType = 0;

    // Whether a conversion is still writing mp4Path.
    bool isConverting() const { return m_converting; }
    // What the grid cell shows of the recording (null while there is none).
    QImage firstFrame() const { return m_firstFrame; }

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

private:
    void recordingPicked(const QString &recording);
    void convertFinish(const QString &path, bool ok, const QString &errorText);
    void uploadVideoData();
    void sendMessageData();

    QPointer<platform::CameraPicker> m_camera;
    bool m_converting = false;
    QImage m_firstFrame;
};
