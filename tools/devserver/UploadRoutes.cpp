/*
 * Takes multipart uploads into the server's UploadStore and serves the stored files back under one
 * path prefix. An upload passes its checks in turn (readable parts, known user, a file part)
 * before anything is stored, and the status tells which one failed. The URL builders and the
 * serving route share the prefix, so a link made from a StoredFile leads back to the name the
 * store knows.
 */
#include "tools/devserver/UploadRoutes.h"

#include "tools/devserver/DevServer.h"
#include "tools/devserver/HttpCall.h"
#include "tools/devserver/MultipartBody.h"
#include "tools/devserver/Reply.h"
#include "tools/devserver/ServiceRoutes.h"
#include "tools/devserver/UploadStore.h"

#include <httplib.h>

namespace devserver {

namespace {

const QString kFilesPrefix = QStringLiteral("/files/");

QString fieldText(const QList<MultipartPart> &parts, const char *name)
{
    // The first match wins. Parts with a file name are passed over, so an attached file cannot
    // stand in for a form field.
    for (const MultipartPart &part : parts) {
        if (part.fileName.isEmpty() && part.name == QLatin1String(name))
            return QString::fromUtf8(part.data).trimmed();
    }
    return {};
}

// The handler answers the stored file's id as the whole body; an empty body tells the
// app that nothing was stored.
void upload(DevServer &server, const HttpCall &call, httplib::Response &res)
{
    const auto parts = call.multipartParts();
    if (!parts) {
        Reply::text(res, 400, QString());
        return;
    }
    const QString userId = fieldText(*parts, "UserID");
    if (!server.store().accountByUserId(userId)) {
        Reply::text(res, 403, QString());
        return;
    }
    // Points into `parts`, which must stay alive until the store call is done. With several file
    // parts the last one is taken.
    const MultipartPart *file = nullptr;
    for (const MultipartPart &part : *parts) {
        if (part.name == QLatin1String("file") && !part.fileName.isEmpty())
            file = &part;
    }
    if (!file) {
        Reply::text(res, 400, QString());
        return;
    }
    // A missing or non-numeric size reads as 0, which the store takes as no thumbnail wanted.
    const auto stored = server.uploads().store(file->data, file->fileName, file->contentType, userId,
                                               fieldText(*parts, "ThumbnailWidth").toInt(),
                                               fieldText(*parts, "ThumbnailHeight").toInt());
    // An empty file also ends here, because the store refuses it just as it reports a failed
    // write.
    if (!stored) {
        Reply::text(res, 500, QString());
        return;
    }
    server.log(QStringLiteral("[上传] %1 from %2 -> %3").arg(file->fileName, userId, server.expand(UploadRoutes::fileUrl(*stored))));
    Reply::text(res, 200, stored->id);
}

void serveFile(DevServer &server, const HttpCall &call, httplib::Response &res)
{
    QString type;
    // Cuts the seven characters of the prefix, so "/files/AB.png" asks the store for "AB.png".
    const auto data = server.uploads().read(call.path().mid(kFilesPrefix.size()), &type);
    if (!data) {
        Reply::text(res, 404, QStringLiteral("Not Found"));
        return;
    }
    Reply::bytes(res, *data, type);
}

} // namespace

QString UploadRoutes::fileUrl(const StoredFile &file)
{
    return QStringLiteral("{SOAP}") + kFilesPrefix + file.fileName;
}

QString UploadRoutes::thumbnailUrl(const StoredFile &file)
{
    // Without a thumbnail, as for sound or video, the link falls back to the full file.
    return file.thumbnailName.isEmpty() ? fileUrl(file) : QStringLiteral("{SOAP}") + kFilesPrefix + file.thumbnailName;
}

void UploadRoutes::install(DevServer &server)
{
    ServiceRoutes &soap = server.routes(QStringLiteral("SOAP"));
    soap.postRawMultipart(QStringLiteral("/FileUploadHandler.ashx"),
                          server.bound(upload));
    soap.get(kFilesPrefix + QLatin1Char('*'), server.bound(serveFile));
}

} // namespace devserver
