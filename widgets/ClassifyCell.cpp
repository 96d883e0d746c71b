/*
 * Draws each row as a slice of one white card, with its icon, label and arrow placed on top. The
 * first and last flags choose the outline in cardPath, which drawCard fills before adding the
 * separator. Changing a flag or laying the row out asks for a repaint, because the outline depends
 * on both flags and size.
 */
#include "widgets/ClassifyCell.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <QPainter>

namespace {
constexpr double kRadius = 5;
}

ClassifyCell::ClassifyCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : BaseCell(style, reuseIdentifier, parent)
    , m_categoryIv(new platform::ImageView(QRectF(12, 7, 30, 30)))
    , m_descriptionLbl(new platform::Label(QRectF(55, 8, 200, 30)))
    , m_enterIv(new platform::ImageView(QRectF(270, 10, 25, 24), platform::Image::named(QStringLiteral("enter_bth.png"))))
{
    setBackgroundColor(Qt::transparent);
    m_descriptionLbl->setFont(platform::Font::system(15));
    contentView()->addSubview(m_categoryIv);
    contentView()->addSubview(m_descriptionLbl);
    contentView()->addSubview(m_enterIv);
}

void ClassifyCell::setIsFirstCell(bool first)
{
    m_first = first;
    update();
}

void ClassifyCell::setIsLastCell(bool last)
{
    m_last = last;
    update();
}

void ClassifyCell::layoutSubviews()
{
    BaseCell::layoutSubviews();
    update();
}

QPainterPath ClassifyCell::cardPath(const QSizeF &size, bool first, bool last)
{
    const double w = size.width();
    const double h = size.height();
    const double d = 2 * kRadius;
    QPainterPath path;
    // Clockwise from the top left; a corner is an arc where the card is rounded there.
    if (first) {
        path.moveTo(0, kRadius);
        // Qt counts angles counterclockwise from three o'clock, so a sweep of -90 runs clockwise:
        // from 180 degrees at (0, 5) to 90 degrees at (5, 0).
        path.arcTo(0, 0, d, d, 180, -90);
        path.lineTo(w - kRadius, 0);
        path.arcTo(w - d, 0, d, d, 90, -90);
    } else {
        // Square corners let this row meet the one above without a gap.
        path.moveTo(0, 0);
        path.lineTo(w, 0);
    }
    if (last) {
        path.lineTo(w, h - kRadius);
        path.arcTo(w - d, h - d, d, d, 0, -90);
        path.lineTo(kRadius, h);
        path.arcTo(0, h - d, d, d, 270, -90);
    } else {
        path.lineTo(w, h);
        path.lineTo(0, h);
    }
    path.closeSubpath();
    return path;
}

void ClassifyCell::drawContent(QPainter &painter)
{
    BaseCell::drawContent(painter);
    drawCard(painter, bounds().size(), m_first, m_last);
}

void ClassifyCell::drawCard(QPainter &painter, const QSizeF &size, bool first, bool last)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(cardPath(size, first, last), Qt::white);
    if (!last) {
        // The separator along the bottom edge, inside the row.
        painter.setPen(QPen(platform::Color::white(0.8), 1));
        // A 1-point pen reaches half a point to each side, so in a 44-point row the line at 43.5
        // covers 43 to 44.
        painter.drawLine(QPointF(0, size.height() - 0.5), QPointF(size.width(), size.height() - 0.5));
    }
}
