#include "platform/ui/EmojiText.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QSyntaxHighlighter>
#include <QTextBoundaryFinder>
#include <QTextOption>

#include <cmath>

namespace platform {

namespace {

constexpr char32_t kEmojiPresentationSelector = 0xFE0F;
constexpr char32_t kTextPresentationSelector = 0xFE0E;
constexpr char32_t kCombiningKeycap = 0x20E3;
constexpr qreal kEmojiTextUnbounded = 1e6;

// The characters below U+1F000 that are shown as pictures without a selector.
constexpr struct {
    char32_t first;
    char32_t last;
} kEmojiTextBmpPictures[] = {
    {0x231A, 0x231B}, {0x23E9, 0x23EC}, {0x23F0, 0x23F0}, {0x23F3, 0x23F3}, {0x25FD, 0x25FE},
    {0x2614, 0x2615}, {0x2648, 0x2653}, {0x267F, 0x267F}, {0x2693, 0x2693}, {0x26A1, 0x26A1},
    {0x26AA, 0x26AB}, {0x26BD, 0x26BE}, {0x26C4, 0x26C5}, {0x26CE, 0x26CE}, {0x26D4, 0x26D4},
    {0x26EA, 0x26EA}, {0x26F2, 0x26F3}, {0x26F5, 0x26F5}, {0x26FA, 0x26FA}, {0x26FD, 0x26FD},
    {0x2705, 0x2705}, {0x270A, 0x270B}, {0x2728, 0x2728}, {0x274C, 0x274C}, {0x274E, 0x274E},
    {0x2753, 0x2755}, {0x2757, 0x2757}, {0x2795, 0x2797}, {0x27B0, 0x27B0}, {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C}, {0x2B50, 0x2B50}, {0x2B55, 0x2B55},
};

bool emojiTextIsPicture(char32_t c)
{
    if (c >= 0x1F100 && c <= 0x1F1FF) // mostly letters and digits in boxes, shown as text
        return c == 0x1F18E || (c >= 0x1F191 && c <= 0x1F19A) || c >= 0x1F1E6; // 🆎, 🆑..🆚, flags
    if (c >= 0x1F000 && c <= 0x1FAFF)
        return true;
    if (c < 0x231A || c > 0x2B55)
        return false;
    for (const auto &range : kEmojiTextBmpPictures) {
        if (c >= range.first && c <= range.last)
            return true;
    }
    return false;
}

// A quick look that passes every text holding an emoji: most texts (Chinese, Latin)
// have nothing at or above U+231A outside the CJK blocks and no surrogates.
bool emojiTextMayHold(const QString &text)
{
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == kCombiningKeycap || (u >= 0x231A && (u <= 0x2B55 || ch.isSurrogate() || u == kEmojiPresentationSelector)))
            return true;
    }
    return false;
}

bool emojiTextClusterIsEmoji(QStringView cluster)
{
    bool first = true;
    bool picture = false;
    for (const char32_t c : cluster.toUcs4()) {
        if (c == kTextPresentationSelector)
            return false;
        if (c == kEmojiPresentationSelector || c == kCombiningKeycap)
            picture = true;
        if (first)
            picture = picture || emojiTextIsPicture(c);
        first = false;
    }
    return picture;
}

// Lays `layout` out as QPainter::drawText does (lines on whole pixels, the font's leading
// between them) and returns the height it takes.
qreal emojiTextLayOut(QTextLayout &layout, qreal width, const QFont &font)
{
    const qreal leading = QFontMetricsF(font).leading();
    qreal height = -leading;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width > 0 ? width : kEmojiTextUnbounded);
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return qMax<qreal>(0, height);
}

QTextOption::WrapMode emojiTextWrapOf(int flags)
{
    if (flags & Qt::TextWrapAnywhere)
        return QTextOption::WrapAnywhere;
    return (flags & Qt::TextWordWrap) ? QTextOption::WordWrap : QTextOption::ManualWrap;
}

QString emojiTextShown(const QString &text)
{
    // As QPainter::drawText: each "\n" ends a line.
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return shown;
}

// Sets the colour family on each emoji of a block; size and colour stay the editor's.
class EmojiTextHighlighter : public QSyntaxHighlighter {
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    void highlightBlock(const QString &text) override
    {
        const QList<EmojiText::Range> found = EmojiText::ranges(text);
        if (found.isEmpty())
            return;
        QTextCharFormat format;
        format.setFontFamilies(EmojiText::emojiFont(document()->defaultFont()).families());
        format.setFontWeight(QFont::Normal);
        format.setFontItalic(false);
        for (const EmojiText::Range &range : found)
            setFormat(range.start, range.length, format);
    }
};

