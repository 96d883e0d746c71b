#include "platform/ui/Label.h"

#include "platform/ui/Font.h"
#include "platform/ui/TextMeasure.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <climits>

namespace platform {

Label::Label(QWidget *parent)
    : View(parent)
    , m_font(Font::system(17))
{
    setUserInteractionEnabled(false);
}

Label::Label(const QRectF &frame, const QString &text, QWidget *parent)
    : Label(parent)
{
    setFrame(frame);
    m_text = text;
}

void Label::setText(const QString &text)
{
    m_text = text;
    update();
}

void Label::setFont(const QFont &font)
{
    m_font = font;
    update();
}

void Label::setTextColor(const QColor &color)
{
    m_color = color;
    update();
}

void Label::setTextAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    update();
}

void Label::setNumberOfLines(int lines)
{
    m_lines = qMax(0, lines);
    update();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts)
{
    m_adjusts = adjusts;
    update();
}

void Label::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    update();
}

QSizeF Label::sizeThatFits(const QSizeF &size) const
{
    if (m_lines == 1)
        return TextMeasure::size(m_text, m_font);
    QSizeF fitted = TextMeasure::size(m_text, m_font, QSizeF(size.width(), 0));
    if (m_lines > 1)
        fitted.setHeight(qMin(fitted.height(), QFontMetricsF(m_font).lineSpacing() * m_lines));
    return fitted;
}

void Label::drawContent(QPainter &painter)
{
    if (m_text.isEmpty())
        return;
    QFont font = m_font;
    const QRectF box(rect());
    if (m_adjusts && m_lines == 1) {
        // Shrink down to half the size before cutting the text short.
        const qreal full = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
        for (qreal px = full; px > full / 2; px -= 0.5) {
            font.setPixelSize(qRound(px));
            if (QFontMetricsF(font).horizontalAdvance(m_text) <= box.width())
                break;
        }
    }
    painter.setFont(font);
    painter.setPen(m_highlighted && m_highlightedColor.isValid() ? m_highlightedColor : m_color);
    const QFontMetricsF metrics(font);

    // Lay the text out line by line so the last visible line can end in an ellipsis.
    QTextLayout layout(m_text, font);
    QTextOption option;
    option.setWrapMode(m_lines == 1 ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<QPair<int, int>> lines;
    const int maxLines = m_lines == 0 ? INT_MAX : m_lines;
    const int fitLines = qMax(1, int(box.height() / metrics.lineSpacing()));
    const int allowed = qMin(maxLines, m_lines == 1 ? 1 : fitLines);
    bool truncated = false;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(m_lines == 1 ? 1e6 : box.width());
        if (lines.size() == allowed) {
            truncated = true;
            break;
        }
        lines.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();

    const qreal total = lines.size() * metrics.lineSpacing();
    qreal y = box.top() + (box.height() - total) / 2;
    for (int i = 0; i < lines.size(); ++i) {
        QString text = m_text.mid(lines[i].first, lines[i].second);
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        const bool last = i == lines.size() - 1;
        if (last && (truncated || metrics.horizontalAdvance(text) > box.width())) {
            const QString rest = truncated ? m_text.mid(lines[i].first) : text;
            text = metrics.elidedText(rest.simplified(), Qt::ElideRight, box.width());
        }
        painter.drawText(QRectF(box.left(), y, box.width(), metrics.lineSpacing()), m_alignment | Qt::AlignVCenter, text);
        y += metrics.lineSpacing();
    }
}

} // namespace platform
