/*
 * Draws a photo tile with the person's name in a 20-point band along its bottom edge.
 */
#include "pickup/CustmoasButton.h"

#include "platform/ui/Font.h"

#include <QPainter>

CustmoasButton::CustmoasButton(const QRectF &frame, QWidget *parent)
    : platform::Button(frame, Type::Custom, parent)
{
    setTitleFont(platform::Font::system(14));
    setTitleColor(Qt::black);
}

void CustmoasButton::drawContent(QPainter &painter)
{
    const QRectF bounds(QPointF(0, 0), frame().size());
    const platform::Image photo = currentImage();
    if (!photo.isNull())
        photo.draw(painter, QRectF(0, 0, 95, 100));
    painter.setPen(titleColor(controlState()));
    // In a tile 120 points high the band starts at 100, right under the photo; in a lower one the
    // name is drawn over the photo.
    drawTitleLine(painter, QRectF(0, bounds.height() - 20, bounds.width(), 20), currentTitle());
}
