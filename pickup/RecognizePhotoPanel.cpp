/*
 * Lets the user choose a head photo and uploads it at once, before the form around it is saved. A
 * tap opens a sheet, the choice opens a picker, and the picked image waits in m_selectImage while
 * the upload runs. Success puts the returned file id into m_uploadImageIdString and the image into
 * the panel, so the picture shown changes after the server has stored it. submit() is the separate
 * last step, which sends a form's request and leaves the screen when it succeeds.
 */
#include "pickup/RecognizePhotoPanel.h"

#include "core/requests/TolvaneRequest.h"
#include "core/upload/FileUploadForm.h"
#include "pickup/LeaveNoteScreenKit.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/NetworkActivityIndicator.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/CameraPicker.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ViewController.h"

const QString RecognizePhotoPanel::kUploadFailed = QStringLiteral("用户头像上传失败，请重试");
const QString RecognizePhotoPanel::kNetworkFailed = QStringLiteral("网络请求失败，请您重试");

RecognizePhotoPanel::RecognizePhotoPanel(platform::ViewController *screen)
    : QObject(screen), m_screen(screen)
{
}

platform::View *RecognizePhotoPanel::buildPanel(qreal width, const platform::Image &placeholder)
{
    // Centred by its fixed width of 300: a width of 320 puts it at x 10.
    auto *panel = new platform::View(QRectF((width - 300) / 2, 20, 300, 75));
    panel->setBackgroundColor(Qt::white);
    panel->setCornerRadius(5);
    panel->setClipsToBounds(true);
    auto *label = new platform::Label(QRectF(10, 25, 40, 25), QStringLiteral("头像"));
    label->setFont(platform::Font::system(16));
    label->setBackgroundColor(Qt::transparent);
    panel->addSubview(label);
    m_headImage = new platform::ImageView(QRectF(235, 12, 50, 50));
    m_headImage->setBackgroundColor(Qt::white);
    m_headImage->setCornerRadius(5);
    m_headImage->setClipsToBounds(true);
    m_headImage->setImage(placeholder);
    // The button is a subview of the image view, so the image view must take touches for a tap to
    // reach the button.
    m_headImage->setUserInteractionEnabled(true);
    m_photoButton = new platform::Button(QRectF(0, 0, 50, 50));
    m_photoButton->setBackgroundColor(Qt::transparent);
    m_photoButton->addTarget(platform::Control::Event::TouchUpInside, [this](platform::Control *) { photoButtonAction(); });
    m_headImage->addSubview(m_photoButton);
    panel->addSubview(m_headImage);
    return panel;
}

void RecognizePhotoPanel::submit(platform::ViewController *screen, const std::shared_ptr<TolvaneRequest> &request,
                                 const QString &busyText, const QString &doneText, const QString &failText,
                                 const QString &notification)
{
    platform::ProgressHUD::showWithStatus(busyText, platform::ProgressHUD::MaskType::Clear);
    request->setOwner(screen);
    // The reply may arrive after the screen is gone. The guard then skips the pop and the
    // notification, though the success text is still shown.
    const QPointer<platform::ViewController> guard(screen);
    request->setFinishBlock([guard, doneText, notification](TolvaneRequest &) {
        platform::ProgressHUD::showSuccess(doneText);
        if (!guard)
            return;
        LeaveNoteScreenKit::pop(guard);
        // Posted after the pop and from a captured copy of the name, so nothing here needs the
        // screen any more.
        platform::NotificationCenter::defaultCenter().post(notification);
    });
    request->setFailedBlock([failText](TolvaneRequest &r) { LeaveNoteScreenKit::showFailure(r, failText); });
    // A cancelled request closes the busy display without a message, and the screen stays where it
    // is.
    request->setCancelBlock([](TolvaneRequest &) { platform::ProgressHUD::dismissBusy(); });
    request->startRun();
}

void RecognizePhotoPanel::photoButtonAction()
{
    auto *sheet = new platform::ActionSheet(QString(), nullptr, QStringLiteral("取消"), QString(),
                                            {QStringLiteral("拍照"), QStringLiteral("从相册选择")});
    // The sheet's handler may run after the panel is destroyed, hence the guarded pointer instead
    // of a bare `this`.
    const QPointer<RecognizePhotoPanel> self(this);
    sheet->setClickHandler([self](platform::ActionSheet &, int index) {
        if (!self)
            return;
        // The indexes follow the order of the titles above, 0 for the camera and 1 for the album;
        // any other index, such as a dismissal, does nothing.
        if (index == 0)
            self->getMediaFromSource(platform::ImagePicker::SourceType::Camera);
        else if (index == 1)
            self->getMediaFromSource(platform::ImagePicker::SourceType::PhotoLibrary);
    });
    sheet->showInView(m_screen ? m_screen->view() : nullptr);
}

