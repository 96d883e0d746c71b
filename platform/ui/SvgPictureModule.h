#pragma once

// What the SVG library hands to the program that opens it: Qt SVG's drawing of a picture.

#include <QImage>
#include <QString>

namespace platform {

struct SvgPictureModule {
    // The SVG file drawn at `scale` times its own size on a transparent ground; null when the
    // file is no SVG Qt can draw.
    QImage (*render)(const QString &path, int scale);
};

} // namespace platform
