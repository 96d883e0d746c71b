/*
 * Builds the multipart POST that uploads a photo, voice clip or video, and reads the file id from
 * its answer. photo(), voiceClip() and video() all lead to request(), which joins the address, the
 * boundary header and the body written by body(). The caller starts the returned request and
 * passes it to fileId() once it has ended. No state is kept between calls; the user id is taken
 * from SettingData when the request is built.
 */
#include "core/upload/FileUploadForm.h"

#include "core/SettingData.h"
#include "core/foundation/CommonKit.h"
#include "core/upload/FileUploadReply.h"
#include "platform/foundation/Config.h"

#include <QBuffer>
#include <QFile>
#include <QUrl>

namespace {

const QByteArray kFileUploadCrlf("\r\n");
// The leading line break ends the value or file before it, so body() appends those without a line
// end of their own.
const QByteArray kFileUploadDelimiter = QByteArray("\r\n--") + FileUploadForm::kBoundary + "\r\n";
const QByteArray kFileUploadDisposition("Content-Disposition: form-data; name=\"");

struct FileUploadTextPart {
    const char *name;
    QByteArray value;
    bool emptyLine;  // only "UserID" has one between its header line and its value
};

struct FileUploadFilePart {
    const char *fileName;
    const char *contentType;
};

QList<FileUploadTextPart> fileUploadTextParts(FileUploadForm::Upload upload, const QByteArray &userId,
                                              int soundDuration)
{
    using Upload = FileUploadForm::Upload;
    const FileUploadTextPart user{"UserID", userId, true};
    // body() writes the parts in list order. The user id comes first for teacher comments, voice
    // and video, but between width and height for feed and pick-up photos; pick-up photos also ask
    // for 195 by 147 instead of 160 by 160.
    switch (upload) {
    case Upload::TeacherCommentPhoto:
        return {user, {"ThumbnailWidth", "160", false}, {"ThumbnailHeight", "160", false}};
    case Upload::FeedPhoto:
        return {{"ThumbnailWidth", "160", false}, user, {"ThumbnailHeight", "160", false}};
    case Upload::PickUpPhoto:
        return {{"ThumbnailWidth", "195", false}, user, {"ThumbnailHeight", "147", false}};
    case Upload::VoiceClip:
        return {user, {"SoundDuration", QByteArray::number(soundDuration), false}};
    case Upload::Video:
        return {user};
    }
    return {user};
}

FileUploadFilePart fileUploadFilePart(FileUploadForm::Upload upload)
{
    using Upload = FileUploadForm::Upload;
    switch (upload) {
    case Upload::VoiceClip:
        return {"downloadFile.mp3", "audio/mpeg"};
    case Upload::Video:
        return {"video.mp4", "video/mp4"};
    // Covers the three photo kinds. A new kind that is not a JPEG needs its own case, or it is
    // sent labelled as one.
    default:
        return {"picture.jpg", "image/jpeg"};
    }
}

} // namespace

QString FileUploadForm::uploadUrl()
{
    return CommonKit::isGSProvinceCodeToUrlStr(
        platform::Config::url(platform::Server::Soap, QLatin1String(kHandlerPath)));
}

QByteArray FileUploadForm::contentType()
{
    return QByteArray("multipart/form-data; boundary=") + kBoundary;
}

QByteArray FileUploadForm::body(Upload upload, const QString &userId, const QByteArray &fileBytes, int soundDuration)
{
    const auto texts = fileUploadTextParts(upload, userId.toUtf8(), soundDuration);
    const FileUploadFilePart file = fileUploadFilePart(upload);

    QByteArray head = kFileUploadDelimiter;
    for (const FileUploadTextPart &part : texts) {
        head += kFileUploadDisposition + part.name + '"' + kFileUploadCrlf;
        // User id 42 is written as two line breaks and then 42; the other texts follow after one.
        if (part.emptyLine)
            head += kFileUploadCrlf;
        head += part.value + kFileUploadDelimiter;
    }
    // The disposition constant ends inside the open quote of the name, so this text begins with
    // the name and closes it.
    head += kFileUploadDisposition + "file\"; filename=\"" + file.fileName + '"' + kFileUploadCrlf;
    // The first line break ends the header line, the second makes the empty line that separates
    // headers from file bytes.
    head += QByteArray("Content-Type: ") + file.contentType + kFileUploadCrlf + kFileUploadCrlf;

    // A video is held whole in memory: one allocation, one copy of its bytes.
    QByteArray out;
    out.reserve(head.size() + fileBytes.size() + kFileUploadDelimiter.size());
    out.append(head).append(fileBytes).append(kFileUploadDelimiter);
    return out;
}

platform::HttpRequestPtr FileUploadForm::request(Upload upload, const QByteArray &fileBytes, int soundDuration)
{
    auto request = platform::HttpRequest::create(QUrl(uploadUrl()));
    request->setMethod("POST");
    // The boundary here must match the one in the body; both come from kBoundary.
    request->setHeader("Content-Type", contentType());
    request->setBody(body(upload, SettingData::sharedSettingData().userId, fileBytes, soundDuration));
    return request;
}

// upload must be one of the photo kinds: the bytes are JPEG whatever it says, while the part's
// file name and type follow it.
platform::HttpRequestPtr FileUploadForm::photo(Upload upload, const QImage &image)
{
    return request(upload, jpegBytes(image));
}

platform::HttpRequestPtr FileUploadForm::voiceClip(const QByteArray &mp3, int seconds)
{
    return request(Upload::VoiceClip, mp3, seconds);
}

platform::HttpRequestPtr FileUploadForm::video(const QByteArray &mp4)
{
    return request(Upload::Video, mp4);
}

// A null image cannot be saved and gives empty bytes, so callers should pass a loaded one.
QByteArray FileUploadForm::jpegBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", kJpegQuality);
    return bytes;
}

// No value means the file could not be opened; an empty file gives an empty array instead.
std::optional<QByteArray> FileUploadForm::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

std::optional<QString> FileUploadForm::fileId(const platform::HttpRequest &request)
{
    // A request that is still running, failed or was cancelled has no id to offer; only a finished
    // one has its status and body examined.
    if (request.state() != platform::HttpRequest::State::Finished)
        return std::nullopt;
    return FileUploadReply::fileId(request.statusCode(), request.responseData());
}
