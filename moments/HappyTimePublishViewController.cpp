/*
 * Takes one recording from the camera to a published moment in steps that lead to one another: the
 * camera's result goes to conversion, and submitting uploads the converted file, whose returned id
 * is then sent with the text. mp4Path, m_converting and m_firstFrame carry the recording between
 * these steps. A path that is set while m_converting is true names a file still being written. The
 * grid's single cell draws from the path and the frame, so the grid is reloaded once a conversion
 * has ended. The upload and publish callbacks reach the screen through a guarded pointer.
 */
#include "moments/HappyTimePublishViewController.h"

#include "core/SettingData.h"
#include "core/foundation/StringKit.h"
#include "core/upload/FileUploadForm.h"
#include "moments/HappyMomentsPublishRequest.h"
#include "moments/MomentNotifications.h"
#include "moments/MomentPublishForm.h"
#include "platform/av/MovieExporter.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/NetworkActivityIndicator.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/CameraPicker.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/Color.h"
#include "platform/ui/GridView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TextView.h"
#include "widgets/NSStringEmoji.h"

#include <QDateTime>
#include <QFile>

using platform::ProgressHUD;

const QString HappyTimePublishViewController::kCameraRefusedText =
    QStringLiteral("Brightwick需要访问您的摄像头，请启用照相机-设置/隐私/相机/Brightwick");
const QString HappyTimePublishViewController::kTooLongText = QStringLiteral("亲，字数已超过500汉字限制了哦!");
const QString HappyTimePublishViewController::kNoVideoText = QStringLiteral("请您添加视频或图片");
const QString HappyTimePublishViewController::kConversionErrorText = QStringLiteral("视频转换错误,请重新录制!");

namespace {
const QString kHappyTimePublishCellId = QStringLiteral("HappyTimePublishCell");
constexpr int kHappyTimePublishPlayTag = 40002;
} // namespace

HappyTimePublishViewController::HappyTimePublishViewController(QObject *parent)
    : UniversalViewController(parent)
{
}

HappyTimePublishViewController::~HappyTimePublishViewController()
{
    // A camera still open when the screen goes must not leave the status bar hidden.
    if (m_camera && m_camera->isPresented())
        platform::Application::shared().setStatusBarHidden(false);
}

void HappyTimePublishViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    // layOut is handed the addresses of noticeContent and imageGridView. The handlers below use
    // both without a null check, so they may run only after this step.
    MomentPublishForm::layOut(this, QStringLiteral("快乐瞬间"), [this] { submitDataToServer(); }, this, &noticeContent, &imageGridView);
    mp4Path.clear();
    maxVideoTime = 15.0;
}

void HappyTimePublishViewController::viewWillAppear(bool animated)
{
    UniversalViewController::viewWillAppear(animated);
    if (platform::NavigationController *nav = navigationController())
        nav->setNavigationBarHidden(false, false);
}

int HappyTimePublishViewController::numberOfColumns(platform::GridView &)
{
    return 4;
}

int HappyTimePublishViewController::numberOfCells(platform::GridView &)
{
    // One cell serves as both the add button and the preview, so just the first of the four
    // columns is filled.
    return 1;
}

qreal HappyTimePublishViewController::widthForColumn(platform::GridView &, int)
{
    // The picture starts at 11 and is 60 wide, so it ends at 71, inside the column. The row height
    // of 70 leaves 5 above and 5 below it.
    return 72;
}

qreal HappyTimePublishViewController::heightForRow(platform::GridView &, int)
{
    return 70;
}

