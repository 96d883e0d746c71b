#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <QUrl>

#include <list>

namespace platform {

// The two caches of the image loader: decoded images in memory and the downloaded files on
// disk, one file per address, named by the address's MD5 so that no address can steer where
// a file lands. Memory access is main-thread only; the file functions are safe on any thread.
//
// The memory cache is bounded twice, least recently used first out: by all the bytes it holds
// (`memoryLimitBytes`), and by the bytes of the pictures it alone still holds
// (`unsharedLimitBytes`). A picture a view shows costs nothing to keep; one whose screen has
// gone would otherwise stay decoded for the rest of the run. About a row's worth of those is
// kept, so that the rows just scrolled past find theirs at once; older ones are read again
// from disk.
class ImageCache {
public:
    static constexpr qint64 kDefaultMemoryLimit = 32 * 1024 * 1024;
    static constexpr qint64 kDefaultUnsharedLimit = 1024 * 1024;

    explicit ImageCache(const QString &directory, qint64 memoryLimitBytes = kDefaultMemoryLimit,
                        qint64 unsharedLimitBytes = kDefaultUnsharedLimit);

    QString directory() const { return m_directory; }
    void setDirectory(const QString &directory) { m_directory = directory; }
    QString filePath(const QUrl &url) const;
    // The text that names an address in both caches (and the loader's waiting list).
    static QString keyOf(const QUrl &url) { return url.toString(QUrl::FullyEncoded); }

    // A hit counts as a use.
    QImage memoryImage(const QUrl &url);
    void storeInMemory(const QUrl &url, const QImage &image);
    int memoryCount() const { return int(m_memoryIndex.size()); }
    // Lets go of the pictures beyond the bounds; pictures stop being shown without the cache
    // hearing of it, so the loader calls this with every request.
    void trimMemory();

    // Reads and decodes the cached file; a null image when missing or unreadable. A file
    // that is empty or does not decode whole (WholePicture) is removed: a miss, fetched again.
    static QImage readFile(const QString &path);
    // Replaces the file whole or not at all (AtomicFile); false when it could not.
    static bool writeFile(const QString &path, const QByteArray &data);

    void clearMemory();
    void clearDisk();

private:
    struct MemoryEntry {
        QString key;
        QImage image;
    };
    using MemoryList = std::list<MemoryEntry>;

    void forget(MemoryList::iterator entry);

    QString m_directory;
    qint64 m_memoryLimit = 0;
    qint64 m_unsharedLimit = 0;
    qint64 m_memoryBytes = 0;
    // Most recently used first.
    MemoryList m_memory;
    QHash<QString, MemoryList::iterator> m_memoryIndex;
};

} // namespace platform