// Draws `text` with its emoji set by `emoji` (formats measured on `text`; a line break
// keeps its place when it becomes a line separator).
void emojiTextDraw(QPainter &painter, const QRectF &rect, const QString &text, const QTextOption &option,
                   const QList<QTextLayout::FormatRange> &emoji)
{
    QTextOption lineOption = option;
    lineOption.setAlignment(option.alignment() & Qt::AlignHorizontal_Mask);
    QTextLayout layout(emojiTextShown(text), painter.font(), painter.device());
    layout.setTextOption(lineOption);
    layout.setFormats(emoji);
    const qreal height = emojiTextLayOut(layout, rect.width(), painter.font());
    qreal top = rect.top();
    if (option.alignment() & Qt::AlignVCenter)
        top += (rect.height() - height) / 2;
    else if (option.alignment() & Qt::AlignBottom)
        top += rect.height() - height;
    layout.draw(&painter, QPointF(rect.left(), top));
}

} // namespace

QFont EmojiText::fallingBackToColour(const QFont &font)
{
    // The family the font resolves to goes first by its own name: a generic name such as
    // "Sans Serif" is not a family of the database, and the colour font would lead.
    QFont fallback = font;
    fallback.setFamilies({QFontInfo(font).family(), colourFamily()});
    return fallback;
}

void EmojiText::colourIn(QTextDocument *document)
{
    new EmojiTextHighlighter(document);
}

QString EmojiText::colourFamily()
{
    return QStringLiteral("Noto Color Emoji");
}

bool EmojiText::contains(const QString &text)
{
    return !ranges(text).isEmpty();
}

QList<EmojiText::Range> EmojiText::ranges(const QString &text)
{
    QList<Range> found;
    if (!emojiTextMayHold(text))
        return found;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end > start; start = end, end = finder.toNextBoundary()) {
        if (!emojiTextClusterIsEmoji(QStringView(text).mid(start, end - start)))
            continue;
        if (!found.isEmpty() && found.back().start + found.back().length == start)
            found.back().length += int(end - start);
        else
            found.append({int(start), int(end - start)});
    }
    return found;
}

QFont EmojiText::emojiFont(const QFont &textFont)
{
    QFont font = textFont;
    // The colour font has one weight and no slant; a made-up bold or italic of its
    // pictures would only smear them.
    font.setBold(false);
    font.setItalic(false);
    QStringList families{colourFamily()};
    for (const QString &family : textFont.families().isEmpty() ? QStringList{textFont.family()} : textFont.families()) {
        if (family != colourFamily())
            families.append(family);
    }
    font.setFamilies(families);
    return font;
}

QList<QTextLayout::FormatRange> EmojiText::formats(const QString &text, const QFont &textFont)
{
    QList<QTextLayout::FormatRange> formats;
    const QList<Range> found = ranges(text);
    if (found.isEmpty())
        return formats;
    QTextCharFormat format;
    format.setFont(emojiFont(textFont), QTextCharFormat::FontPropertiesAll);
    for (const Range &range : found)
        formats.append({range.start, range.length, format});
    return formats;
}

void EmojiText::draw(QPainter &painter, const QRectF &rect, int flags, const QString &text)
{
    QTextOption option(Qt::Alignment(flags) & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask));
    option.setWrapMode(emojiTextWrapOf(flags));
    const QList<QTextLayout::FormatRange> emoji = formats(text, painter.font());
    if (emoji.isEmpty())
        painter.drawText(rect, flags, text);
    else
        emojiTextDraw(painter, rect, text, option, emoji);
}

void EmojiText::draw(QPainter &painter, const QRectF &rect, const QString &text, const QTextOption &option)
{
    const QList<QTextLayout::FormatRange> emoji = formats(text, painter.font());
    if (emoji.isEmpty())
        painter.drawText(rect, text, option);
    else
        emojiTextDraw(painter, rect, text, option, emoji);
}

QSizeF EmojiText::size(const QString &text, const QFont &font, qreal width, int flags)
{
    const QString shown = emojiTextShown(text);
    QTextOption option;
    option.setWrapMode(width > 0 ? emojiTextWrapOf(flags) : QTextOption::ManualWrap);
    QTextLayout layout(shown, font);
    layout.setTextOption(option);
    layout.setFormats(formats(shown, font));
    const qreal height = emojiTextLayOut(layout, width, font);
    qreal widest = 0;
    for (int i = 0; i < layout.lineCount(); ++i)
        widest = qMax(widest, layout.lineAt(i).naturalTextWidth());
    return QSizeF(widest, height);
}

qreal EmojiText::advance(const QString &text, const QFont &font)
{
    if (!contains(text))
        return QFontMetricsF(font).horizontalAdvance(text);
    return size(text, font, 0, 0).width();
}

} // namespace platform
