#pragma once

// The photo part of the two pick-up photo screens (a pick-up person's photo, the child's
// face photo): the white "头像" panel with the 50 x 50 photo and the invisible button over
// it, the choice of camera or album, and the upload of a picked photo to the upload form
// (pick-up order: 195 x 147 thumbnail, JPEG quality 0.2) behind the blocking HUD
// "正在上传头像...". The screen owns one and reads uploadImageIdString() when it saves.
//
//   m_photo = new RecognizePhotoPanel(this);
//   view()->addSubview(m_photo->buildPanel(width, Image::named("avatar_img .png")));
//   ... m_photo->uploadImageIdString() ...

#include "platform/net/HttpRequest.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/ImageView.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class TolvaneRequest;

namespace platform {
class View;
class ViewController;
} // namespace platform

class RecognizePhotoPanel : public QObject {
    Q_OBJECT
public:
    static const QString kUploadFailed;   // "用户头像上传失败，请重试"
    static const QString kNetworkFailed;  // "网络请求失败，请您重试"

    // `screen` presents the sheet and the pickers and owns the uploads.
    explicit RecognizePhotoPanel(platform::ViewController *screen);

    // The panel at (W - 300) / 2, 20, 300 x 75, with `placeholder` in the photo.
    platform::View *buildPanel(qreal width, const platform::Image &placeholder);

    platform::ImageView *headImage() const { return m_headImage; }
    platform::Button *photoButton() const { return m_photoButton; }
    // The id of the last photo the server stored; empty until then, and again after an
    // upload that stored nothing.
    QString uploadImageIdString() const { return m_uploadImageIdString; }
    platform::Image selectImage() const { return m_selectImage; }

    // Sends the screen's save behind the blocking HUD `busyText`: on success the HUD says
    // `doneText`, the screen pops and `notification` is posted; a failure shows the server's
    // text or `failText`; a cancelled save closes the HUD.
    static void submit(platform::ViewController *screen, const std::shared_ptr<TolvaneRequest> &request,
                       const QString &busyText, const QString &doneText, const QString &failText,
                       const QString &notification);

    // The choice of "拍照", "从相册选择" or "取消".
    void photoButtonAction();
    void getMediaFromSource(platform::ImagePicker::SourceType source);
    // A picked picture: uploaded at once.
    void imagePickerDidFinishPicking(const platform::Image &image);
    void imagePickerDidCancel();

private:
    void uploadFinished(platform::HttpRequest &request);
    void uploadFailed(platform::HttpRequest &request);

    QPointer<platform::ViewController> m_screen;
    QPointer<platform::ImageView> m_headImage;
    QPointer<platform::Button> m_photoButton;
    QPointer<platform::ImagePicker> m_picker;
    QString m_uploadImageIdString;
    platform::Image m_selectImage;
};
