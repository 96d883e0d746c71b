/*
 * Runs a publish screen on which pictures are uploaded as soon as they are picked. Picked pictures
 * wait in uploadImageArray, uploadImage turns them into queued requests, and each accepted answer
 * adds the picture to imageGridArray and its file id to imageStringArray. The grid is resized and
 * reloaded once the batch ends. The queue must be set up before uploads are queued, since setting
 * it up again drops what it holds. m_uploads links a running request to its picture.
 */
#include "moments/PicturePublishViewController.h"

#include "core/SettingData.h"
#include "core/foundation/BwkUIKit.h"
#include "core/upload/FileUploadForm.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Dispatch.h"
#include "platform/net/HttpBatchQueue.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/CameraPicker.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/Color.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/MultiImagePicker.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TextView.h"

#include <utility>

using platform::ProgressHUD;

const QString PicturePublishViewController::kTooLongText = QStringLiteral("亲，字数已超过500汉字限制了哦!");
const QString PicturePublishViewController::kNoPictureText = QStringLiteral("请您添加图片");
const QString PicturePublishViewController::kNoCameraText = QStringLiteral("设备不支持拍照功能");
const QString PicturePublishViewController::kNoLibraryText = QStringLiteral("设备不允许读取本地相册");
const QString PicturePublishViewController::kCameraRefusedText =
    QStringLiteral("Brightwick需要访问您的照相机，请启用照相机-设置/隐私/相机/Brightwick");
const QString PicturePublishViewController::kUploadingText = QStringLiteral("正在上传图片...");
const QString PicturePublishViewController::kNetworkErrorText = QStringLiteral("网络错误");

namespace {
const QString kPicturePublishCellId = QStringLiteral("PicturePublishCell");
} // namespace

PicturePublishViewController::PicturePublishViewController(const QString &title, QObject *parent)
    : UniversalViewController(parent)
    , m_title(title)
{
}

// The camera hides the status bar of the whole application, so a screen that goes while the camera
// is up has to bring it back. An idle queue has nothing left to report and is deleted at once.
PicturePublishViewController::~PicturePublishViewController()
{
    if (m_camera && m_camera->isPresented())
        platform::Application::shared().setStatusBarHidden(false);
    if (!m_queue)
        return;
    if (!m_queue->isRunning()) {
        delete m_queue.data();
        return;
    }
    // The batch runs on without the screen: its own requests still report to their
    // callers, and the upload HUD goes when it ends.
    platform::HttpBatchQueue *queue = m_queue.data();
    // Replaces the callback from setUpQueue, whose guard would find the screen gone and do
    // nothing, leaving the HUD up and the queue undeleted. The deletion is deferred because the
    // queue is still calling this handler.
    queue->setQueueFinishedCallback([queue] {
        ProgressHUD::dismissBusy();
        queue->deleteLater();
    });
}

void PicturePublishViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    MomentPublishForm::layOut(this, m_title, [this] { submitDataToServer(); }, this, &noticeContent, &imageGridView);
}

void PicturePublishViewController::viewWillAppear(bool animated)
{
    UniversalViewController::viewWillAppear(animated);
    if (platform::NavigationController *nav = navigationController())
        nav->setNavigationBarHidden(false, false);
    // Has to come before uploadImage: the other way round, the reset would drop the uploads just
    // queued.
    setUpQueue();
    if (!uploadImageArray.isEmpty())
        uploadImage();
}

// The callbacks are installed once, when the queue is created; the reset and the settings below
// are applied on every call. The callbacks reach the screen through a guarded pointer because the
// queue can outlive it.
void PicturePublishViewController::setUpQueue()
{
    if (!m_queue) {
        // Not the screen's child: a batch still running when the screen goes finishes.
        m_queue = new platform::HttpBatchQueue;
        const QPointer<PicturePublishViewController> screen(this);
        m_queue->setRequestStartedCallback([screen](platform::HttpRequest &r) {
            if (screen)
                screen->dataRequestStart(r);
        });
        m_queue->setRequestFinishedCallback([screen](platform::HttpRequest &r) {
            if (screen)
                screen->dataRequestFinished(r);
        });
        m_queue->setRequestFailedCallback([screen](platform::HttpRequest &r) {
            if (screen)
                screen->dataRequestFailed(r);
        });
        m_queue->setQueueFinishedCallback([screen] {
            if (screen)
                screen->allRequestFinished();
        });
    }
    // Whatever the queue still held when the screen was covered is dropped.
    m_queue->reset();
    // The map is keyed by request address. Clearing it makes a late answer from a dropped request
    // find no entry, and keeps a new request at the same address from being taken for the old one.
    m_uploads.clear();
    m_uploadRefused = false;
    // One failed upload must not stop the others. Sending one at a time also keeps the pictures in
    // the order they were picked, because each is appended to the grid when its answer arrives.
    m_queue->setCancelsOnFailure(false);
    m_queue->setMaxConcurrent(1);
}

