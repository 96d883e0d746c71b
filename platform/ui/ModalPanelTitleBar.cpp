/*
 * Paints a bar from two stored colours, dark greys until setColors replaces them and asks for a
 * repaint.
 */
#include "platform/ui/ModalPanelTitleBar.h"

#include <QPainter>
#include <QRadialGradient>

#include <cmath>

namespace platform {

ModalPanelTitleBar::ModalPanelTitleBar(QWidget *parent)
    : View(parent)
{
    QColor corner, centre;
    corner.setRgbF(0.22, 0.22, 0.22, 1.0);
    centre.setRgbF(0.07, 0.07, 0.07, 1.0);
    setColors(corner, centre);
}

void ModalPanelTitleBar::setColors(const QColor &corner, const QColor &centre)
{
    m_corner = corner;
    m_centre = centre;
    update();
}

void ModalPanelTitleBar::drawContent(QPainter &painter)
{
    // The radius below is half the diagonal: a 240 by 70 bar gives hypot(120, 35) = 125.
    const QRectF b = bounds();
    // The centre colour in the middle, reaching the corner colour at the corners.
    QRadialGradient gradient(b.center(), std::hypot(b.width() / 2, b.height() / 2));
    gradient.setColorAt(0, m_centre);
    gradient.setColorAt(1, m_corner);
    painter.fillRect(b, gradient);
    // A pen of width 0 is cosmetic, one device pixel wide at any scale.
    painter.setPen(QPen(Qt::white, 0));
    painter.drawLine(QPointF(0, 0), QPointF(b.width(), 0));
    painter.setPen(QPen(Qt::black, 0));
    // One device pixel above the edge: height 44 at ratio 2 gives 43.5.
    const qreal bottom = b.height() - 1.0 / painter.device()->devicePixelRatioF();
    painter.drawLine(QPointF(0, bottom), QPointF(b.width(), bottom));
}

} // namespace platform
