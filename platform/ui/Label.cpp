#include "platform/ui/Label.h"

#include "platform/ui/EmojiText.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextMeasure.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>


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

namespace {

// The text's hard lines: "\n", "\r\n" and the Unicode line and paragraph separators each
// end one, as on a phone.
QStringList paragraphsOf(const QString &text)
{
    QString unified = text;
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    unified.replace(QChar::LineSeparator, QLatin1Char('\n'));
    unified.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return unified.split(QLatin1Char('\n'));
}

// One laid-out line: its text and what of its paragraph is left from its start on.
struct LaidLine {
    QString text;
    QString rest;
};

} // namespace

QSizeF Label::sizeThatFits(const QSizeF &size) const
{
    if (m_lines == 1)
        return TextMeasure::size(paragraphsOf(m_text).first(), m_font);
    QSizeF fitted = TextMeasure::size(m_text, m_font, QSizeF(size.width(), 0));
    if (m_lines > 1)
        fitted.setHeight(qMin(fitted.height(), QFontMetricsF(m_font).lineSpacing() * m_lines));
    return fitted;
}

QFont Label::drawingFont() const
{
    QFont font = m_font;
    if (!m_adjusts || m_lines != 1)
        return font;
    // Shrink down to half the size before cutting the text short.
    const QString line = paragraphsOf(m_text).first();
    const qreal width = bounds().width();
    const qreal full = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
    for (qreal px = full; px > full / 2; px -= 0.5) {
        font.setPixelSize(qRound(px));
        if (EmojiText::advance(line, font) <= width)
            break;
    }
    return font;
}

QStringList Label::layoutLines(const QFont &font) const
{
    if (m_text.isEmpty())
        return {};
    const QRectF box = bounds();
    const QFontMetricsF metrics(font);
    const int fitLines = qMax(1, int(box.height() / metrics.lineSpacing()));
    const int allowed = m_lines == 1 ? 1 : (m_lines == 0 ? fitLines : qMin(m_lines, fitLines));

    // One line more than shown tells whether the text goes on.
    QList<LaidLine> lines;
    for (const QString &paragraph : paragraphsOf(m_text)) {
        if (lines.size() > allowed)
            break;
        if (m_lines == 1 || paragraph.isEmpty()) {
            lines.append({paragraph, paragraph});
            continue;
        }
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.setFormats(EmojiText::formats(paragraph, font));
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid() && lines.size() <= allowed; line = layout.createLine()) {
            line.setLineWidth(box.width());
            lines.append({paragraph.mid(line.textStart(), line.textLength()), paragraph.mid(line.textStart())});
        }
        layout.endLayout();
    }

    // The text's own line break ends the last line plainly; a paragraph that wraps on past
    // it ends in "…".
    const bool wrapsOn = lines.size() > allowed && lines[allowed - 1].rest.size() > lines[allowed - 1].text.size();
    lines = lines.mid(0, allowed);
    QStringList texts;
    for (int i = 0; i < lines.size(); ++i) {
        QString text = lines[i].text;
        const bool last = i == lines.size() - 1;
        if (last && (wrapsOn || EmojiText::advance(text, font) > box.width()))
            text = metrics.elidedText((wrapsOn ? lines[i].rest : text).simplified(), Qt::ElideRight, box.width());
        texts.append(text);
    }
    return texts;
}

QStringList Label::lineTexts() const
{
    return layoutLines(drawingFont());
}

void Label::drawContent(QPainter &painter)
{
    const QFont font = drawingFont();
    const QStringList lines = layoutLines(font);
    if (lines.isEmpty())
        return;
    painter.setFont(font);
    painter.setPen(m_highlighted && m_highlightedColor.isValid() ? m_highlightedColor : m_color);
    const QRectF box = bounds();
    const qreal spacing = QFontMetricsF(font).lineSpacing();
    qreal y = box.top() + (box.height() - lines.size() * spacing) / 2;
    for (const QString &line : lines) {
        EmojiText::draw(painter, QRectF(box.left(), y, box.width(), spacing), m_alignment | Qt::AlignVCenter, line);
        y += spacing;
    }
}

} // namespace platform
