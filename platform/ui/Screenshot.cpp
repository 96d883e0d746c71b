/*
 * Renders widgets into images at a chosen scale and writes them as PNG files, on request into a
 * folder named by the environment.
 */
#include "platform/ui/Screenshot.h"

#include "platform/ui/Screen.h"

#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QWidget>

namespace platform {

QImage Screenshot::grab(QWidget *widget, qreal scale)
{
    if (!widget)
        return {};
    QPixmap pixmap(widget->size() * scale);
    // With the ratio set, render() still paints in points: 320 x 568 at scale 2 fills 640 x 1136
    // pixels.
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::white);
    widget->render(&pixmap);
    return pixmap.toImage();
}

QImage Screenshot::grabScreen()
{
    return Screen::main().grab();
}

bool Screenshot::savePng(const QImage &image, const QString &path)
{
    if (image.isNull())
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    return image.save(path, "PNG");
}

QString Screenshot::saveIfRequested(const QImage &image, const QString &name)
{
    const QString dir = qEnvironmentVariable("BRIGHTWICK_SCREENSHOTS");
    if (dir.isEmpty())
        return {};
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    // A failed save gives an empty string, the same as no folder set.
    return savePng(image, path) ? path : QString();
}

} // namespace platform
