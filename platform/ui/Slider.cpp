/*
 * Maps a value in a range to a thumb position and a finger's x back to a value. A press starts the
 * drag and tracks at once, so the thumb jumps to the finger; moves and the release track too.
 * Tracking stores the value and notes that it changed, which decides whether the release or a
 * cancelled press has anything to send. The setters only store and repaint, while actions come
 * from the mouse handlers and the cancellation.
 */
#include "platform/ui/Slider.h"

#include <QMouseEvent>
#include <QPainter>

namespace platform {

namespace {
constexpr qreal sliderTrackHeight = 2.0;
constexpr qreal sliderDefaultThumb = 28.0;
} // namespace

Slider::Slider(const QRectF &frame, QWidget *parent) : Control(frame, parent)
{
}

void Slider::setValue(float value)
{
    m_value = qBound(m_minimum, value, m_maximum);
    update();
}

void Slider::setMinimumValue(float value)
{
    m_minimum = value;
    // Pulls the other end along so the range never inverts; the clamp in setValue needs minimum <=
    // maximum, so this comes first.
    m_maximum = qMax(m_maximum, value);
    setValue(m_value);
}

void Slider::setMaximumValue(float value)
{
    m_maximum = value;
    m_minimum = qMin(m_minimum, value);
    setValue(m_value);
}

void Slider::setMinimumTrackTintColor(const QColor &color)
{
    m_minimumTrack = color;
    update();
}

void Slider::setMaximumTrackTintColor(const QColor &color)
{
    m_maximumTrack = color;
    update();
}

void Slider::setThumbImage(const Image &image)
{
    m_thumb = image;
    update();
}

QSizeF Slider::thumbSize() const
{
    return m_thumb.isNull() ? QSizeF(sliderDefaultThumb, sliderDefaultThumb) : m_thumb.size();
}

QPointF Slider::thumbCenter() const
{
    // The centre stays half a thumb away from both ends, so the thumb is never cut off. At width
    // 228 with the default thumb, half is 14 and span 200: 0.25 in a range of 0 to 1 lands at x =
    // 64. An empty range puts it at the left.
    const qreal half = thumbSize().width() / 2;
    const qreal span = qMax<qreal>(0, bounds().width() - 2 * half);
    const qreal range = m_maximum - m_minimum;
    const qreal fraction = range > 0 ? (m_value - m_minimum) / range : 0;
    return QPointF(half + span * fraction, bounds().height() / 2);
}

void Slider::drawContent(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF thumb = thumbCenter();
    const qreal half = thumbSize().width() / 2;
    const qreal y = bounds().height() / 2 - sliderTrackHeight / 2;
    const QRectF left(half, y, thumb.x() - half, sliderTrackHeight);
    const QRectF right(thumb.x(), y, bounds().width() - half - thumb.x(), sliderTrackHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_maximumTrack);
    painter.drawRoundedRect(right, 1, 1);
    painter.setBrush(m_minimumTrack);
    painter.drawRoundedRect(left, 1, 1);
    QRectF thumbRect(QPointF(), thumbSize());
    thumbRect.moveCenter(thumb);
    if (!m_thumb.isNull()) {
        m_thumb.draw(painter, thumbRect);
        return;
    }
    painter.setBrush(Qt::white);
    painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    painter.drawEllipse(thumbRect.adjusted(1, 1, -1, -1));
}

void Slider::track(qreal x)
{
    const qreal half = thumbSize().width() / 2;
    const qreal span = bounds().width() - 2 * half;
    // The inverse of thumbCenter: at width 228, x = 64 gives 0.25 again. Positions beyond the ends
    // clamp to them, and a slider no wider than its thumb gives the minimum.
    const qreal fraction = span > 0 ? qBound<qreal>(0, (x - half) / span, 1) : 0;
    const float value = float(m_minimum + fraction * (m_maximum - m_minimum));
    if (value == m_value)
        return;
    setValue(value);
    m_changed = true;
    if (m_continuous)
        sendActions(Event::ValueChanged);
}

void Slider::mousePressEvent(QMouseEvent *event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    beginFollowingPress();
    m_dragging = true;
    m_changed = false;
    // Must be saved before track() below, which may already move the value; pressCancelled()
    // returns to it.
    m_valueAtPress = m_value;
    setHighlighted(true);
    sendActions(Event::TouchDown);
    track(event->position().x());
}

void Slider::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        track(event->position().x());
}

void Slider::mouseReleaseEvent(QMouseEvent *event)
{
    // Covers releases whose press was refused or has since been cancelled.
    if (!m_dragging)
        return;
    m_dragging = false;
    endFollowingPress();
    setHighlighted(false);
    // Takes in the final position before the single ValueChanged of a non-continuous slider goes
    // out, ahead of the touch-up event.
    track(event->position().x());
    if (!m_continuous && m_changed)
        sendActions(Event::ValueChanged);
    sendActions(rect().contains(event->position().toPoint()) ? Event::TouchUpInside : Event::TouchUpOutside);
}

void Slider::pressCancelled()
{
    // The press was the scroll's: the thumb goes back to where the finger found it.
    m_dragging = false;
    if (!m_changed)
        return;
    m_changed = false;
    setValue(m_valueAtPress);
    // Listeners have heard the values of the drag, so they are told of the return as well; a
    // non-continuous slider has sent none yet.
    if (m_continuous)
        sendActions(Event::ValueChanged);
}

} // namespace platform
