/*
 * Paints a track and, over it, a fill whose width follows the progress; the setters store a value
 * and ask for a repaint.
 */
#include "platform/ui/ProgressView.h"

#include <QPainter>

#include <algorithm>

namespace platform {

ProgressView::ProgressView(const QRectF &frame, QWidget *parent)
    : View(frame, parent)
{
}

void ProgressView::setProgress(float progress)
{
    // 1.3 is kept as 1 and -0.2 as 0, so the fill cannot outgrow the track.
    m_progress = std::clamp(progress, 0.0f, 1.0f);
    update();
}

void ProgressView::setProgressTintColor(const QColor &color)
{
    m_progressTint = color;
    update();
}

void ProgressView::setTrackTintColor(const QColor &color)
{
    m_trackTint = color;
    update();
}

void ProgressView::drawContent(QPainter &painter)
{
    const QRectF track = bounds();
    // Half the height as radius makes the ends round.
    const qreal radius = track.height() / 2;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_trackTint);
    painter.drawRoundedRect(track, radius, radius);
    if (m_progress > 0) {
        painter.setBrush(m_progressTint);
        // At 0.25 a 200-point track is filled for 50.
        painter.drawRoundedRect(QRectF(track.topLeft(), QSizeF(track.width() * m_progress, track.height())), radius, radius);
    }
}

} // namespace platform
