#include "platform/ui/StatusBarView.h"

#include "platform/foundation/Device.h"
#include "platform/ui/Application.h"

#include <QPainter>
#include <QTimer>

namespace platform {

namespace {
// A little past the minute, so that the clock read then shows the new one.
constexpr int kStatusBarMinuteSlackMs = 20;
} // namespace

StatusBarView::StatusBarView(QWidget *parent)
    : View(QRectF(0, 0, 320, 20), parent)
    , m_minute(new QTimer(this))
{
    setUserInteractionEnabled(false);
    QFont font = this->font();
    font.setPixelSize(12);
    m_carrier.setFont(font);
    m_carrier.setWidth(carrierFrame().width());
    m_carrier.setWrap(TextLayout::Wrap::None);
    font.setBold(true);
    m_clock.setFont(font);
    m_battery.setFont(font);
    m_battery.setText(QStringLiteral("100%"));
    m_minute->setSingleShot(true);
    m_minute->setTimerType(Qt::PreciseTimer);
    connect(m_minute, &QTimer::timeout, this, [this] {
        update();
        waitForNextMinute();
    });
    waitForNextMinute();
}

void StatusBarView::waitForNextMinute()
{
    const QTime now = Application::shared().now().time();
    m_minute->start(60 * 1000 - (now.second() * 1000 + now.msec()) + kStatusBarMinuteSlackMs);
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
    // Neither the device's carrier nor the clock says when it changes: each is read here, and
    // laid out again only when its text is new.
    m_carrier.setText(Device::carrierName());
    m_clock.setText(Application::shared().now().toString(QStringLiteral("HH:mm")));

    const QColor ink = m_light ? Qt::white : Qt::black;
    painter.setPen(ink);
    // Signal dots and carrier on the left.
    painter.setBrush(ink);
    for (int i = 0; i < 5; ++i)
        painter.drawEllipse(QRectF(6 + i * 6.5, 7, 5, 5));
    m_carrier.draw(painter, carrierFrame(), Qt::AlignLeft | Qt::AlignVCenter);
    m_clock.draw(painter, QRectF(0, 0, 320, 20), Qt::AlignCenter);
    // Battery on the right.
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(284, 5.5, 24, 10), 2, 2);
    painter.setBrush(ink);
    painter.drawRect(QRectF(308.5, 8.5, 2, 4));
    painter.drawRect(QRectF(286, 7.5, 18, 6));
    m_battery.draw(painter, QRectF(240, 0, 40, 20), Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace platform