void PicturePublishViewController::enqueue(const platform::HttpRequestPtr &request)
{
    if (!m_queue)
        setUpQueue();
    m_queue->add(request);
    m_queue->go();
}

void PicturePublishViewController::uploadImage()
{
    requestType = kRequestTypeUpload;
    // Empties the waiting list before anything is sent, so a second call, from viewWillAppear or
    // picturesPicked, finds nothing left and no picture goes up twice.
    const QList<platform::Image> pictures = std::exchange(uploadImageArray, {});
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        const platform::HttpRequestPtr upload =
            FileUploadForm::photo(FileUploadForm::Upload::FeedPhoto, pictures.at(i).uprightBitmap());
        upload->setUserInfo({{QStringLiteral("name"), QString::number(i)}});
        // Entered before the request is queued, because the start callback shows the HUD only for
        // requests it finds here.
        m_uploads.insert(upload.get(), {i, pictures.at(i)});
        enqueue(upload);
    }
}

void PicturePublishViewController::dataRequestStart(platform::HttpRequest &request)
{
    if (m_uploads.contains(&request))
        ProgressHUD::showWithStatus(kUploadingText, ProgressHUD::MaskType::Gradient);
}

void PicturePublishViewController::dataRequestFinished(platform::HttpRequest &request)
{
    // A request without an entry is not one of this batch's pictures and changes nothing.
    const auto entry = m_uploads.constFind(&request);
    if (entry == m_uploads.constEnd())
        return;
    // The index and picture are copied out first, since erasing the entry destroys the originals.
    const auto [index, picture] = *entry;
    m_uploads.erase(entry);
    imageIndex = index;
    // An answer that is no id (an error page, an empty body) stored nothing, as a lost
    // connection did: the picture is dropped and said so when the batch ends.
    const std::optional<QString> id = FileUploadForm::fileId(request);
    if (!id) {
        m_uploadRefused = true;
        return;
    }
    // The two arrays grow together, so position n in one belongs to position n in the other. A
    // refused picture is added to neither.
    imageGridArray.append(picture);
    imageStringArray.append(*id);
}

// A failure takes the same path, so its entry is removed too and the file id check decides whether
// the picture is kept.
void PicturePublishViewController::dataRequestFailed(platform::HttpRequest &request)
{
    dataRequestFinished(request);
}

void PicturePublishViewController::allRequestFinished()
{
    // However many pictures were refused, the batch shows one error. Reading the flag also clears
    // it, so the next batch starts without it.
    if (std::exchange(m_uploadRefused, false))
        ProgressHUD::showError(kNetworkErrorText);
    else
        ProgressHUD::dismissBusy();
    QRectF frame = imageGridView->frame();
    frame.setHeight(gridHeight(imageGridArray.size()));
    imageGridView->setFrame(frame);
    imageGridView->reloadData();
}

// The add cell needs a place as well: 3 pictures and the add cell fill one row of four, giving 70,
// while 4 pictures make five cells and give 140. The height stops at two rows because the grid
// does not scroll.
qreal PicturePublishViewController::gridHeight(qsizetype pictures)
{
    return pictures < 4 ? MomentPublishForm::kRowHeight : 2 * MomentPublishForm::kRowHeight;
}

int PicturePublishViewController::numberOfColumns(platform::GridView &)
{
    return MomentPublishForm::kColumns;
}

int PicturePublishViewController::numberOfCells(platform::GridView &)
{
    const int count = int(imageGridArray.size());
    // The extra cell is the add button; it disappears once the maximum is reached.
    return count < kMaxPictures ? count + 1 : count;
}

qreal PicturePublishViewController::widthForColumn(platform::GridView &, int)
{
    return MomentPublishForm::kColumnWidth;
}

qreal PicturePublishViewController::heightForRow(platform::GridView &, int)
{
    return MomentPublishForm::kRowHeight;
}

platform::CollectionViewCell *PicturePublishViewController::cellFor(platform::GridView &grid, int row, int column)
{
    // Cells are numbered row by row: row 1, column 2 is index 6.
    const int index = row * MomentPublishForm::kColumns + column;
    platform::CollectionViewCell *cell = grid.dequeueReusableCell(kPicturePublishCellId, platform::IndexPath{0, index});
    // A reused cell already has its image view, so one is built only for a cell without the tag.
    // The cast below relies on that tag belonging to an image view.
    if (!cell->contentView()->viewWithTag(kCellImageTag)) {
        auto *image = new platform::ImageView(QRectF(11, 5, 60, 60));
        image->setBackgroundColor(Qt::transparent);
        image->setClipsToBounds(true);
        image->setTag(kCellImageTag);
        cell->contentView()->addSubview(image);
    }
    auto *image = static_cast<platform::ImageView *>(cell->contentView()->viewWithTag(kCellImageTag));
    // With 5 pictures, indices 0 to 4 show them and index 5 shows the add picture. Content mode
    // and image are both set each time because a reused cell may have shown the other kind.
    const bool add = index >= imageGridArray.size();
    image->setContentMode(add ? platform::ContentMode::ScaleToFill : platform::ContentMode::ScaleAspectFill);
    image->setImage(add ? platform::Image::named(QStringLiteral("add.png")) : imageGridArray.at(index));
    return cell;
}

