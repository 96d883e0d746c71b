#pragma once

// Tells a colour emoji on screen from an outline glyph or a missing-glyph box: a colour
// emoji keeps its own pixels whatever the text colour, the others are painted in it.

#include <QColor>
#include <QImage>

#include <functional>

namespace testsupport {

// `shot` draws the text in the colour given and returns the picture. True when both
// pictures are the same and something besides the background was drawn.
inline bool drawnInItsOwnColours(const std::function<QImage(const QColor &textColour)> &shot)
{
    const QImage red = shot(QColor(255, 0, 0)).convertToFormat(QImage::Format_ARGB32);
    const QImage blue = shot(QColor(0, 0, 255)).convertToFormat(QImage::Format_ARGB32);
    if (red.isNull() || red != blue)
        return false;
    const QRgb background = red.pixel(0, 0);
    int drawn = 0;
    for (int y = 0; y < red.height(); ++y) {
        for (int x = 0; x < red.width(); ++x)
            drawn += red.pixel(x, y) != background ? 1 : 0;
    }
    return drawn >= 20;
}

// Pixels of strong colour (what a grey or black text never has).
inline int saturatedPixels(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int y = qMax(0, area.top()); y <= qMin(image.height() - 1, area.bottom()); ++y) {
        for (int x = qMax(0, area.left()); x <= qMin(image.width() - 1, area.right()); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.hsvSaturation() > 120 && c.value() > 120 ? 1 : 0;
        }
    }
    return count;
}

} // namespace testsupport
