/*
 * Checks the text and the picture list, then queues one publish call and reports its outcome.
 * Control runs from submitDataToServer, which checks what was typed and picked, to
 * sendMessageData, which encodes the text and sets the callbacks before enqueue. Just the success
 * path touches the screen, through a guarded pointer, since the answer can come after the screen
 * has gone.
 */
#include "album/BabyPhotoPublishViewController.h"

#include "album/AlbumNotifications.h"
#include "album/BabyAlbumPublishReply.h"
#include "album/BabyAlbumPublishRequest.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TextView.h"
#include "widgets/NSStringEmoji.h"

using platform::ProgressHUD;

const QString BabyPhotoPublishViewController::kEncodedTooLongText = QStringLiteral("亲，字数已超过500汉字限制了,不能发送哦!");
const QString BabyPhotoPublishViewController::kRefusedText = QStringLiteral("网络请求失败，请您重试");

BabyPhotoPublishViewController::BabyPhotoPublishViewController(QObject *parent)
    : PicturePublishViewController(QStringLiteral("宝宝相册"), parent)
{
}

void BabyPhotoPublishViewController::submitDataToServer()
{
    noticeContent->resignFirstResponder();
    if (noticeContent->text().size() > kMaxTextLength) {
        ProgressHUD::showError(kTooLongText);
        return;
    }
    // An empty text passes; an empty picture list does not.
    if (imageGridArray.isEmpty()) {
        ProgressHUD::showError(kNoPictureText);
        return;
    }
    sendMessageData();
}

void BabyPhotoPublishViewController::sendMessageData()
{
    requestType = 0;
    const QString files = imageStringArray.join(QLatin1Char(','));
    // Emoji codes make the sent text longer than the one typed.
    const QString content = NSStringEmoji::encodeString(noticeContent->text());
    // The limit is checked again on what is really sent: a text that just fits as typed is refused
    // here once an emoji code adds characters.
    if (content.size() > kMaxTextLength) {
        ProgressHUD::showError(kEncodedTooLongText);
        return;
    }
    const platform::HttpRequestPtr call = BabyAlbumPublishRequest::request(content, files);
    const QPointer<BabyPhotoPublishViewController> screen(this);
    call->setStartedCallback([](platform::HttpRequest &) {
        ProgressHUD::showWithStatus(QStringLiteral("正在发送..."), ProgressHUD::MaskType::Gradient);
    });
    call->setFinishedCallback([screen](platform::HttpRequest &r) {
        const BabyAlbumPublishReply reply = BabyAlbumPublishReply::read(r.responseData());
        // An unreadable answer arrives as unpublished with an empty msg, so kRefusedText stands in
        // and the error is not blank.
        if (!reply.published) {
            ProgressHUD::showError(reply.msg.isEmpty() ? kRefusedText : reply.msg);
            return;
        }
        ProgressHUD::showSuccess(reply.msg);
        if (screen)
            screen->popAfterPublish();
        // The feeds learn of it even when the screen has gone.
        platform::NotificationCenter::defaultCenter().post(AlbumNotifications::BabyAlbumPublishSuccess);
    });
    call->setFailedCallback([](platform::HttpRequest &) { ProgressHUD::showError(kNetworkErrorText); });
    enqueue(call);
}