void PicturePublishViewController::didSelect(platform::GridView &, int row, int column)
{
    // Pictures cannot be removed; only the add cell answers.
    if (row * MomentPublishForm::kColumns + column != imageGridArray.size() || imageGridArray.size() >= kMaxPictures)
        return;
    noticeContent->resignFirstResponder();
    auto *sheet = new platform::ActionSheet(QString(), nullptr, QStringLiteral("取消"), QString(),
                                            {QStringLiteral("拍照"), QStringLiteral("从相册选择")});
    const QPointer<PicturePublishViewController> screen(this);
    sheet->setClickHandler([screen](platform::ActionSheet &s, int index) {
        // "取消" comes after the two sources and matches neither.
        if (screen)
            screen->photoSourceChosen(index - s.firstOtherButtonIndex());
    });
    sheet->showInView(view());
}

bool PicturePublishViewController::canCamera()
{
    return MomentPublishForm::canCamera();
}

// Takes 0 for the camera and 1 for the album; other values, such as the one for cancel, do
// nothing.
void PicturePublishViewController::photoSourceChosen(int buttonIndex)
{
    using Picker = platform::ImagePicker;
    const QPointer<PicturePublishViewController> screen(this);
    if (buttonIndex == 0) {
        if (!Picker::isSourceTypeAvailable(Picker::SourceType::Camera)) {
            ProgressHUD::showError(kNoCameraText);
            return;
        }
        if (!canCamera()) {
            auto *alert = new platform::AlertView(QString(), kCameraRefusedText, nullptr, QStringLiteral("我知道了"));
            alert->show();
            return;
        }
        uploadImageArray.clear();
        // The camera picker is built once, as a child of the screen, and presented again for later
        // pictures.
        if (!m_camera) {
            m_camera = new platform::CameraPicker(this);
            m_camera->setSourceType(Picker::SourceType::Camera);
            m_camera->setMediaTypes({Picker::MediaType::Image});
            m_camera->setAllowsEditing(false);
            m_camera->setFinishHandler([screen](const Picker::Result &result) {
                // The status bar comes back before the guard is tested, since it belongs to the
                // application and not to this screen.
                platform::Application::shared().setStatusBarHidden(false);
                if (screen)
                    screen->picturesPicked({BwkUIKit::fixOrientation(result.image)});
            });
            m_camera->setCancelHandler([screen] {
                platform::Application::shared().setStatusBarHidden(false);
                if (screen)
                    screen->uploadImageArray.clear();
            });
        }
        platform::Application::shared().setStatusBarHidden(true);
        m_camera->present();
    } else if (buttonIndex == 1) {
        if (!Picker::isSourceTypeAvailable(Picker::SourceType::PhotoLibrary)) {
            ProgressHUD::showError(kNoLibraryText);
            return;
        }
        // Only the places still free can be picked: if the maximum were 8 and 5 pictures were in
        // the grid, it would be 3. The number is also written to the shared settings.
        const int maximum = kMaxPictures - int(imageGridArray.size());
        SettingData::sharedSettingData().maxSelectNumber = maximum;
        auto *picker = new platform::MultiImagePicker(maximum);
        picker->setFinishHandler([screen](const QList<Picker::Result> &photos) {
            if (!screen)
                return;
            QList<platform::Image> pictures;
            for (const Picker::Result &photo : photos)
                pictures.append(photo.image);
            screen->picturesPicked(pictures);
        });
        picker->setCancelHandler([screen] {
            if (!screen)
                return;
            screen->uploadImageArray.clear();
            // Cancelling has to close the album here; picturesPicked does this when pictures were
            // chosen.
            BwkUIKit::dismissViewController(screen, true, false);
        });
        presentViewController(new platform::NavigationController(picker), true);
    }
}

void PicturePublishViewController::picturesPicked(const QList<platform::Image> &pictures)
{
    uploadImageArray.clear();
    for (const platform::Image &picture : pictures) {
        // Null images are left out, so a pick that yields nothing usable starts no upload.
        if (!picture.isNull())
            uploadImageArray.append(picture);
    }
    // Coming back into view uploads what was picked; the camera is no screen of its own,
    // so whatever is still waiting afterwards goes from here.
    if (presentedViewController())
        BwkUIKit::dismissViewController(this, true, false);
    // If the dismissal already brought viewWillAppear, the list is empty by now and this does
    // nothing; after the camera it still holds the picture.
    if (!uploadImageArray.isEmpty())
        uploadImage();
}

// Leaves the screen after a delay rather than at once. The screen may be closed by hand meanwhile,
// so the guard and the navigation controller are tested when the time comes.
void PicturePublishViewController::popAfterPublish()
{
    const QPointer<PicturePublishViewController> screen(this);
    platform::Dispatch::after(1000, this, [screen] {
        if (screen && screen->navigationController())
            screen->navigationController()->popViewController(true);
    });
}
