#pragma once

// The one way the app stores a photo, a voice clip or a video on the server before it
// publishes what refers to it: a POST of a hand-written multipart body to
// "FileUploadHandler.ashx" on the SOAP host. The handler reads exactly this layout (a
// leading CRLF, no empty line in the number parts, no "--" after the last delimiter), so
// no multipart encoder may write it. The caller adds its callbacks, owner and user info,
// sends the request its own way and reads the id with fileId() at the upload's end,
// whether it finished or failed: an upload without an id is a failed upload on every
// screen, told as the screen tells a lost connection, and nothing of it is kept, so that
// the person can try again before publishing.
//
//   auto upload = FileUploadForm::voiceClip(mp3Bytes, recorderTime);
//   upload->setOwner(this);
//   const auto ended = [screen = QPointer(this)](platform::HttpRequest &r) {
//       if (const auto id = FileUploadForm::fileId(r)) ... else showError(...);
//   };
//   upload->setFinishedCallback(ended);
//   upload->setFailedCallback(ended);
//   upload->startAsynchronous();

#include "platform/net/HttpRequest.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>

class FileUploadForm {
public:
    FileUploadForm() = delete;

    // Which upload, and so which fields in which order.
    enum class Upload {
        TeacherCommentPhoto,  // "UserID", "ThumbnailWidth" 160, "ThumbnailHeight" 160, photo
        FeedPhoto,            // album and moment photos: "ThumbnailWidth" 160, "UserID", "ThumbnailHeight" 160, photo
        PickUpPhoto,          // "ThumbnailWidth" 195, "UserID", "ThumbnailHeight" 147, photo
        VoiceClip,            // "UserID", "SoundDuration", "downloadFile.mp3"
        Video,                // "UserID", "video.mp4"
    };

    static constexpr const char *kBoundary = "******";
    static constexpr const char *kHandlerPath = "/FileUploadHandler.ashx";
    // Photos go as JPEG at quality 0.2 of the phone's scale.
    static constexpr int kJpegQuality = 20;

    // The handler's URL on the SOAP host, switched to the second host by province.
    static QString uploadUrl();
    // "multipart/form-data; boundary=******"
    static QByteArray contentType();

    // The whole body of an upload for that user. `soundDuration` is the clip's whole
    // seconds and only used by a voice clip.
    static QByteArray body(Upload upload, const QString &userId, const QByteArray &fileBytes,
                           int soundDuration = 0);

    // A POST ready to send, for the logged-in user (SettingData's userId as stored).
    static platform::HttpRequestPtr request(Upload upload, const QByteArray &fileBytes, int soundDuration = 0);
    static platform::HttpRequestPtr photo(Upload upload, const QImage &image);
    static platform::HttpRequestPtr voiceClip(const QByteArray &mp3, int seconds);
    static platform::HttpRequestPtr video(const QByteArray &mp4);

    // The picture as the photo uploads send it.
    static QByteArray jpegBytes(const QImage &image);
    // A file read whole; nothing when it cannot be read.
    static std::optional<QByteArray> readFile(const QString &path);

    // The stored file's id from a finished upload (FileUploadReply's rule); nothing after
    // a transport failure or when the answer is not an id (an error status, a blank or
    // markup body): the one test of whether an upload stored its file.
    static std::optional<QString> fileId(const platform::HttpRequest &request);
};
