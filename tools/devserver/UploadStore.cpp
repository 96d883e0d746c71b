/*
 * Keeps uploaded files in a temporary folder, with an index from served name to file details.
 * store() writes to disk first and enters the names afterwards, so read() cannot find a name whose
 * file is still being written. The mutex guards only the index; disk and picture work run outside
 * it. QTemporaryDir removes the folder when the store is destroyed.
 */
#include "tools/devserver/UploadStore.h"

#include "platform/foundation/AtomicFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QUuid>

namespace devserver {

namespace {

// Read in both directions: extension to type when storing, and type to extension when the sender's
// file name is no help.
const QHash<QString, QString> &mimeByExtension()
{
    static const QHash<QString, QString> map{
        {QStringLiteral("jpg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("png"), QStringLiteral("image/png")},
        {QStringLiteral("mp3"), QStringLiteral("audio/mpeg")},
        {QStringLiteral("amr"), QStringLiteral("audio/amr")},
        {QStringLiteral("mp4"), QStringLiteral("video/mp4")},
        {QStringLiteral("bin"), QStringLiteral("application/octet-stream")},
    };
    return map;
}

QByteArray thumbnail(const QImage &image, int width, int height)
{
    // Scales until both sides cover the target, then cuts the middle out. A 400x300 picture for
    // 100x100 becomes 133x100, and the crop starts at x = 16, y = 0.
    const QImage scaled = image.scaled(width, height, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QImage cropped = scaled.copy((scaled.width() - width) / 2, (scaled.height() - height) / 2, width, height);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    cropped.save(&buffer, "JPEG", 80);
    return out;
}

} // namespace

UploadStore::UploadStore() : m_dir(QDir::tempPath() + QStringLiteral("/bw-devserver-uploads-XXXXXX"))
{
}

QString UploadStore::extensionFor(const QString &originalName, const QString &contentType)
{
    // The stored name never takes anything from the sender but a known extension.
    const QString suffix = QFileInfo(originalName).suffix().toLower();
    // A known suffix outranks the declared type, so "a.PNG" sent as image/jpeg is kept as png.
    if (mimeByExtension().contains(suffix))
        return suffix;
    // The whole type must match: "image/png; x=1" finds nothing and ends as "bin".
    const QString fromType = mimeByExtension().key(contentType.toLower());
    return fromType.isEmpty() ? QStringLiteral("bin") : fromType;
}

std::optional<StoredFile> UploadStore::store(const QByteArray &data, const QString &originalName,
                                             const QString &contentType, const QString &userId,
                                             int thumbWidth, int thumbHeight)
{
    if (!m_dir.isValid() || data.isEmpty())
        return std::nullopt;
    StoredFile file;
    // Id128 gives 32 hex digits without braces or hyphens, so the id can be used as a file name as
    // it is.
    file.id = QUuid::createUuid().toString(QUuid::Id128).toUpper();
    const QString ext = extensionFor(originalName, contentType);
    file.fileName = file.id + QLatin1Char('.') + ext;
    // Always finds a type, since extensionFor() returns only keys of the table, "bin" included.
    file.contentType = mimeByExtension().value(ext);
    file.userId = userId;
    if (!platform::AtomicFile::write(m_dir.filePath(file.fileName), data))
        return std::nullopt;

    StoredFile thumb;
    // The upper limit bounds the memory a requested size can take; a size out of range just means
    // no thumbnail.
    if (thumbWidth > 0 && thumbHeight > 0 && thumbWidth <= 2048 && thumbHeight <= 2048) {
        const QImage image = QImage::fromData(data);
        if (!image.isNull()) {
            file.thumbnailName = file.id + QStringLiteral("_thumb.jpg");
            // A failed thumbnail does not fail the upload: clearing the name makes links use the
            // full file.
            if (!platform::AtomicFile::write(m_dir.filePath(file.thumbnailName), thumbnail(image, thumbWidth, thumbHeight)))
                file.thumbnailName.clear();
        }
    }
    std::lock_guard lock(m_mutex);
    m_byName.insert(file.fileName, file);
    if (!file.thumbnailName.isEmpty()) {
        thumb = file;
        // thumbnail() writes JPEG whatever the upload was, so this entry needs its own type.
        thumb.contentType = QStringLiteral("image/jpeg");
        m_byName.insert(file.thumbnailName, thumb);
    }
    return file;
}

std::optional<StoredFile> UploadStore::byId(const QString &id) const
{
    // The index is keyed by served name, so finding an id means walking it under the lock.
    std::lock_guard lock(m_mutex);
    for (const StoredFile &file : m_byName) {
        if (file.id == id && file.fileName.startsWith(id + QLatin1Char('.')))
            return file;
    }
    return std::nullopt;
}

std::optional<QByteArray> UploadStore::read(const QString &servedName, QString *contentType) const
{
    StoredFile file;
    {
        std::lock_guard lock(m_mutex);
        // Only names this store handed out are served, so no request path reaches the disk.
        const auto it = m_byName.constFind(servedName);
        if (it == m_byName.constEnd())
            return std::nullopt;
        // Copied so that the lock can be released before the slower disk read.
        file = *it;
    }
    QFile in(m_dir.filePath(servedName));
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    *contentType = file.contentType;
    return in.readAll();
}

} // namespace devserver
