/*
 * Sends class notices in one of two ways and shows the progress in the shared ProgressHUD. Text
 * and voice go through publish, as one PublishNotificationsRequest whose blocks report the
 * outcome; photos go as separate HTTP requests on a batch queue that is built at first use and
 * kept. A successful publish and the end of the photo queue both call onPublished, while a failed
 * text is handed back through onTextFailed.
 */
#include "notices/NoticePublisher.h"

#include "core/upload/FileUploadForm.h"
#include "notices/NoticePublishReply.h"
#include "notices/PublishNotificationsRequest.h"
#include "platform/net/HttpBatchQueue.h"
#include "platform/net/NetworkActivityIndicator.h"
#include "platform/ui/ProgressHUD.h"


const QString NoticePublisher::kTooLongText = QStringLiteral("字数超过500字，短信无法发出.");
const QString NoticePublisher::kLongWarningText = QStringLiteral("字数超过200字，短信无法发出，建议您拍照发送，是否继续发送？");
const QString NoticePublisher::kSubmittingText = QStringLiteral("正在提交...");
const QString NoticePublisher::kSubmitFailedText = QStringLiteral("提交失败");
const QString NoticePublisher::kVoiceUploadingText = QStringLiteral("正在上传语音信息...");
const QString NoticePublisher::kVoiceSubmittingText = QStringLiteral("正在提交");
const QString NoticePublisher::kPhotoUploadingText = QStringLiteral("正在上传图片...");
const QString NoticePublisher::kPhotoFailedText = QStringLiteral("网络错误");

NoticePublisher::NoticePublisher(QObject *owner)
    : QObject(owner)
    , m_owner(owner)
{
}

// The length counts UTF-16 units, so an emoji outside the basic plane counts as two. A refused
// text returns before publish, so no request starts and neither callback runs.
NoticePublisher::TextOutcome NoticePublisher::UploadMessagTextData(const QString &text)
{
    if (text.size() >= kRefusedLength) {
        platform::ProgressHUD::showError(kTooLongText);
        return TextOutcome::Refused;
    }
    // The warning shows only until the progress text of the send replaces it.
    if (text.size() >= kWarnedLength)
        platform::ProgressHUD::showError(kLongWarningText);
    publish(PublishNotificationsRequest::FileTypeText, text, {}, 0, kSubmittingText);
    return TextOutcome::Sent;
}

void NoticePublisher::uploadVoiceData(const QByteArray &mp3, qint64 seconds)
{
    // Shown before the request exists; the start block replaces it with kVoiceSubmittingText.
    platform::ProgressHUD::showWithStatus(kVoiceUploadingText, platform::ProgressHUD::MaskType::Clear);
    publish(PublishNotificationsRequest::FileTypeVoice, {}, mp3, seconds, kVoiceSubmittingText);
}

void NoticePublisher::publish(quint64 fileType, const QString &content, const QByteArray &file, qint64 seconds,
                              const QString &startText)
{
    auto request = PublishNotificationsRequest::initRequest();
    request->fileType = fileType;
    request->content = content;
    request->fileDataBuffer = file;
    request->voiceDuration = seconds;
    request->setOwner(m_owner);
    // The request may outlive this object, so the blocks hold a guarded pointer. The progress is
    // dismissed before the pointer is tested, so it closes even when the publisher is gone.
    const QPointer<NoticePublisher> self(this);
    request->setStartBlock([startText](TolvaneRequest &) {
        platform::ProgressHUD::showWithStatus(startText, platform::ProgressHUD::MaskType::Clear);
    });
    request->setFinishBlock([self](TolvaneRequest &) {
        platform::ProgressHUD::dismiss();
        if (self && self->onPublished)
            self->onPublished();
    });
    // A transport failure lands here too: the notice did not go out, and saying so is
    // the only honest answer.
    request->setFailedBlock([self, fileType, content](TolvaneRequest &r) {
        // Dismissing after showError would take the error away with the progress.
        platform::ProgressHUD::dismiss();
        platform::ProgressHUD::showError(r.ResultMsg().isEmpty() ? kSubmitFailedText : r.ResultMsg());
        if (self && fileType == PublishNotificationsRequest::FileTypeText && self->onTextFailed)
            self->onTextFailed(content);
    });
    request->startRun();
}

QByteArray NoticePublisher::jpegData(const platform::Image &photo)
{
    return FileUploadForm::jpegBytes(photo.uprightBitmap());
}

void NoticePublisher::UploadImageData(const QList<platform::Image> &photos)
{
    // Built once and kept for later calls. The queue is this object's child, so its callbacks hold
    // a plain this, unlike the blocks in publish.
    if (!m_networkQueue) {
        m_networkQueue = new platform::HttpBatchQueue(this);
        m_networkQueue->setMaxConcurrent(kPhotosAtOnce);
        m_networkQueue->setCancelsOnFailure(true);
        m_networkQueue->setRequestStartedCallback([this](platform::HttpRequest &r) { imageUploadRequestStart(r); });
        m_networkQueue->setRequestFinishedCallback([this](platform::HttpRequest &r) { imageUploadRequestFinished(r); });
        m_networkQueue->setRequestFailedCallback([this](platform::HttpRequest &r) { imageUploadRequestFailed(r); });
        m_networkQueue->setQueueFinishedCallback([this] { imageUploadqueueFinished(); });
    }
    m_networkQueue->reset();
    for (const platform::Image &photo : photos) {
        if (photo.isNull())
            continue;
        // Each photo is encoded here, before go() starts the batch, and is a request with its own
        // reply, so the server can accept one and refuse another.
        m_networkQueue->add(PublishNotificationsRequest::photoHttpRequest(jpegData(photo)));
    }
    m_networkQueue->go();
}

void NoticePublisher::imageUploadRequestStart(platform::HttpRequest &)
{
    platform::NetworkActivityIndicator::shared().setVisible(true);
    platform::ProgressHUD::showWithStatus(kPhotoUploadingText, platform::ProgressHUD::MaskType::Clear);
}

void NoticePublisher::imageUploadRequestFinished(platform::HttpRequest &request)
{
    // An answer that arrived can still be a refusal, so the body decides: kPhotoFailedText when it
    // is no object or carries no message, the server's words otherwise. An accepted photo shows
    // nothing here.
    const NoticePublishReply reply = NoticePublishReply::read(request.responseData());
    if (!reply.isObject)
        platform::ProgressHUD::showError(kPhotoFailedText);
    else if (!reply.accepted)
        platform::ProgressHUD::showError(reply.msg.isEmpty() ? kPhotoFailedText : reply.msg);
}

void NoticePublisher::imageUploadRequestFailed(platform::HttpRequest &)
{
    platform::ProgressHUD::showError(kPhotoFailedText);
}

void NoticePublisher::imageUploadqueueFinished()
{
    // Switched on at each photo's start but off only here, so it stays on between photos.
    platform::NetworkActivityIndicator::shared().setVisible(false);
    if (onPublished)
        onPublished();
}
