#pragma once

// Sends what a teacher composed on the class notices screen: a text or a voice note as one
// notice each, photos as one notice per photo through the screen's own batch queue (up to
// 6 at once, one failure cancels the rest). It shows progress and failures on the HUD and
// tells the screen when the list should be reloaded; it is the screen's child, so nothing
// reaches a screen that is gone.
//
//   m_publisher = new NoticePublisher(this);
//   m_publisher->onPublished = [this] { reloadFirstPage(); };
//   m_publisher->onTextFailed = [this](const QString &text) { putTextBack(text); };
//   m_publisher->UploadMessagTextData(text);

#include "platform/net/HttpBatchQueue.h"
#include "platform/ui/Image.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class NoticePublisher : public QObject {
    Q_OBJECT
public:
    static constexpr int kRefusedLength = 500;
    static constexpr int kWarnedLength = 200;
    static constexpr int kPhotosAtOnce = 6;
    static const QString kTooLongText;
    static const QString kLongWarningText;
    static const QString kSubmittingText;
    static const QString kSubmitFailedText;
    static const QString kVoiceUploadingText;
    static const QString kVoiceSubmittingText;
    static const QString kPhotoUploadingText;
    static const QString kPhotoFailedText;

    explicit NoticePublisher(QObject *owner);

    // The first page should be fetched again: a notice went out, or a photo batch ended.
    std::function<void()> onPublished;
    // A text notice the server did not take, for the composer to offer again.
    std::function<void(const QString &text)> onTextFailed;

    enum class TextOutcome { Sent, Refused };
    // Sends a trimmed text (lengths in UTF-16 units): refused from 500, warned from 200.
    TextOutcome UploadMessagTextData(const QString &text);
    // Sends the MP3 voice note of `seconds` seconds.
    void uploadVoiceData(const QByteArray &mp3, qint64 seconds);
    // Sends each photo as a notice of its own.
    void UploadImageData(const QList<platform::Image> &photos);

    platform::HttpBatchQueue *networkQueue() const { return m_networkQueue; }
    // A photo as it is uploaded: JPEG of the upright pixels, as every photo upload sends it.
    static QByteArray jpegData(const platform::Image &photo);

private:
    void publish(quint64 fileType, const QString &content, const QByteArray &file, qint64 seconds,
                 const QString &startText);
    void imageUploadRequestStart(platform::HttpRequest &request);
    void imageUploadRequestFinished(platform::HttpRequest &request);
    void imageUploadRequestFailed(platform::HttpRequest &request);
    void imageUploadqueueFinished();

    QObject *m_owner;
    QPointer<platform::HttpBatchQueue> m_networkQueue;
};
