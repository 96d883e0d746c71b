/*
 * Draws a centred row of dots and turns a tap into a step of one page. The setters keep the
 * current page within the page count, and a tap is judged by the x stored at mouse release.
 * Drawing and tap handling compute the same row geometry, so a change to one must be made in the
 * other.
 */
#include "platform/ui/PageControl.h"

#include <QMouseEvent>
#include <QPainter>

namespace platform {

namespace {
constexpr qreal kDot = 7;
constexpr qreal kSpacing = 9;
} // namespace

PageControl::PageControl(QWidget *parent)
    : Control(parent)
{
}

PageControl::PageControl(const QRectF &frame, QWidget *parent)
    : Control(frame, parent)
{
}

void PageControl::setNumberOfPages(int pages)
{
    m_pages = qMax(0, pages);
    // Going from 5 pages to 3 while on page 4 lands on page 2; with no pages the index rests at 0.
    m_current = qBound(0, m_current, qMax(0, m_pages - 1));
    applyHidden();
    update();
}

void PageControl::setCurrentPage(int page)
{
    m_current = qBound(0, page, qMax(0, m_pages - 1));
    update();
}

void PageControl::setHidesForSinglePage(bool hides)
{
    m_hidesForSingle = hides;
    applyHidden();
}

void PageControl::applyHidden()
{
    if (m_hidesForSingle)
        setHidden(m_pages <= 1);
}

void PageControl::setPageIndicatorTintColor(const QColor &color)
{
    m_dot = color;
    update();
}

void PageControl::setCurrentPageIndicatorTintColor(const QColor &color)
{
    m_currentDot = color;
    update();
}

void PageControl::drawContent(QPainter &painter)
{
    if (m_pages <= 0)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Three dots take 3 * 7 + 2 * 9 = 39, so in a width of 100 they start at 30.5, 46.5 and 62.5.
    const qreal total = m_pages * kDot + (m_pages - 1) * kSpacing;
    qreal x = (bounds().width() - total) / 2;
    const qreal y = (bounds().height() - kDot) / 2;
    for (int i = 0; i < m_pages; ++i) {
        painter.setBrush(i == m_current ? m_currentDot : m_dot);
        painter.drawEllipse(QRectF(x, y, kDot, kDot));
        x += kDot + kSpacing;
    }
}

void PageControl::mouseReleaseEvent(QMouseEvent *event)
{
    // Stored before the base class handles the release, so that a tapped() call made from there
    // sees this position.
    m_tapX = event->position().x();
    Control::mouseReleaseEvent(event);
}

void PageControl::tapped()
{
    if (m_pages <= 0)
        return;
    const qreal total = m_pages * kDot + (m_pages - 1) * kSpacing;
    const qreal currentCenter = (width() - total) / 2 + m_current * (kDot + kSpacing) + kDot / 2;
    // A tap exactly on the centre of the current dot counts as forward.
    const int next = m_tapX < currentCenter ? m_current - 1 : m_current + 1;
    // At either end the tap is dropped without an action.
    if (next < 0 || next >= m_pages)
        return;
    m_current = next;
    update();
    sendActions(Event::ValueChanged);
}

} // namespace platform
