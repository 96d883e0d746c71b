// The entry of the SVG library (see Image.h and platform/CMakeLists.txt): Qt SVG is linked
// here alone.

#include "platform/ui/SvgPictureModule.h"

#include <QPainter>
#include <QSvgRenderer>

namespace {

QImage svgPictureRender(const QString &path, int scale)
{
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    QImage bitmap(renderer.defaultSize() * scale, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::transparent);
    QPainter painter(&bitmap);
    renderer.render(&painter);
    painter.end();
    return bitmap;
}

const platform::SvgPictureModule svgPictureModule = {svgPictureRender};

} // namespace

extern "C" Q_DECL_EXPORT const platform::SvgPictureModule *brightwickSvgPictureModule()
{
    return &svgPictureModule;
}
