#include "widgets/QNImageFileManager.h"

#include "platform/foundation/AtomicFile.h"

#include <QBuffer>

QImage QNImageFileManager::ImageAtPath(const QString &path)
{
    if (!isExistFileAtPath(path))
        return {};
    return QImage(path);
}

bool QNImageFileManager::saveImgToPath(const QImage &image, const QString &path)
{
    if (image.isNull() || path.isEmpty() || !prepareFolderFor(path))
        return false;
    // Encoded first: the picture is then written as one piece that the disk takes or refuses.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "JPEG", 0))
        return false;
    return platform::AtomicFile::write(path, jpeg);
}