void RecognizePhotoPanel::getMediaFromSource(platform::ImagePicker::SourceType source)
{
    const bool camera = source == platform::ImagePicker::SourceType::Camera;
    // Checked before the camera permission, so a device without a camera gets the message about
    // the device and not the one about the settings.
    if (!platform::ImagePicker::isSourceTypeAvailable(source)) {
        platform::ProgressHUD::showError(camera ? QStringLiteral("设备不支持拍照功能") : QStringLiteral("设备不允许读取本地相册"));
        return;
    }
    if (camera) {
        using Authorization = platform::CameraPicker::Authorization;
        const Authorization status = platform::CameraPicker::authorizationStatus();
        // Just a refusal stops here. Any other status, including one not yet decided, goes on to
        // the picker.
        if (status == Authorization::Denied || status == Authorization::Restricted) {
            auto *alert = new platform::AlertView(
                QString(), QStringLiteral("Brightwick需要访问您的照相机，请启用照相机-设置/隐私/相机/Brightwick"), nullptr,
                QStringLiteral("我知道了"));
            alert->show();
            return;
        }
    }
    // The picker belongs to the screen's panel, so its answers never outlive it.
    delete m_picker;
    // Both kinds are driven through the same handlers below. They capture a bare `this`, which
    // holds because the panel is the picker's parent and destroys it along with itself.
    m_picker = camera ? new platform::CameraPicker(this) : new platform::ImagePicker(this);
    m_picker->setSourceType(source);
    m_picker->setAllowsEditing(true);
    m_picker->setFinishHandler([this](const platform::ImagePicker::Result &result) { imagePickerDidFinishPicking(result.image); });
    m_picker->setCancelHandler([this] { imagePickerDidCancel(); });
    m_picker->present();
}

void RecognizePhotoPanel::imagePickerDidFinishPicking(const platform::Image &image)
{
    // A picker may finish without a usable image; that counts as a cancel, and no upload starts.
    if (image.isNull())
        return imagePickerDidCancel();
    // Kept until the upload ends, because uploadFinished() shows this image and not one fetched
    // back from the server.
    m_selectImage = image;
    platform::ProgressHUD::showWithStatus(QStringLiteral("正在上传头像..."), platform::ProgressHUD::MaskType::Clear);
    platform::NetworkActivityIndicator::shared().setVisible(true);
    // Sent while the HUD blocks every touch; the window keeps painting meanwhile.
    auto upload = FileUploadForm::photo(FileUploadForm::Upload::PickUpPhoto, image.uprightBitmap());
    upload->setOwner(m_screen);
    const QPointer<RecognizePhotoPanel> self(this);
    upload->setFinishedCallback([self](platform::HttpRequest &r) {
        if (self)
            self->uploadFinished(r);
    });
    upload->setFailedCallback([self](platform::HttpRequest &r) {
        if (self)
            self->uploadFailed(r);
    });
    // Needs no guard for the panel, since it touches shared displays and no member.
    upload->setCancelledCallback([](platform::HttpRequest &) {
        platform::NetworkActivityIndicator::shared().setVisible(false);
        platform::ProgressHUD::dismissBusy();
    });
    upload->startAsynchronous();
}

void RecognizePhotoPanel::imagePickerDidCancel()
{
    // Drops just the pending image; the id and picture of a photo uploaded earlier stay.
    m_selectImage = platform::Image();
}

void RecognizePhotoPanel::uploadFinished(platform::HttpRequest &request)
{
    platform::NetworkActivityIndicator::shared().setVisible(false);
    // A request that finished is not yet a stored photo: the reply must also yield a file id.
    const auto id = FileUploadForm::fileId(request);
    if (!id) {
        // Nothing stored: the save is refused until a photo is stored.
        m_uploadImageIdString.clear();
        platform::ProgressHUD::showError(kUploadFailed);
        return;
    }
    m_uploadImageIdString = *id;
    platform::ProgressHUD::showSuccess(QStringLiteral("用户头像上传成功"));
    if (m_headImage) {
        // A picture still loading for this view could arrive later and replace the new photo, so
        // that load is cancelled before the image is set.
        platform::ImageLoader::shared().cancel(m_headImage);
        m_headImage->setImage(m_selectImage);
    }
    m_selectImage = platform::Image();
}

void RecognizePhotoPanel::uploadFailed(platform::HttpRequest &request)
{
    platform::NetworkActivityIndicator::shared().setVisible(false);
    // The activity indicator is already off by now, and a cancel is not reported as a network
    // failure.
    if (request.error() == platform::HttpError::Cancelled)
        return;
    // The last stored photo and its id stay.
    platform::ProgressHUD::showError(kNetworkFailed);
    m_selectImage = platform::Image();
}
