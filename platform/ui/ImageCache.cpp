/*
 * Keeps decoded pictures in a list ordered by last use, and downloaded bytes in files, both found
 * by the text of the address. The index holds iterators into the list and the byte total mirrors
 * its contents, so the three must change together. Reading and writing files touches no member,
 * and putting a picture read from disk into memory is left to the caller.
 */
#include "platform/ui/ImageCache.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/ui/WholePicture.h"

#include <QCryptographicHash>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform {

ImageCache::ImageCache(const QString &directory, qint64 memoryLimitBytes, qint64 unsharedLimitBytes)
    : m_directory(directory)
    , m_memoryLimit(memoryLimitBytes)
    , m_unsharedLimit(unsharedLimitBytes)
{
}

QString ImageCache::filePath(const QUrl &url) const
{
    const QByteArray digest = QCryptographicHash::hash(keyOf(url).toUtf8(), QCryptographicHash::Md5).toHex();
    return m_directory + QLatin1Char('/') + QString::fromLatin1(digest);
}

QImage ImageCache::memoryImage(const QUrl &url)
{
    const auto found = m_memoryIndex.constFind(keyOf(url));
    if (found == m_memoryIndex.constEnd())
        return QImage();
    // Moves the node without copying it, so the iterator held in the index stays valid.
    m_memory.splice(m_memory.begin(), m_memory, *found);
    return m_memory.front().image;
}

void ImageCache::storeInMemory(const QUrl &url, const QImage &image)
{
    if (image.isNull())
        return;
    const QString key = keyOf(url);
    // An older picture under the same key goes first, or its bytes would stay in the total and its
    // node in the list with no index entry.
    if (const auto found = m_memoryIndex.constFind(key); found != m_memoryIndex.constEnd())
        forget(*found);
    m_memory.push_front(MemoryEntry{key, image});
    m_memoryIndex.insert(key, m_memory.begin());
    m_memoryBytes += image.sizeInBytes();
    trimMemory();
}

void ImageCache::forget(MemoryList::iterator entry)
{
    m_memoryBytes -= entry->image.sizeInBytes();
    m_memoryIndex.remove(entry->key);
    m_memory.erase(entry);
}

void ImageCache::trimMemory()
{
    // The sum runs from newest to oldest and still counts dropped pictures: with a limit of 1000,
    // unshared pictures of 600, 300, 400 and 50 bytes sum to 600, 900, 1300 and 1350, so the last
    // two go.
    qint64 unshared = 0;
    for (auto entry = m_memory.begin(); entry != m_memory.end();) {
        const auto next = std::next(entry);
        // Detached: no view, cell or caller holds the picture any more, only this cache.
        if (entry->image.isDetached()) {
            unshared += entry->image.sizeInBytes();
            if (unshared > m_unsharedLimit)
                forget(entry);
        }
        entry = next;
    }
    while (m_memoryBytes > m_memoryLimit && !m_memory.empty())
        forget(std::prev(m_memory.end()));
}

QImage ImageCache::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    const QImage image = WholePicture::decode(file.readAll());
    // An empty or cut file (a crash, a full disk under an older version) is no picture: it
    // goes, so that the picture is fetched again instead of shown half grey.
    if (image.isNull())
        file.remove();
    return image;
}

bool ImageCache::writeFile(const QString &path, const QByteArray &data)
{
    // clearDisk() removes the directory itself, so it may have to be made again here.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return AtomicFile::write(path, data);
}

void ImageCache::clearMemory()
{
    m_memory.clear();
    m_memoryIndex.clear();
    m_memoryBytes = 0;
}

void ImageCache::clearDisk()
{
    QDir dir(m_directory);
    if (dir.exists())
        dir.removeRecursively();
}

} // namespace platform
