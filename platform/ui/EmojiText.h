#pragma once

#include <QFont>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTextLayout>

class QPainter;
class QTextDocument;
class QTextOption;

namespace platform {

// Emoji in the colour emoji font. Qt takes a character from the first font that holds it,
// and the text fonts (DejaVu Sans, the CJK fonts) hold a few emoji as black outlines, so
// without help 😀 comes out in outline while 👍 is in colour. Each emoji of a text is
// therefore set in a font whose first family is the colour one; text without emoji is
// drawn exactly as before, and the colour font is only opened when an emoji is drawn.
class EmojiText {
public:
    EmojiText() = delete;

    static QString colourFamily();

    // Whether `text` holds at least one emoji (a character shown as a picture by default,
    // one asked for as a picture with U+FE0F, a keycap or a flag).
    static bool contains(const QString &text);
    // The emoji of `text`, as ranges of UTF-16 positions (whole grapheme clusters).
    struct Range {
        int start;
        int length;
    };
    static QList<Range> ranges(const QString &text);

    // The font an emoji of text set in `textFont` is drawn with.
    static QFont emojiFont(const QFont &textFont);
    // Layout formats that set each emoji of `text` in emojiFont(textFont).
    static QList<QTextLayout::FormatRange> formats(const QString &text, const QFont &textFont);

    // QPainter::drawText (Qt::Align*, Qt::TextWordWrap, Qt::TextWrapAnywhere, line breaks)
    // with the painter's font and pen, emoji in colour.
    static void draw(QPainter &painter, const QRectF &rect, int flags, const QString &text);
    static void draw(QPainter &painter, const QRectF &rect, const QString &text, const QTextOption &option);
    // The size draw() takes for `text` wrapped to `width` (0 or less: unbounded).
    static QSizeF size(const QString &text, const QFont &font, qreal width, int flags);
    static qreal advance(const QString &text, const QFont &font);

    // `font` with the colour family as its first fallback, for a one-line editor, which
    // takes no formats: an emoji that the text font lacks is then drawn in colour rather
    // than by whichever symbol font the system offers first.
    static QFont fallingBackToColour(const QFont &font);

    // Keeps the emoji typed or set into `document` in colour, in the document's font size.
    static void colourIn(QTextDocument *document);
};

} // namespace platform
