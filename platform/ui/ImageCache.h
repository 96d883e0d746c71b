#pragma once

#include <QCache>
#include <QImage>
#include <QString>
#include <QUrl>

namespace platform {

// The two caches of the image loader: decoded images in memory (bounded by bytes) and the
// downloaded files on disk, one file per address, named by the address's MD5 so that no
// address can steer where a file lands. Memory access is main-thread only; the file
// functions are safe on any thread.
class ImageCache {
public:
    explicit ImageCache(const QString &directory, qint64 memoryLimitBytes = 32 * 1024 * 1024);

    QString directory() const { return m_directory; }
    void setDirectory(const QString &directory) { m_directory = directory; }
    QString filePath(const QUrl &url) const;
    // The text that names an address in both caches (and the loader's waiting list).
    static QString keyOf(const QUrl &url) { return url.toString(QUrl::FullyEncoded); }

    QImage memoryImage(const QUrl &url) const;
    void storeInMemory(const QUrl &url, const QImage &image);
    int memoryCount() const { return m_memory.count(); }

    // Reads and decodes the cached file; a null image when missing or unreadable.
    static QImage readFile(const QString &path);
    // Writes through a temporary file, so a reader never sees half a picture.
    static bool writeFile(const QString &path, const QByteArray &data);

    void clearMemory();
    void clearDisk();

private:
    QString m_directory;
    QCache<QString, QImage> m_memory;
};

} // namespace platform