platform::CollectionViewCell *HappyTimePublishViewController::cellFor(platform::GridView &grid, int row, int column)
{
    // The 4 has to match numberOfColumns, or indexes of different cells could collide; row 0,
    // column 0 gives index 0.
    platform::CollectionViewCell *cell =
        grid.dequeueReusableCell(kHappyTimePublishCellId, platform::IndexPath{0, row * 4 + column});
    // A reused cell already has its views, which are found again by tag, so they are built once
    // per cell. The play mark is a child of the picture, centred in it (10 + 40 + 10 = 60), and is
    // looked up through the picture below.
    if (!cell->contentView()->viewWithTag(kCellImageTag)) {
        auto *image = new platform::ImageView(QRectF(11, 5, 60, 60));
        image->setBackgroundColor(Qt::transparent);
        image->setClipsToBounds(true);
        image->setTag(kCellImageTag);
        cell->contentView()->addSubview(image);
        auto *play = new platform::ImageView(QRectF(10, 10, 40, 40));
        play->setImage(platform::Image::named(QStringLiteral("video_play.png")));
        play->setTag(kHappyTimePublishPlayTag);
        image->addSubview(play);
    }
    auto *image = static_cast<platform::ImageView *>(cell->contentView()->viewWithTag(kCellImageTag));
    // During a first conversion the path is already set but the frame is still null, so the cell
    // keeps the add picture until convertFinish has run. Mode, picture and play mark are set in
    // both cases because a reused cell keeps its earlier state.
    const bool shows = !mp4Path.isEmpty() && !m_firstFrame.isNull();
    image->setContentMode(shows ? platform::ContentMode::ScaleAspectFill : platform::ContentMode::ScaleToFill);
    image->setImage(shows ? platform::Image(m_firstFrame) : platform::Image::named(QStringLiteral("add.png")));
    image->viewWithTag(kHappyTimePublishPlayTag)->setHidden(!shows);
    return cell;
}

void HappyTimePublishViewController::didSelect(platform::GridView &, int, int)
{
    noticeContent->resignFirstResponder();
    auto *sheet = new platform::ActionSheet(QString(), nullptr, QStringLiteral("取消"), QString(),
                                            {QStringLiteral("录制视频")});
    // The sheet can be answered after the screen is gone, hence the guarded pointer. Cancelling
    // gives another index and does nothing.
    const QPointer<HappyTimePublishViewController> screen(this);
    sheet->setClickHandler([screen](platform::ActionSheet &s, int index) {
        if (screen && index == s.firstOtherButtonIndex())
            screen->takeVideo();
    });
    sheet->showInView(view());
}

bool HappyTimePublishViewController::canCamera()
{
    return MomentPublishForm::canCamera();
}

void HappyTimePublishViewController::takeVideo()
{
    using Picker = platform::ImagePicker;
    // Whether the device can film at all is tested before the permission, so a device without a
    // video camera never gets as far as the access question.
    if (!Picker::availableMediaTypes(Picker::SourceType::Camera).contains(Picker::MediaType::Movie)) {
        ProgressHUD::showError(QStringLiteral("设备不支持摄像!"));
        return;
    }
    if (!canCamera()) {
        auto *alert = new platform::AlertView(QString(), kCameraRefusedText, nullptr, QStringLiteral("我知道了"));
        alert->show();
        return;
    }
    // The camera and its handlers are made once and reused. The settings below are applied at each
    // opening, so a changed maxVideoTime counts from the next recording on.
    if (!m_camera) {
        m_camera = new platform::CameraPicker(this);
        m_camera->setFinishHandler([this](const Picker::Result &result) {
            platform::Application::shared().setStatusBarHidden(false);
            recordingPicked(result.path);
        });
        m_camera->setCancelHandler([] { platform::Application::shared().setStatusBarHidden(false); });
    }
    m_camera->setMediaTypes({Picker::MediaType::Movie});
    m_camera->setVideoMaximumDuration(maxVideoTime);
    m_camera->setAllowsEditing(false);
    // Hidden just while the camera is up; the finish and the cancel handler each show the bar
    // again, so a further way out of the camera would have to do the same.
    platform::Application::shared().setStatusBarHidden(true);
    m_camera->present();
}

