// Writes a picture as a mapped bitmap (platform/ui/MappedBitmap.h), for the build to prepare
// the pictures a first frame shows.
//
//   prepare_bitmap PICTURE OUTPUT SCALE
#include "platform/ui/MappedBitmap.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    bool scaleRead = false;
    const int scale = arguments.size() == 4 ? arguments[3].toInt(&scaleRead) : 0;
    if (!scaleRead) {
        std::fprintf(stderr, "usage: prepare_bitmap PICTURE OUTPUT SCALE\n");
        return 2;
    }
    const QImage picture(arguments[1]);
    const QByteArray bitmap = platform::MappedBitmap::encode(picture, scale);
    if (bitmap.isEmpty()) {
        std::fprintf(stderr, "prepare_bitmap: %s is not a picture that can be prepared\n", qPrintable(arguments[1]));
        return 1;
    }
    QSaveFile out(arguments[2]);
    if (!out.open(QIODevice::WriteOnly) || out.write(bitmap) != bitmap.size() || !out.commit()) {
        std::fprintf(stderr, "prepare_bitmap: cannot write %s\n", qPrintable(arguments[2]));
        return 1;
    }
    return 0;
}
