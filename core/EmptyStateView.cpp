/*
 * Paints the placeholder of an empty screen: a tinted disc with a sheet on it and the text below.
 * addTo sizes the view to its host and adds it as a subview. drawContent works out the positions
 * from the bounds at each paint, so nothing but the text has to be kept between paints.
 */
#include "core/EmptyStateView.h"


#include <QPainter>
#include <QPainterPath>

EmptyStateView::EmptyStateView(const QRectF &frame, const QString &text)
    : View(frame)
    , m_text(text)
{
    setBackgroundColor(Qt::transparent);
    // The placeholder covers its whole host, so it must not take touches itself.
    setUserInteractionEnabled(false);
}

EmptyStateView *EmptyStateView::addTo(platform::View *view, const QString &text)
{
    auto *empty = new EmptyStateView(view->bounds(), text);
    view->addSubview(empty);
    return empty;
}

void EmptyStateView::drawContent(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = bounds();
    // Slightly above the middle, to leave room for the text. In a 320 x 500 area the centre is
    // (160, 190) and the disc spans y 156 to 224.
    const QPointF centre(area.width() / 2, area.height() * 0.38);
    const double radius = 34;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(94, 213, 63, 40));
    painter.drawEllipse(centre, radius, radius);
    // A folded sheet: the common sign for "nothing here yet".
    QPainterPath sheet;
    sheet.moveTo(centre + QPointF(-13, -17));
    sheet.lineTo(centre + QPointF(6, -17));
    // Cuts the top right corner with a 7 x 7 diagonal, which is the fold.
    sheet.lineTo(centre + QPointF(13, -10));
    sheet.lineTo(centre + QPointF(13, 17));
    sheet.lineTo(centre + QPointF(-13, 17));
    sheet.closeSubpath();
    painter.setBrush(Qt::white);
    painter.setPen(QPen(QColor(94, 213, 63), 2));
    painter.drawPath(sheet);
    painter.drawLine(centre + QPointF(-7, -3), centre + QPointF(7, -3));
    painter.drawLine(centre + QPointF(-7, 4), centre + QPointF(7, 4));
    painter.drawLine(centre + QPointF(-7, 11), centre + QPointF(2, 11));

    QFont font = painter.font();
    font.setPointSizeF(14);
    painter.setPen(QColor(130, 140, 140));
    // Starts 12 below the disc with 16 free at either side: in the 320 x 500 example y is 236 and
    // the width 288.
    const QRectF textRect(16, centre.y() + radius + 12, area.width() - 32, 44);
    m_textLayout.setText(m_text);
    m_textLayout.setFont(font);
    m_textLayout.setWidth(textRect.width());
    m_textLayout.setMaximumHeight(textRect.height());
    m_textLayout.draw(painter, textRect, Qt::AlignHCenter | Qt::AlignTop);
}