void HappyTimePublishViewController::recordingPicked(const QString &recording)
{
    platform::MovieExporter &exporter = platform::MovieExporter::shared();
    if (!exporter.isCompatible(recording)) {
        // An unusable recording also discards the one before it. Emptying mp4Path makes
        // convertFinish ignore a conversion that is still running, since its path no longer
        // matches; m_converting is therefore cleared here, because that late call returns before
        // clearing it.
        if (!mp4Path.isEmpty())
            QFile::remove(mp4Path);
        mp4Path.clear();
        m_firstFrame = QImage();
        m_converting = false;
        imageGridView->reloadData();
        ProgressHUD::showError(kConversionErrorText);
        return;
    }
    // The file is named by the local time to the second: a recording picked at 14:05:09 gets a
    // name ending in 140509.mp4.
    mp4Path = platform::Sandbox::home() + QStringLiteral("/Documents/%1.mp4").arg(
                  QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")));
    m_converting = true;
    // The callback keeps its own copy, because mp4Path may name a later recording by the time this
    // export ends; convertFinish compares the two.
    const QString path = mp4Path;
    exporter.exportAsync(recording, path, this, [this, path](const platform::MovieExportResult &result) {
        convertFinish(path, result.ok, result.errorText);
    });
}

void HappyTimePublishViewController::convertFinish(const QString &path, bool ok, const QString &errorText)
{
    // A later recording took over; its own conversion reports for it.
    if (path != mp4Path)
        return;
    m_converting = false;
    if (!ok) {
        // Removes whatever the failed export wrote. With the path empty and the frame null, the
        // cell returns to the add picture and submitDataToServer refuses until there is a new
        // recording.
        QFile::remove(path);
        mp4Path.clear();
        m_firstFrame = QImage();
        imageGridView->reloadData();
        ProgressHUD::showError(errorText);
        return;
    }
    m_firstFrame = platform::MovieExporter::firstFrame(path);
    imageGridView->reloadData();
}

void HappyTimePublishViewController::submitDataToServer()
{
    noticeContent->resignFirstResponder();
    // Only a finished file is uploaded: a conversion still writing counts as no video yet.
    if (mp4Path.isEmpty() || m_converting) {
        ProgressHUD::showError(kNoVideoText);
        return;
    }
    uploadVideoData();
}

void HappyTimePublishViewController::uploadVideoData()
{
    // The whole file is held in memory for the upload. A file that cannot be read is reported like
    // a missing video.
    const std::optional<QByteArray> bytes = FileUploadForm::readFile(mp4Path);
    if (!bytes) {
        ProgressHUD::showError(kNoVideoText);
        return;
    }
    requestType = kRequestTypeUpload;
    const platform::HttpRequestPtr upload = FileUploadForm::video(*bytes);
    const QPointer<HappyTimePublishViewController> screen(this);
    upload->setStartedCallback([](platform::HttpRequest &) {
        ProgressHUD::showWithStatus(QStringLiteral("正在上传视频..."), ProgressHUD::MaskType::Gradient);
        platform::NetworkActivityIndicator::shared().setVisible(true);
    });
    // Serves as both the finished and the failed callback; the id found by fileId alone decides
    // whether the upload succeeded. The activity indicator and the progress display are shared by
    // the app, so they are reset before the screen is checked, even when it is gone.
    const auto ended = [screen](platform::HttpRequest &request) {
        platform::NetworkActivityIndicator::shared().setVisible(false);
        // Has to come before the error below, which it would otherwise take off the display again.
        ProgressHUD::dismiss();
        const std::optional<QString> id = FileUploadForm::fileId(request);
        if (!id) {
            // No answer, an error page or an empty answer stored nothing; the recording
            // stays for another try.
            ProgressHUD::showError(QStringLiteral("网络错误"));
            return;
        }
        if (!screen)
            return;
        // Stored first, because sendMessageData reads the id from this field.
        screen->videoIdString = *id;
        screen->sendMessageData();
    };
    upload->setFinishedCallback(ended);
    upload->setFailedCallback(ended);
    upload->startAsynchronous();
}

void HappyTimePublishViewController::sendMessageData()
{
    const QString text = noticeContent->text();
    // size() counts UTF-16 units, so an emoji outside the basic plane counts as two. A text of
    // exactly kMaxTextLength passes.
    if (text.size() > kMaxTextLength) {
        ProgressHUD::showError(kTooLongText);
        return;
    }
    requestType = 0;
    const QPointer<HappyTimePublishViewController> screen(this);
    // The callback removes the file through its own copy of the path, before it looks at the
    // screen, so the file goes even when the screen no longer exists.
    const QString published = mp4Path;
    MomentPublishForm::sendMoment(text, videoIdString, [screen, published] {
        QFile::remove(published);
        if (!screen)
            return;
        platform::Dispatch::after(1000, screen, [screen] {
            if (platform::NavigationController *nav = screen->navigationController())
                nav->popViewController(true);
        });
    });
}
