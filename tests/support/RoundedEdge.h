#pragma once

// Reads a screenshot of a picture that clips to rounded corners under a border: whether any
// of the picture shows outside its border, and whether the border fills its ring.
#include <QColor>
#include <QImage>
#include <QRectF>

#include <algorithm>
#include <cmath>

namespace testsupport {

struct RoundedEdgeFaults {
    int slivers = 0;       // pixels of the picture's colour beyond the border's inner edge
    int missingBorder = 0; // pixels wholly within the ring that are not the border's colour
};

// How far `p` lies inside a rounded rectangle (negative: outside).
inline qreal depthInRoundedRect(const QRectF &box, qreal radius, const QPointF &p)
{
    radius = std::max<qreal>(0, std::min({radius, box.width() / 2, box.height() / 2}));
    const QRectF core = box.adjusted(radius, radius, -radius, -radius);
    const qreal dx = std::max({core.left() - p.x(), qreal(0), p.x() - core.right()});
    const qreal dy = std::max({core.top() - p.y(), qreal(0), p.y() - core.bottom()});
    if (dx > 0 || dy > 0)
        return radius - std::hypot(dx, dy);
    return radius + std::min({p.x() - core.left(), core.right() - p.x(), p.y() - core.top(), core.bottom() - p.y()});
}

// `shot` was taken at `scale`; `frame` is where the picture lies in it, in points. The picture
// is red: a pixel is the picture's where its red stands well above its green and blue.
inline RoundedEdgeFaults roundedEdgeFaults(const QImage &shot, qreal scale, const QRectF &frame, qreal radius,
                                           qreal width, const QColor &border)
{
    const auto pictureColoured = [](const QColor &c) { return c.red() - std::max(c.green(), c.blue()) > 80; };
    const QRectF inner = frame.adjusted(width, width, -width, -width);
    const qreal innerRadius = std::max<qreal>(radius - width, 0);
    const qreal pixel = 1 / scale;
    RoundedEdgeFaults faults;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QPointF p((x + 0.5) / scale, (y + 0.5) / scale);
            if (depthInRoundedRect(inner, innerRadius, p) > -pixel)
                continue;
            const QColor colour = shot.pixelColor(x, y);
            faults.slivers += pictureColoured(colour);
            faults.missingBorder += depthInRoundedRect(frame, radius, p) >= pixel && colour != border;
        }
    }
    return faults;
}

} // namespace testsupport
