#pragma once

#include "widgets/QNBasicFileManager.h"

#include <QImage>

// Images in files: read any format Qt reads, write the smallest JPEG atomically.
class QNImageFileManager : public QNBasicFileManager {
public:
    // A null image when nothing can be read.
    static QImage ImageAtPath(const QString &path);
    static bool saveImgToPath(const QImage &image, const QString &path);
};
