/*
 * Draws a ring of spokes and makes it seem to turn by moving the brightest spoke, with nothing
 * rotated. The timer holds the running state: each tick advances m_step and asks for a repaint,
 * and drawContent works out every spoke's opacity from m_step.
 */
#include "platform/ui/ActivityIndicator.h"

#include "platform/ui/Color.h"

#include <QPainter>
#include <QTimer>

#include <cmath>

namespace platform {

namespace {
constexpr int kSpokes = 12;
}

ActivityIndicator::ActivityIndicator(Style style, QWidget *parent)
    : View(parent)
    , m_timer(new QTimer(this))
    , m_color(style == Style::Gray ? Color::gray() : QColor(Qt::white))
{
    const qreal side = style == Style::WhiteLarge ? 37 : 20;
    setFrame(QRectF(0, 0, side, side));
    setUserInteractionEnabled(false);
    // At 80 ms a step, the twelve spokes make one turn in 960 ms.
    m_timer->setInterval(80);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % kSpokes;
        update();
    });
    setHidden(true);
}

void ActivityIndicator::startAnimating()
{
    m_timer->start();
    setHidden(false);
}

void ActivityIndicator::stopAnimating()
{
    m_timer->stop();
    if (m_hidesWhenStopped)
        setHidden(true);
}

bool ActivityIndicator::isAnimating() const
{
    return m_timer->isActive();
}

void ActivityIndicator::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    // While the wheel runs only the flag changes; stopAnimating() applies it later.
    if (!isAnimating())
        setHidden(hides);
}

void ActivityIndicator::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void ActivityIndicator::drawContent(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF c = bounds().center();
    const qreal outer = qMin(bounds().width(), bounds().height()) / 2.0;
    const qreal inner = outer * 0.45;
    const qreal thickness = qMax<qreal>(2, outer * 0.18);
    for (int i = 0; i < kSpokes; ++i) {
        QColor color = m_color;
        // The newest spoke is brightest; older ones fade.
        const int age = (m_step - i + kSpokes) % kSpokes;
        // With m_step 2, spoke 5 has age 9 and opacity 0.37; the oldest, age 11, still shows at
        // 0.23.
        color.setAlphaF(1.0 - age * 0.07);
        painter.setPen(QPen(color, thickness, Qt::SolidLine, Qt::RoundCap));
        const qreal angle = i * 2 * M_PI / kSpokes;
        // Spoke 0 points up and the rest follow clockwise, as y grows downward. The outer end
        // stops half a thickness short so its round cap stays inside the bounds.
        painter.drawLine(c + QPointF(std::sin(angle), -std::cos(angle)) * inner,
                         c + QPointF(std::sin(angle), -std::cos(angle)) * (outer - thickness / 2));
    }
}

} // namespace platform
