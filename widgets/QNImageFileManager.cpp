#include "widgets/QNImageFileManager.h"

#include <QSaveFile>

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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!image.save(&file, "JPEG", 0)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
