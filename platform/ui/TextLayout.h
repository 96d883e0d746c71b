#pragma once

#include <QFont>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <limits>
#include <memory>

class QPainter;
class QTextLayout;

namespace platform {

// The text as a layout takes it (defined with the layout).
struct TextLayoutShown;

// A text laid out once: the size a view is given and the lines it draws come from the same
// layout, so a view sized by size() shows every character of its text. The layout is made
// again only when the text, font, width, wrap or limits change; draw() only draws it.
//
//   TextLayout layout;
//   layout.setText(reply);  layout.setFont(Font::system(14));  layout.setWidth(250);
//   label->setFrame(QRectF(QPointF(60, 40), layout.size()));
//   layout.draw(painter, bounds(), Qt::AlignLeft | Qt::AlignVCenter);
//
// Lines: "\n", "\r\n" (one break), a "\r" alone and the Unicode line and paragraph separators
// each start a new line, here and wherever a text is cut at its lines (isLineBreak). When
// more of the text follows the last line shown, that line ends in "…", whether it wraps on or
// ends in a break; nothing but line breaks after it is no more.
// Every line is at least the font's line spacing high (taller where a fallback font needs it),
// in whole points.
// Emoji are set in the colour emoji font: each takes its own picture's advance (as a slot of
// EmojiSlotFont) and is drawn from a picture made once for its size and scale (see EmojiText).
// A cluster wider than a line (thousands of people joined by ZWJs) is a line of its own, drawn
// once and clipped where the line ends.
//
// Bounded: only the lines that can be shown are laid out, from a prefix of the text that
// grows as they need it, never beyond kMaximumCharacters; a text longer than that is cut
// with "…". A line with no width bound is cut with "…" at kWidestLine, wider than any
// screen: what lies past it can never be seen. So any text, however long, costs a bounded
// time and memory. A size (size(), measure()) lays out no more than the lines' geometry; the
// lines' texts and emoji pictures are placed only when the lines are read or drawn.
class TextLayout {
public:
    // Word: between words, and anywhere inside a word too long for a line. Character: after
    // any character. None: one line per line of the text, cut with "…" where too wide.
    enum class Wrap { Word, Character, None };

    static constexpr int kMaximumCharacters = 1 << 16;
    // The widest a line is laid out when no width bounds it, in points: several times the
    // longest side of any screen the app runs on.
    static constexpr qreal kWidestLine = 2048;

    TextLayout();
    ~TextLayout();
    TextLayout(const TextLayout &) = delete;
    TextLayout &operator=(const TextLayout &) = delete;

    void setText(const QString &text);
    QString text() const { return m_text; }
    void setFont(const QFont &font);
    QFont font() const { return m_font; }
    // 0 or less: no bound (no wrapping; a line is cut at kWidestLine).
    void setWidth(qreal width);
    void setWrap(Wrap wrap);
    // 0: as many lines as the height allows.
    void setMaximumLines(int lines);
    // 0 or less: no bound. At least one line is always shown.
    void setMaximumHeight(qreal height);

    // The size of the lines shown, in whole points: the widest line (no wider than the width)
    // and the lines' heights.
    QSizeF size() const;
    // The widest line's width as laid out, not rounded to whole points: for one line, where a
    // text that follows it on that line begins.
    qreal naturalWidth() const;
    int lineCount() const;
    // The lines as shown, the last one ending in "…" where the text goes on past it.
    QStringList lineTexts() const;
    // Whether some of the text is not shown (lines left out or a line cut with "…").
    bool isTruncated() const;
    // Whether a line shown was cut with "…".
    bool isCut() const;

    // Draws the lines in `box`: each aligned on its own by the horizontal part of
    // `alignment`, the block by the vertical part (top when none is given). Lines wholly
    // outside what a raster painter shows (its device and clip) are not drawn.
    void draw(QPainter &painter, const QRectF &box, Qt::Alignment alignment) const;

    // How many layouts all TextLayouts have made so far: tests watch it to see that a paint
    // of an unchanged view lays nothing out.
    static quint64 layoutsMade();
    // How many format pieces all TextLayouts have given Qt's layouts so far: each piece splits
    // the text into items Qt shapes apart. Tests watch that emoji make none.
    static quint64 formatPiecesMade();

    // The size a layout of `text` takes.
    static QSizeF measure(const QString &text, const QFont &font, qreal width, Wrap wrap, qreal maximumHeight = 0,
                          int maximumLines = 0);

    // Whether `text` has a run of more than 256 characters with no place to break a line. Qt's
    // word wrap costs the square of such a run's length, so a layout of it breaks anywhere.
    static bool hasEndlessWord(const QString &text);

    // Whether `c` ends a line: "\n", "\r" (alone or before "\n"), or the Unicode line or
    // paragraph separator. Qt's text document breaks at each of them as here (its plain-text
    // labels alone take a "\r" for a space and run on over the paragraph separator), so a text
    // typed in an editor keeps its lines in a label.
    static bool isLineBreak(QChar c)
    {
        return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator
               || c == QChar::ParagraphSeparator;
    }
    // How many characters the line break at `at` of `text` takes: 2 for "\r\n", which is one
    // break, 1 for any other, 0 where none is.
    static qsizetype lineBreakLength(QStringView text, qsizetype at)
    {
        if (at < 0 || at >= text.size() || !isLineBreak(text[at]))
            return 0;
        return text[at] == QLatin1Char('\r') && at + 1 < text.size() && text[at + 1] == QLatin1Char('\n') ? 2 : 1;
    }
    // Whether `text` holds nothing but line breaks: no more text to show after a line.
    static bool onlyLineBreaks(QStringView text);

private:
    // A line as shown: a line of the text's layout, or of its own layout when cut with "…".
    struct Line {
        // Where the line's characters lie in the shown text, its break left out.
        int start = 0;
        int end = 0;
        // Where the characters before its "…" end, when the line is cut; else -1.
        int fitting = -1;
        qreal y = 0;
        qreal pitch = 0;
        qreal width = 0;
        // Placed when the lines are read or drawn, not for a size.
        std::shared_ptr<QTextLayout> layout;
        int index = 0;
        QString text;
        struct Emoji {
            QString cluster;
            qreal x = 0;
            bool wide = false;
            qreal room = std::numeric_limits<qreal>::infinity();
        };
        QList<Emoji> emoji;
    };

    void invalidate() { m_dirty = true; }
    void ensureLaidOut() const;
    void ensureLinesPlaced() const;
    void layOut() const;
    void placeLines() const;

    QString m_text;
    QFont m_font;
    qreal m_width = 0;
    Wrap m_wrap = Wrap::Word;
    int m_maximumLines = 0;
    qreal m_maximumHeight = 0;

    mutable bool m_dirty = true;
    mutable bool m_placed = false;
    mutable std::shared_ptr<const TextLayoutShown> m_shown;
    mutable std::shared_ptr<QTextLayout> m_layout;
    mutable QList<Line> m_lines;
    mutable QSizeF m_size;
    mutable qreal m_naturalWidth = 0;
    mutable bool m_truncated = false;
    mutable bool m_cut = false;
};

} // namespace platform
