#include "platform/ui/EmojiText.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/EmojiSlotFont.h"
#include "platform/ui/TextClusters.h"

#include <QCache>
#include <QCoreApplication>
#include <QFontInfo>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextBlockUserData>
#include <QTextDocument>
#include <QTextLayout>
#include <QTransform>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <optional>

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
    // Read in place: every cluster of a text with an emoji is asked, and a copy each costs.
    for (qsizetype i = 0; i < cluster.size(); ++i) {
        char32_t c = cluster[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < cluster.size() && cluster[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(char16_t(c), cluster[i + 1].unicode());
            ++i;
        }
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

// Longer than any emoji (the longest, a kiss of two people with their skin tones, takes 15
// UTF-16 units). A cluster longer than this, such as a chain of thousands of people a server
// joined with ZWJs, is measured and drawn in pieces of at most this length: each distinct piece
// is shaped once, so the chain costs what a row of as many emoji costs, not a shaping of the
// whole chain at every measure and picture.
constexpr qsizetype kEmojiTextLongestPiece = 32;

// The emoji of a block, in its text's positions, kept for drawing their pictures.
class EmojiTextBlockEmoji : public QTextBlockUserData {
public:
    explicit EmojiTextBlockEmoji(QList<EmojiText::Range> ranges)
        : emoji(std::move(ranges))
    {
    }
    QList<EmojiText::Range> emoji;
};

QTextCharFormat emojiTextEditorFormat(qreal advance)
{
    // The slot font has no glyph for an emoji's characters: taken alone, each is its missing
    // glyph, which is empty and of no width; the letter spacing gives the cluster its advance.
    QTextCharFormat format;
    format.setFontFamilies({EmojiSlotFont::family()});
    format.setFontStyleStrategy(QFont::NoFontMerging);
    format.setFontWeight(QFont::Normal);
    format.setFontItalic(false);
    format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    format.setFontLetterSpacing(advance);
    return format;
}

// The formats of the emoji of `text`, and the emoji themselves. A cluster wider than
// `lineWidth` (when above 0) takes the line's width: no line could hold it, and past its line
// it could only be scrolled to, where nothing of it shows; its picture is clipped there.
QList<EmojiText::Format> emojiTextEditorFormats(const QString &text, const QFont &textFont, QList<EmojiText::Range> &emoji,
                                                qreal lineWidth = 0, qreal *widest = nullptr)
{
    QList<EmojiText::Format> found;
    emoji = EmojiText::clusters(text);
    if (emoji.isEmpty())
        return found;
    // A text of many emoji repeats a few: each is measured and given its format once here.
    struct Piece {
        qreal advance;
        QTextCharFormat format;
    };
    QHash<QStringView, Piece> pieces;
    // Emoji side by side of one advance share one format: the shaper makes each a cluster of
    // its own (a sequence's joined, toned, tagged or keycapped characters, and a flag's second
    // letter, stay in their first character's), and the spacing is added to each cluster.
    qreal lastAdvance = -1;
    for (const EmojiText::Range &cluster : emoji) {
        const QStringView key = QStringView(text).mid(cluster.start, cluster.length);
        auto known = pieces.constFind(key);
        if (known == pieces.constEnd()) {
            qreal advance = EmojiText::metrics(key.toString(), textFont).advance;
            if (widest)
                *widest = qMax(*widest, advance);
            if (lineWidth > 0)
                advance = qMin(advance, lineWidth);
            known = pieces.insert(key, {advance, emojiTextEditorFormat(advance)});
        }
        if (cluster.length > kEmojiTextLongestPiece) {
            // Qt shapes a text in items of at most 4,096 units, and each item's clusters take the
            // spacing: such a chain would take it once an item and break its line between them.
            // Its first character takes it, the rest none.
            const int first = text.at(cluster.start).isHighSurrogate() ? 2 : 1;
            found.append({{cluster.start, first}, known->format});
            found.append({{cluster.start + first, cluster.length - first}, emojiTextEditorFormat(0)});
            lastAdvance = -1;
            continue;
        }
        EmojiText::Format *last = found.isEmpty() ? nullptr : &found.back();
        if (last && last->range.start + last->range.length == cluster.start && lastAdvance == known->advance) {
            last->range.length += cluster.length;
            continue;
        }
        found.append({cluster, known->format});
        lastAdvance = known->advance;
    }
    return found;
}

// Sets each emoji of a block as an editor sets it; size and colour stay the editor's.
class EmojiTextHighlighter : public QSyntaxHighlighter {
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

    // The width of the editor's lines (0: not known yet); the formats are set anew where an emoji
    // is wider than the old or the new width.
    void setLineWidth(qreal width)
    {
        const qreal old = m_lineWidth;
        m_lineWidth = width;
        const auto narrower = [this](qreal w) { return w > 0 && m_widest > w; };
        if (old != width && (narrower(old) || narrower(width)))
            rehighlight();
    }

protected:
    void highlightBlock(const QString &text) override
    {
        QList<EmojiText::Range> emoji;
        const QFont font = document()->defaultFont();
        for (const EmojiText::Format &format : emojiTextEditorFormats(text, font, emoji, m_lineWidth, &m_widest))
            setFormat(format.range.start, format.range.length, format.format);
        setCurrentBlockUserData(emoji.isEmpty() ? nullptr : new EmojiTextBlockEmoji(std::move(emoji)));
    }

private:
    qreal m_lineWidth = 0;
    // The widest emoji met, at its own width.
    qreal m_widest = 0;
};

EmojiTextHighlighter *emojiTextHighlighterOf(QTextDocument *document)
{
    for (QSyntaxHighlighter *kept : document->findChildren<QSyntaxHighlighter *>(Qt::FindDirectChildrenOnly)) {
        if (auto *highlighter = dynamic_cast<EmojiTextHighlighter *>(kept))
            return highlighter;
    }
    return nullptr;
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

QList<EmojiText::Format> EmojiText::formats(const QString &text, const QFont &textFont, QList<Range> *emoji)
{
    QList<Range> found;
    return emojiTextEditorFormats(text, textFont, emoji ? *emoji : found);
}

void EmojiText::drawPictures(QPainter &painter, const QTextLine &line, const QPointF &origin, QStringView text,
                             const QList<Range> &emoji, const QFont &textFont, const QRectF &area)
{
    const qreal top = origin.y() + line.y();
    if (emoji.isEmpty() || top > area.bottom() || top + line.height() < area.top())
        return;
    // A one-line editor's line may hold thousands of emoji: those before the area are
    // skipped by position, not placed one by one.
    const int lineStart = line.textStart();
    const int lineEnd = lineStart + line.textLength();
    const bool wholeLine = area.left() <= origin.x() + line.x();
    const int from = wholeLine ? lineStart : qMax(lineStart, line.xToCursor(area.left() - origin.x(), QTextLine::CursorOnCharacter));
    auto it = std::lower_bound(emoji.begin(), emoji.end(), from,
                               [](const Range &r, int at) { return r.start + r.length <= at; });
    const qreal baseline = top + line.ascent();
    // Qt's placing of a position reads the whole text of the layout for its direction: an emoji
    // right after the last is placed by the last one's advance instead.
    qreal x = 0;
    int placedEnd = -1;
    for (; it != emoji.end() && it->start < lineEnd; ++it) {
        const QString cluster = text.mid(it->start, it->length).toString();
        if (it->start != placedEnd)
            x = origin.x() + line.cursorToX(it->start);
        if (x > area.right())
            break;
        // A cluster wider than the line was given the rest of the line (see colourIn).
        const qreal room = origin.x() + line.x() + line.width() - x;
        const qreal advance = metrics(cluster, textFont).advance;
        const bool wide = advance > room;
        drawPicture(painter, QPointF(x, baseline), cluster, textFont,
                    wide ? room : std::numeric_limits<qreal>::infinity());
        x += wide ? room : advance;
        placedEnd = it->start + it->length;
    }
}

void EmojiText::drawBlockPictures(QPainter &painter, const QTextBlock &block, const QPointF &origin, const QRectF &area)
{
    const auto *kept = dynamic_cast<const EmojiTextBlockEmoji *>(block.userData());
    const QTextLayout *layout = block.layout();
    if (!kept || !layout)
        return;
    // Text an input method composes stands in the layout at its place, before what follows.
    QString text = block.text();
    QList<Range> emoji = kept->emoji;
    const int preeditAt = layout->preeditAreaPosition();
    if (preeditAt >= 0 && !layout->preeditAreaText().isEmpty()) {
        const QString preedit = layout->preeditAreaText();
        text.insert(preeditAt, preedit);
        for (Range &r : emoji) {
            if (r.start >= preeditAt)
                r.start += int(preedit.size());
        }
    }
    const QFont font = block.document()->defaultFont();
    for (int i = 0; i < layout->lineCount(); ++i)
        drawPictures(painter, layout->lineAt(i), origin, text, emoji, font, area);
}

void EmojiText::colourIn(QTextDocument *document)
{
    if (EmojiTextHighlighter *kept = emojiTextHighlighterOf(document))
        kept->rehighlight();
    else
        new EmojiTextHighlighter(document);
}

void EmojiText::setLineWidth(QTextDocument *document, qreal width)
{
    if (EmojiTextHighlighter *kept = emojiTextHighlighterOf(document))
        kept->setLineWidth(width);
}

QString EmojiText::colourFamily()
{
    return QStringLiteral("Noto Color Emoji");
}

QList<EmojiText::Range> EmojiText::clusters(const QString &text)
{
    QList<Range> found;
    if (!emojiTextMayHold(text))
        return found;
    TextClusters walk(text);
    qsizetype start = 0;
    for (qsizetype end = walk.next(); end > start; start = end, end = walk.next()) {
        if (emojiTextClusterIsEmoji(QStringView(text).mid(start, end - start)))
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

namespace {

// A picture reaches past its advance and line where a glyph's ink does.
constexpr qreal kEmojiPictureMargin = 0.25;
// Kept pictures, in KiB: a screen full of emoji at 2x takes a few hundred.
constexpr int kEmojiPictureCacheKiB = 16 * 1024;
constexpr int kEmojiMetricsCacheSize = 4096;
// A picture is clipped only where it reaches this far past what shows: a line's end is not
// exact, and a picture clipped a hair short is a picture of its own.
constexpr qreal kEmojiPictureClipSlack = 1;
std::atomic<quint64> emojiTextUnitsShaped{0};

// What an emoji's metrics (scale and pen left out) or picture depend on. Looked up for each
// emoji at every paint, so hashed as it is, not formatted into a string.
struct EmojiTextKey {
    QString cluster;
    QFont font;
    qreal scale = 0;
    QRgb pen = 0;
    // How much of the cluster's width the picture holds; 0: all of it.
    qreal shown = 0;
    bool operator==(const EmojiTextKey &other) const
    {
        return scale == other.scale && pen == other.pen && shown == other.shown && cluster == other.cluster
               && font == other.font;
    }
};

size_t qHash(const EmojiTextKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.cluster, key.font, key.scale, key.pen, key.shown);
}

// The pieces a cluster longer than any emoji is measured and drawn in, as lengths: each ends
// after a ZWJ where one lies within reach, so a chain of people comes apart between people and
// its pieces repeat; else at the longest piece, between the two halves of no surrogate pair.
QList<qsizetype> emojiTextPieces(QStringView cluster)
{
    QList<qsizetype> lengths;
    for (qsizetype start = 0; start < cluster.size();) {
        qsizetype end = qMin(start + kEmojiTextLongestPiece, cluster.size());
        if (end < cluster.size()) {
            qsizetype joint = end;
            while (joint > start + 1 && cluster[joint - 1] != QChar(0x200D))
                --joint;
            if (cluster[joint - 1] == QChar(0x200D))
                end = joint;
            else if (cluster[end - 1].isHighSurrogate() && cluster[end].isLowSurrogate())
                --end;
        }
        lengths.append(end - start);
        start = end;
    }
    return lengths;
}

// `layout` laid out as one line.
QTextLine emojiTextLine(QTextLayout &layout)
{
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(kEmojiTextUnbounded);
    layout.endLayout();
    return line;
}

QFont emojiClusterFont(const QFont &textFont, bool colourFontAlone)
{
    QFont font = EmojiText::emojiFont(textFont);
    if (colourFontAlone) {
        font.setFamilies({EmojiText::colourFamily()});
        font.setStyleStrategy(QFont::NoFontMerging);
    }
    return font;
}

// Whether `layout`, laid out in `font` (the colour font alone), has every glyph of its text
// from that font. The font is told by what the font matched, not by a run's own family: a run
// of the engine that stands in for a font that could not be loaded has no family to ask.
bool emojiTextAllInColour(const QTextLayout &layout, const QFont &font)
{
    if (QFontInfo(font).family() != EmojiText::colourFamily())
        return false;
    const QRawFont colour = QRawFont::fromFont(font);
    const QList<QGlyphRun> runs = layout.glyphRuns();
    for (const QGlyphRun &run : runs) {
        if (!(run.rawFont() == colour) || run.glyphIndexes().contains(0))
            return false;
    }
    return !runs.isEmpty();
}

QCache<EmojiTextKey, EmojiText::Metrics> &emojiMetricsCache()
{
    static QCache<EmojiTextKey, EmojiText::Metrics> cache(kEmojiMetricsCacheSize);
    return cache;
}

QCache<EmojiTextKey, QImage> &emojiPictureCache()
{
    static QCache<EmojiTextKey, QImage> cache(kEmojiPictureCacheKiB);
    // Given back on a memory warning, as the picture caches are; drawn again they come back.
    [[maybe_unused]] static const bool emptiedOnWarning = [] {
        NotificationCenter::defaultCenter().addObserver(QCoreApplication::instance(),
                                                        Application::DidReceiveMemoryWarningNotification,
                                                        [](const Notification &) { emojiPictureCache().clear(); });
        return true;
    }();
    return cache;
}

// The painter's scale from points to device pixels, in quarters.
qreal emojiPictureScale(const QPainter &painter)
{
    const QTransform t = painter.deviceTransform();
    const qreal scale = t.type() <= QTransform::TxScale ? qMax(qAbs(t.m11()), qAbs(t.m22()))
                                                        : std::sqrt(qAbs(t.determinant()));
    return qMax<qreal>(0.25, std::round(scale * 4) / 4);
}

} // namespace

EmojiText::Metrics EmojiText::metrics(const QString &cluster, const QFont &textFont)
{
    const EmojiTextKey key{cluster, textFont};
    if (const Metrics *kept = emojiMetricsCache().object(key))
        return *kept;
    if (cluster.size() > kEmojiTextLongestPiece) {
        // Its pieces side by side, as its picture draws them.
        Metrics whole{0, 0, 0, true};
        qsizetype start = 0;
        for (const qsizetype length : emojiTextPieces(cluster)) {
            const Metrics piece = metrics(cluster.mid(start, length), textFont);
            start += length;
            whole.advance += piece.advance;
            whole.ascent = qMax(whole.ascent, piece.ascent);
            whole.descent = qMax(whole.descent, piece.descent);
            whole.colourFontAlone = whole.colourFontAlone && piece.colourFontAlone;
        }
        emojiMetricsCache().insert(key, new Metrics(whole));
        return whole;
    }
    // The colour font alone first: Qt takes a keycap's digit from a font of the digit's script
    // before the colour font, which leaves a digit beside an empty keycap. Where the colour
    // font lacks the cluster, the emoji font with its fallbacks.
    const QFont aloneFont = emojiClusterFont(textFont, true);
    QTextLayout alone(cluster, aloneFont);
    QTextLine line = emojiTextLine(alone);
    const bool colourFontAlone = emojiTextAllInColour(alone, aloneFont);
    emojiTextUnitsShaped += quint64(cluster.size());
    std::optional<QTextLayout> merged;
    if (!colourFontAlone) {
        merged.emplace(cluster, emojiClusterFont(textFont, false));
        line = emojiTextLine(*merged);
        emojiTextUnitsShaped += quint64(cluster.size());
    }
    auto *found = new Metrics{line.naturalTextWidth(), line.ascent(), line.descent(), colourFontAlone};
    emojiMetricsCache().insert(key, found);
    return *found;
}

QFont EmojiText::clusterFont(const QString &cluster, const QFont &textFont)
{
    return emojiClusterFont(textFont, metrics(cluster, textFont).colourFontAlone);
}

void EmojiText::drawPicture(QPainter &painter, const QPointF &baselineLeft, const QString &cluster, const QFont &textFont,
                            qreal shownWidth)
{
    const Metrics m = metrics(cluster, textFont);
    const bool clipped = shownWidth < m.advance - kEmojiPictureClipSlack;
    if (clipped && shownWidth <= 0)
        return;
    const qreal margin = kEmojiPictureMargin * (m.ascent + m.descent);
    const qreal scale = emojiPictureScale(painter);
    const QColor pen = painter.pen().color();
    const EmojiTextKey key{cluster, textFont, scale, pen.rgba(), clipped ? shownWidth : 0};
    const QImage *picture = emojiPictureCache().object(key);
    std::unique_ptr<QImage> uncached;
    if (!picture) {
        // A clipped picture ends where what shows ends, with no margin after it.
        const qreal width = clipped ? margin + shownWidth : m.advance + 2 * margin;
        const QSizeF extent(width, m.ascent + m.descent + 2 * margin);
        auto made = std::make_unique<QImage>((extent * scale).toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
        made->setDevicePixelRatio(scale);
        made->fill(Qt::transparent);
        {
            QPainter onPicture(made.get());
            onPicture.setPen(pen);
            const auto drawPiece = [&](const QString &piece, bool colourFontAlone, qreal x) {
                QTextLayout layout(piece, emojiClusterFont(textFont, colourFontAlone));
                const QTextLine line = emojiTextLine(layout);
                emojiTextUnitsShaped += quint64(piece.size());
                layout.draw(&onPicture, QPointF(x, margin + m.ascent - line.ascent()));
            };
            if (cluster.size() <= kEmojiTextLongestPiece) {
                drawPiece(cluster, m.colourFontAlone, margin);
            } else {
                // Only the pieces that show; a piece of no width (selectors or marks run on
                // past any emoji) has nothing to show.
                qreal x = 0;
                qsizetype start = 0;
                for (const qsizetype length : emojiTextPieces(cluster)) {
                    if (x >= width - margin)
                        break;
                    const QString piece = cluster.mid(start, length);
                    start += length;
                    const Metrics pieceMetrics = metrics(piece, textFont);
                    if (pieceMetrics.advance > 0)
                        drawPiece(piece, pieceMetrics.colourFontAlone, margin + x);
                    x += pieceMetrics.advance;
                }
            }
        }
        const qsizetype cost = qMax<qsizetype>(1, made->sizeInBytes() / 1024);
        if (cost <= emojiPictureCache().maxCost()) {
            picture = made.get();
            emojiPictureCache().insert(key, made.release(), cost);
        } else {
            // Bigger than the whole cache: drawn this once.
            uncached = std::move(made);
            picture = uncached.get();
        }
    }
    QPointF topLeft(baselineLeft.x() - margin, baselineLeft.y() - m.ascent - margin);
    // On whole device pixels, as glyphs are, so the picture stays sharp.
    const QTransform t = painter.deviceTransform();
    if (t.type() <= QTransform::TxScale && t.isInvertible()) {
        const QPointF device = t.map(topLeft);
        topLeft = t.inverted().map(QPointF(std::round(device.x()), std::round(device.y())));
    }
    painter.drawImage(topLeft, *picture);
}

int EmojiText::pictureCount()
{
    return int(emojiPictureCache().count());
}

quint64 EmojiText::unitsShaped()
{
    return emojiTextUnitsShaped.load();
}

} // namespace platform
