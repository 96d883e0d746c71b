#include "platform/ui/StatusBarView.h"

#include "platform/foundation/Device.h"

#include <QPainter>
#include <QTime>

namespace platform {

StatusBarView::StatusBarView(QWidget *parent)
    : View(QRectF(0, 0, 320, 20), parent)
{
    setUserInteractionEnabled(false);
}

void StatusBarView::setLight(bool light)
{
    m_light = light;
    update();
}

QRectF StatusBarView::carrierFrame()
{
    return QRectF(42, 0, 80, 20);
}

void StatusBarView::drawContent(QPainter &painter)
{
    const QColor ink = m_light ? Qt::white : Qt::black;
    painter.setPen(ink);
    QFont font = painter.font();
    font.setPixelSize(12);
    font.setBold(true);
    painter.setFont(font);
    // Signal dots and carrier on the left.
    painter.setBrush(ink);
    for (int i = 0; i < 5; ++i)
        painter.drawEllipse(QRectF(6 + i * 6.5, 7, 5, 5));
    font.setBold(false);
    painter.setFont(font);
    painter.drawText(carrierFrame(), Qt::AlignLeft | Qt::AlignVCenter, Device::carrierName());
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(0, 0, 320, 20), Qt::AlignCenter, QTime::currentTime().toString(QStringLiteral("HH:mm")));
    // Battery on the right.
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(284, 5.5, 24, 10), 2, 2);
    painter.setBrush(ink);
    painter.drawRect(QRectF(308.5, 8.5, 2, 4));
    painter.drawRect(QRectF(286, 7.5, 18, 6));
    painter.drawText(QRectF(240, 0, 40, 20), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("100%"));
}

} // namespace platform
