/*
 * Holds an on/off state and paints it as a rounded track with a knob at one end. A tap flips the
 * state and then sends ValueChanged, so listeners read the new one.
 */
#include "platform/ui/Switch.h"

#include <QPainter>

namespace platform {

Switch::Switch(QWidget *parent)
    : Control(QRectF(0, 0, 51, 31), parent)
{
}

Switch::Switch(const QPointF &origin, QWidget *parent)
    : Control(QRectF(origin, QSizeF(51, 31)), parent)
{
}

// Sends no event, and the unnamed animation flag has no effect: the knob jumps.
void Switch::setOn(bool on, bool)
{
    m_on = on;
    update();
}

void Switch::setOnTintColor(const QColor &color)
{
    m_onTint = color;
    update();
}

void Switch::tapped()
{
    m_on = !m_on;
    update();
    sendActions(Event::ValueChanged);
}

void Switch::drawContent(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = bounds().adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal r = track.height() / 2;
    painter.setPen(m_on ? Qt::NoPen : QPen(QColor(229, 229, 229), 1.5));
    painter.setBrush(m_on ? m_onTint : QColor(Qt::white));
    painter.drawRoundedRect(track, r, r);
    // At 51 x 31 the track is 30 high and the knob 27, with its left edge at 2 when off and 22
    // when on.
    const qreal knob = track.height() - 3;
    const QRectF knobRect(m_on ? track.right() - knob - 1.5 : track.left() + 1.5, track.top() + 1.5, knob, knob);
    painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(knobRect);
}

} // namespace platform
