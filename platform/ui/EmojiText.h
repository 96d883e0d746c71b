#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QTextCharFormat>

#include <limits>

class QPainter;
class QPointF;
class QRectF;
class QTextBlock;
class QTextDocument;
class QTextLine;

namespace platform {

// Emoji in the colour emoji font. Qt takes a character from the first font that holds it,
// and the text fonts (DejaVu Sans, the CJK fonts) hold a few emoji as black outlines, so
// without help 😀 comes out in outline while 👍 is in colour. Each emoji of a text is
// therefore set in a font whose first family is the colour one, and the colour font is only
// opened when a text holds an emoji. Qt's engine decodes the colour font's PNG for every
// emoji it shapes or draws, so TextLayout asks here for an emoji's metrics and picture once
// and draws the kept picture.
class EmojiText {
public:
    EmojiText() = delete;

    static QString colourFamily();

    // A stretch of a text, in UTF-16 positions.
    struct Range {
        int start;
        int length;
    };
    // Each emoji of `text` (a character shown as a picture by default, one asked for as a
    // picture with U+FE0F, a keycap or a flag) on its own: one range per character as a
    // reader sees it (TextClusters).
    static QList<Range> clusters(const QString &text);

    // The font an emoji of text set in `textFont` is drawn with.
    static QFont emojiFont(const QFont &textFont);

    // An emoji cluster of text set in `textFont`, as the colour font sets it.
    struct Metrics {
        qreal advance = 0;
        qreal ascent = 0;
        qreal descent = 0;
        // Set in the colour font alone (it has the whole cluster), not with fallbacks.
        bool colourFontAlone = false;
    };
    // A cluster longer than any emoji (a chain of thousands of people joined by ZWJs) is
    // measured and drawn as pieces no longer than an emoji, side by side: each distinct piece
    // is shaped once, so such a cluster costs what a row of as many emoji costs.
    static Metrics metrics(const QString &cluster, const QFont &textFont);
    // The font the cluster is drawn in: the colour font alone where it holds the cluster
    // whole, else the emoji font with its fallbacks.
    static QFont clusterFont(const QString &cluster, const QFont &textFont);
    // Draws the cluster with its baseline's left end at `baselineLeft`, from a picture made
    // once for its font, the painter's scale and pen colour, and kept in a bounded cache. No
    // more of it than its first `shownWidth` points is drawn (a cluster wider than its line is
    // clipped where the line ends), and its picture holds no more than that.
    static void drawPicture(QPainter &painter, const QPointF &baselineLeft, const QString &cluster,
                            const QFont &textFont, qreal shownWidth = std::numeric_limits<qreal>::infinity());
    // How many pictures are kept now (for tests of the cache's bound).
    static int pictureCount();
    // How many UTF-16 units of emoji all measures and pictures have given Qt to shape so far:
    // tests watch that a cluster costs what its pieces cost, however long it is.
    static quint64 unitsShaped();

    // `font` with the colour family as its first fallback, for a one-line editor: a character
    // that the text font lacks and no format covers is then drawn in colour rather than by
    // whichever symbol font the system offers first.
    static QFont fallingBackToColour(const QFont &font);

    // What an editor sets on each emoji of `text`: empty glyphs of the slot font given the
    // advance the labels give the emoji by letter spacing, so an editor never lays out a glyph
    // of the colour font, whose width Qt would decode again at every layout. The pictures are
    // drawn over them by drawPictures.
    struct Format {
        Range range;
        QTextCharFormat format;
    };
    // `emoji`, when given, takes the emoji's ranges.
    static QList<Format> formats(const QString &text, const QFont &textFont, QList<Range> *emoji = nullptr);

    // Draws the pictures of the emoji of `line`, one line of an editor's layout set with
    // `formats`, placed at `origin`. `emoji` are the ranges of the emoji of the layout's text,
    // in order (the formats' clusters, in the layout's positions); only those that meet `area`
    // are drawn.
    static void drawPictures(QPainter &painter, const QTextLine &line, const QPointF &origin, QStringView text,
                             const QList<Range> &emoji, const QFont &textFont, const QRectF &area);

    // Keeps the emoji typed or set into `document` set as `formats` gives them, in the
    // document's font size, each block keeping its emoji for drawBlockPictures. Called again
    // (after a font change), sets them anew.
    static void colourIn(QTextDocument *document);
    // The width of the lines of the editor of a document given colourIn: an emoji wider than a
    // line (thousands of people joined into one) takes the line's width, and its picture is
    // clipped there, as a label clips it.
    static void setLineWidth(QTextDocument *document, qreal width);
    // Draws the emoji pictures of the lines of `block` (of a document given colourIn) that meet
    // `area`, the block laid out at `origin`.
    static void drawBlockPictures(QPainter &painter, const QTextBlock &block, const QPointF &origin, const QRectF &area);
};

} // namespace platform
