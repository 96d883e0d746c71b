/*
 * Keeps the last non-null image and paints it centred, fitted or scaled; each change of image or
 * scale asks for a repaint.
 */
#include "platform/av/VideoFrameView.h"

#include <QPainter>

namespace platform {

VideoFrameView::VideoFrameView(const QRectF &frame, QWidget *parent) : View(frame, parent)
{
    setBackgroundColor(Qt::black);
    // Taps go to the screen beneath (the players' controls live there).
    setUserInteractionEnabled(false);
}

void VideoFrameView::showFrame(const QImage &frame)
{
    if (frame.isNull())
        return;
    m_frame = frame;
    ++m_framesShown;
    update();
}

void VideoFrameView::clearFrame()
{
    m_frame = QImage();
    update();
}

void VideoFrameView::setScaleFactor(double factor)
{
    m_scale = factor < 0 ? 0 : factor;
    update();
}

void VideoFrameView::drawContent(QPainter &painter)
{
    if (m_frame.isNull())
        return;
    const QSizeF area = bounds().size();
    QSizeF size = m_frame.size();
    // In a 320x320 area a 640x480 frame is fitted to 320x240 at (0, 40); with scale 1 it stays
    // 640x480 and starts at (-160, -80), so its edges fall outside.
    if (m_scale > 0)
        size *= m_scale;
    else
        size.scale(area, Qt::KeepAspectRatio);
    const QRectF target(QPointF((area.width() - size.width()) / 2, (area.height() - size.height()) / 2), size);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_frame);
}

} // namespace platform
