/*
 * Setters store a value, then either just repaint or, when the fit of the text may change, go
 * through textChanged() to mark the cached layout stale. The next laidOut() call rebuilds it.
 * Drawing and lineTexts() both read that one layout, so they agree on where lines end, while
 * measuring goes through TextMeasure and leaves the cache alone.
 */
#include "platform/ui/Label.h"

#include "platform/ui/Font.h"
#include "platform/ui/TextMeasure.h"

#include <QPainter>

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
    if (text == m_text)
        return;
    m_text = text;
    textChanged();
}

void Label::setFont(const QFont &font)
{
    if (font == m_font)
        return;
    m_font = font;
    textChanged();
}

void Label::setTextColor(const QColor &color)
{
    m_color = color;
    update();
}

void Label::setTextAlignment(Qt::Alignment alignment)
{
    // Vertical flags are dropped because drawContent() adds AlignVCenter itself, and the two would
    // clash.
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    update();
}

void Label::setNumberOfLines(int lines)
{
    // A negative count becomes 0, which means no limit.
    m_lines = qMax(0, lines);
    textChanged();
}

void Label::setLineBreakMode(TextLayout::Wrap wrap)
{
    m_wrap = wrap;
    textChanged();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts)
{
    m_adjusts = adjusts;
    textChanged();
}

void Label::setHighlighted(bool highlighted)
{
    // A highlight changes nothing but the pen colour, so the layout stays valid.
    m_highlighted = highlighted;
    update();
}

void Label::textChanged()
{
    m_fitStale = true;
    update();
}

namespace {

// The text up to its first line break (TextLayout::isLineBreak: where a layout starts a line).
QString labelFirstLine(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (TextLayout::isLineBreak(text.at(i)))
            return text.left(i);
    }
    return text;
}

// What a one-line label shows: its text's first line, with "…" where more of the text follows.
QString labelOneLineShown(const QString &text)
{
    const QString first = labelFirstLine(text);
    // "a\nb" shows as "a…", but "a\n\n" shows as plain "a", since nothing but breaks follows.
    return TextLayout::onlyLineBreaks(QStringView(text).mid(first.size())) ? first : first + QChar(0x2026);
}

} // namespace

QSizeF Label::sizeThatFits(const QSizeF &size) const
{
    return sizeWithin(size.width(), 0);
}

QSizeF Label::sizeWithin(qreal width, qreal maximumHeight) const
{
    // One line never wraps, so `width` plays no part here and the result may be wider than it.
    if (m_lines == 1)
        return TextMeasure::size(labelOneLineShown(m_text), m_font);
    const TextMeasure::Wrap wrap = m_wrap == TextLayout::Wrap::Character ? TextMeasure::Wrap::Character : TextMeasure::Wrap::Word;
    return TextMeasure::size(m_text, m_font, QSizeF(width, maximumHeight), wrap, m_lines);
}

QFont Label::fittedFont() const
{
    QFont font = m_font;
    if (!m_adjusts || m_lines != 1)
        return font;
    // Shrink down to half the size before cutting the text short.
    TextLayout probe;
    probe.setText(labelOneLineShown(m_text));
    probe.setWidth(bounds().width());
    probe.setWrap(TextLayout::Wrap::None);
    probe.setMaximumLines(1);
    const qreal full = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
    // The steps are half a unit but the size set is rounded: from 17, the sizes tried run 17, 17,
    // 16, 16 and so on down to 9, the last above 8.5. If even that is cut, it is kept and the
    // layout shortens the text.
    for (qreal px = full; px > full / 2; px -= 0.5) {
        font.setPixelSize(qRound(px));
        probe.setFont(font);
        if (!probe.isCut())
            break;
    }
    return font;
}

const TextLayout &Label::laidOut() const
{
    const QRectF box = bounds();
    // A new width alone calls for another font search only when the label shrinks its text;
    // otherwise the width and height set below are enough.
    if (m_fitStale || (m_adjusts && box.width() != m_fittedWidth)) {
        m_layout.setText(m_text);
        m_layout.setFont(fittedFont());
        m_layout.setWrap(m_lines == 1 ? TextLayout::Wrap::None : m_wrap);
        m_layout.setMaximumLines(m_lines);
        m_fittedWidth = box.width();
        m_fitStale = false;
    }
    m_layout.setWidth(box.width());
    m_layout.setMaximumHeight(box.height());
    return m_layout;
}

QStringList Label::lineTexts() const
{
    return laidOut().lineTexts();
}

void Label::drawContent(QPainter &painter)
{
    const TextLayout &layout = laidOut();
    // Without a valid highlight colour, a highlighted label keeps its normal one.
    painter.setPen(m_highlighted && m_highlightedColor.isValid() ? m_highlightedColor : m_color);
    layout.draw(painter, bounds(), m_alignment | Qt::AlignVCenter);
}

} // namespace platform
