#include "platform/ui/ImageCache.h"

#include <QCryptographicHash>
#include <algorithm>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace platform {

ImageCache::ImageCache(const QString &directory, qint64 memoryLimitBytes)
    : m_directory(directory)
{
    // QCache counts cost in units we choose: kilobytes keep large limits inside an int.
    m_memory.setMaxCost(qsizetype(memoryLimitBytes / 1024));
}

QString ImageCache::filePath(const QUrl &url) const
{
    const QByteArray digest = QCryptographicHash::hash(keyOf(url).toUtf8(), QCryptographicHash::Md5).toHex();
    return m_directory + QLatin1Char('/') + QString::fromLatin1(digest);
}

QImage ImageCache::memoryImage(const QUrl &url) const
{
    const QImage *image = m_memory.object(keyOf(url));
    return image ? *image : QImage();
}

void ImageCache::storeInMemory(const QUrl &url, const QImage &image)
{
    if (image.isNull())
        return;
    const qsizetype cost = std::max<qsizetype>(1, image.sizeInBytes() / 1024);
    m_memory.insert(keyOf(url), new QImage(image), cost);
}

QImage ImageCache::readFile(const QString &path)
{
    QImage image;
    if (QFileInfo::exists(path))
        image.load(path);
    return image;
}

bool ImageCache::writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(data);
    return file.commit();
}

void ImageCache::clearMemory()
{
    m_memory.clear();
}

void ImageCache::clearDisk()
{
    QDir dir(m_directory);
    if (dir.exists())
        dir.removeRecursively();
}

} // namespace platform
