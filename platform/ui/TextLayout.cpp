#include "platform/ui/TextLayout.h"

#include "platform/ui/EmojiSlotFont.h"
#include "platform/ui/EmojiText.h"
#include "platform/ui/TextClusters.h"

#include <QCache>
#include <QFontMetricsF>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <limits>
#include <utility>

namespace platform {

// The text as the layout takes it: each line break one line separator, each emoji one
// placeholder; origin maps each position back to the text.
struct TextLayoutShown {
    QString text;
    // The text font, falling back to the slot font where an emoji stands as a slot.
    QFont font;
    QList<int> origin;
    struct Emoji {
        int position;
        QString cluster;
        // Wider than any slot: drawn no further than its line's end or its room.
        bool wide = false;
        // The width the layout gives it, where less than its own (past the most pieces).
        qreal room = std::numeric_limits<qreal>::infinity();
    };
    QList<Emoji> emoji;
    QList<QTextLayout::FormatRange> formats;
};

namespace {

// An emoji stands in the layout as one character of the slot font, an empty glyph of the
// emoji's advance that breaks lines as an emoji does and has the height of a Chinese line: the
// layout needs no format pieces, and the pictures are drawn over the slots. Shaping the colour
// font itself decodes a PNG for every emoji at every layout. An emoji no slot fits (none is
// that wide) stands as one ideograph, given the emoji's advance by letter spacing and hidden
// by a clear colour, in a format piece of its own.
constexpr QChar kTextLayoutPlaceholder = QChar(0x53E3);
constexpr qreal kTextLayoutUnbounded = 1e6;
// A line whose bottom lies this far past the height still counts as fitting: sizes are
// whole points, the lines' heights are not.
constexpr qreal kTextLayoutFitSlack = 0.5;
// Characters that end this little past a width still fit it: a width measured as the sum of a
// line's characters and its "…" takes them back whole, whatever the sum's rounding.
constexpr qreal kTextLayoutWidthSlack = 1.0 / 64;
const QString kTextLayoutEllipsis = QStringLiteral("…");
constexpr qsizetype kTextLayoutLongestWord = 256;
// Qt splits its items at each format piece, moving every item after it: a text of thousands of
// clusters wider than any slot (each a piece of its own) would cost the square of its length.
// Past this many pieces a layout gives such a cluster one ideograph's room and its picture is
// clipped to it; a text a person writes has a few at most.
constexpr qsizetype kTextLayoutMostPieces = 128;
// Fonts whose emoji settings a thread keeps, and emoji kept for each.
constexpr int kTextLayoutEmojiFonts = 64;
constexpr qsizetype kTextLayoutEmojiPerFont = 4096;
std::atomic<quint64> textLayoutsMade{0};
std::atomic<quint64> textLayoutFormatPieces{0};

// How the emoji of text in one font are set, found once for the font and kept per thread: a
// text asks for it once, and each of its emoji is found by the cluster alone.
struct TextLayoutEmojiFont {
    // The text font falling back to the slot font; the slot font's em in it (0: no slots).
    QFont slotted;
    qreal slotEm = 0;
    // The placeholder's advance, for emoji no slot fits (measured when first needed).
    qreal placeholder = -1;
    struct Set {
        // The slot's width in units, or 0 where no slot fits.
        int units = 0;
        qreal advance = 0;
    };
    QHash<QString, Set> emoji;
};

TextLayoutEmojiFont &textLayoutEmojiFont(const QFont &font)
{
    thread_local QCache<QFont, TextLayoutEmojiFont> kept(kTextLayoutEmojiFonts);
    if (TextLayoutEmojiFont *found = kept.object(font))
        return *found;
    auto *made = new TextLayoutEmojiFont;
    if (!EmojiSlotFont::family().isEmpty()) {
        made->slotted = EmojiSlotFont::fallingBackToSlots(font);
        // Measured, not taken from the font's size: a slot serves only where its advance
        // grows with its units as the font's own glyph advances do.
        // Each beside an ideograph, in one run with it: Qt gives each script of a font an engine
        // of its own, matching every fallback again for it, and a Chinese text's run is the
        // one its emoji's slots stand in.
        const QFontMetricsF metrics(made->slotted);
        const QString ideograph(kTextLayoutPlaceholder);
        const qreal alone = metrics.horizontalAdvance(ideograph);
        const qreal em = metrics.horizontalAdvance(ideograph + EmojiSlotFont::slot(EmojiSlotFont::kUnitsPerEm)) - alone;
        const qreal half = metrics.horizontalAdvance(ideograph + EmojiSlotFont::slot(EmojiSlotFont::kUnitsPerEm / 2)) - alone;
        if (em > 0 && qAbs(2 * half - em) <= 1.0 / 32)
            made->slotEm = em;
    }
    kept.insert(font, made);
    return *made;
}

// How `cluster` is set; the cluster comes back as the kit keeps it, shared, not copied.
TextLayoutEmojiFont::Set textLayoutEmojiSet(TextLayoutEmojiFont &kit, QStringView cluster, const QFont &font,
                                            QString &kept)
{
    // Looked up by the text's own characters, copied only when first kept.
    const QString key = QString::fromRawData(cluster.data(), cluster.size());
    auto found = kit.emoji.constFind(key);
    if (found == kit.emoji.cend()) {
        if (kit.emoji.size() >= kTextLayoutEmojiPerFont)
            kit.emoji.clear();
        const QString owned = cluster.toString();
        TextLayoutEmojiFont::Set set;
        set.advance = EmojiText::metrics(owned, font).advance;
        if (kit.slotEm > 0) {
            const qint64 units = qRound64(set.advance / kit.slotEm * EmojiSlotFont::kUnitsPerEm);
            if (units >= 1 && units <= EmojiSlotFont::kSlots)
                set.units = int(units);
        }
        found = kit.emoji.insert(owned, set);
    }
    kept = found.key();
    return *found;
}

TextLayoutShown textLayoutShown(QStringView source, const QFont &font)
{
    TextLayoutShown shown;
    shown.font = font;
    shown.text.reserve(source.size());
    shown.origin.reserve(source.size() + 1);
    const QString copy = source.toString();
    const QList<EmojiText::Range> emoji = EmojiText::clusters(copy);
    TextLayoutEmojiFont *kit = emoji.isEmpty() ? nullptr : &textLayoutEmojiFont(font);
    bool anySlot = false;
    qreal lastSpacing = 0;
    qsizetype next = 0;
    for (qsizetype i = 0; i < source.size();) {
        if (next < emoji.size() && emoji[next].start == i) {
            QString cluster;
            const TextLayoutEmojiFont::Set set =
                textLayoutEmojiSet(*kit, QStringView(copy).mid(i, emoji[next].length), font, cluster);
            const int position = int(shown.text.size());
            shown.emoji.append({position, cluster});
            shown.origin.append(int(i));
            i += emoji[next++].length;
            if (set.units > 0) {
                // Two UTF-16 units, both mapped to the emoji's start.
                const char32_t slot = EmojiSlotFont::slotCharacter(set.units);
                shown.text.append(QChar(QChar::highSurrogate(slot)));
                shown.text.append(QChar(QChar::lowSurrogate(slot)));
                shown.origin.append(shown.origin.back());
                anySlot = true;
                continue;
            }
            shown.text.append(kTextLayoutPlaceholder);
            shown.emoji.back().wide = true;
            if (kit->placeholder < 0)
                kit->placeholder = QFontMetricsF(font).horizontalAdvance(kTextLayoutPlaceholder);
            const qreal spacing = set.advance - kit->placeholder;
            // A run of placeholders of one advance is one piece.
            if (!shown.formats.isEmpty()) {
                QTextLayout::FormatRange &last = shown.formats.back();
                if (last.start + last.length == position && lastSpacing == spacing) {
                    ++last.length;
                    continue;
                }
            }
            if (shown.formats.size() >= kTextLayoutMostPieces) {
                shown.emoji.back().room = kit->placeholder;
                continue;
            }
            QFont spaced = font;
            spaced.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
            QTextCharFormat format;
            format.setFont(spaced, QTextCharFormat::FontPropertiesAll);
            format.setForeground(Qt::transparent);
            shown.formats.append({position, 1, format});
            lastSpacing = spacing;
            continue;
        }
        shown.origin.append(int(i));
        if (const qsizetype lineBreak = TextLayout::lineBreakLength(source, i)) {
            shown.text.append(QChar::LineSeparator);
            i += lineBreak;
            continue;
        }
        if (source[i].isHighSurrogate() && EmojiSlotFont::isSlotAt(source, i)) {
            // The text's own character of the slots' range is none of the layout's slots.
            shown.text.append(EmojiSlotFont::kSlotStandIn);
            i += 2;
            continue;
        }
        shown.text.append(source[i]);
        ++i;
    }
    shown.origin.append(int(source.size()));
    if (anySlot)
        shown.font = kit->slotted;
    return shown;
}

QTextOption::WrapMode textLayoutWrapMode(TextLayout::Wrap wrap)
{
    switch (wrap) {
    case TextLayout::Wrap::Word:
        return QTextOption::WrapAtWordBoundaryOrAnywhere;
    case TextLayout::Wrap::Character:
        return QTextOption::WrapAnywhere;
    case TextLayout::Wrap::None:
        break;
    }
    return QTextOption::ManualWrap;
}

std::shared_ptr<QTextLayout> textLayoutMake(const TextLayoutShown &shown, TextLayout::Wrap wrap)
{
    auto layout = std::make_shared<QTextLayout>(shown.text, shown.font);
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(textLayoutWrapMode(wrap));
    layout->setTextOption(option);
    if (!shown.formats.isEmpty()) {
        textLayoutFormatPieces += quint64(shown.formats.size());
        layout->setFormats(shown.formats);
    }
    return layout;
}

// A line's height in the layout: whole points, at least the font's spacing.
qreal textLayoutPitch(const QTextLine &line, qreal lineFloor)
{
    return qMax(lineFloor, std::ceil(line.height()));
}

bool textLayoutEndsWithBreak(const QString &shown, const QTextLine &line)
{
    return line.textLength() > 0 && shown.at(line.textStart() + line.textLength() - 1) == QChar::LineSeparator;
}

// Where the characters of [start, end) of `line` that end by `x` end: a cluster boundary.
// Found by halving over the clusters' ends, so a line of many thousand characters (most of
// no width) costs a few placings, not one for each.
int textLayoutFittingEnd(const QString &shown, const QTextLine &line, int start, int end, qreal x)
{
    // A line starts between two clusters: its own walk finds the rest.
    QList<int> ends;
    TextClusters walk(QStringView(shown).mid(start, end - start));
    for (qsizetype next = walk.next(); next > 0; next = walk.next())
        ends.append(int(start + next));
    const auto fits = [&](int at) { return line.cursorToX(at) <= x + kTextLayoutWidthSlack; };
    // The last end that fits: ends[0, low) fit, ends[high, size) do not.
    qsizetype low = 0;
    qsizetype high = ends.size();
    while (low < high) {
        const qsizetype middle = (low + high) / 2;
        if (fits(ends[middle]))
            low = middle + 1;
        else
            high = middle;
    }
    return low > 0 ? ends[low - 1] : start;
}

// The span of heights a painter shows, in its own coordinates. A raster painter shows no more
// than its device (taken at its pixel ratio, so a widget's logical size or an image's pixels
// both give at least what shows) and its clip; other painters are not bounded here.
std::pair<qreal, qreal> textLayoutShownSpan(const QPainter &painter)
{
    const std::pair<qreal, qreal> everything(-std::numeric_limits<qreal>::infinity(),
                                             std::numeric_limits<qreal>::infinity());
    const QPaintEngine *engine = painter.paintEngine();
    const QPaintDevice *device = engine ? engine->paintDevice() : nullptr;
    const QTransform toDevice = painter.deviceTransform();
    if (!device || engine->type() != QPaintEngine::Raster || !toDevice.isInvertible())
        return everything;
    const qreal ratio = qMax<qreal>(1, device->devicePixelRatio());
    QRectF shown = toDevice.inverted().mapRect(QRectF(0, 0, device->width() * ratio, device->height() * ratio));
    if (painter.hasClipping())
        shown = shown.intersected(painter.clipBoundingRect());
    return {shown.top(), shown.bottom()};
}

// How many lines the text's own breaks make, counted up to `most`.
int textLayoutHardLines(QStringView text, int most)
{
    int lines = 1;
    for (qsizetype i = 0; i < text.size() && lines < most;) {
        const qsizetype lineBreak = TextLayout::lineBreakLength(text, i);
        lines += lineBreak > 0 ? 1 : 0;
        i += qMax<qsizetype>(1, lineBreak);
    }
    return lines;
}

} // namespace

TextLayout::TextLayout() = default;
TextLayout::~TextLayout() = default;

void TextLayout::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    invalidate();
}

void TextLayout::setFont(const QFont &font)
{
    if (font == m_font)
        return;
    m_font = font;
    invalidate();
}

void TextLayout::setWidth(qreal width)
{
    width = qMax<qreal>(0, width);
    if (width == m_width)
        return;
    m_width = width;
    invalidate();
}

void TextLayout::setWrap(Wrap wrap)
{
    if (wrap == m_wrap)
        return;
    m_wrap = wrap;
    invalidate();
}

void TextLayout::setMaximumLines(int lines)
{
    lines = qMax(0, lines);
    if (lines == m_maximumLines)
        return;
    m_maximumLines = lines;
    invalidate();
}

void TextLayout::setMaximumHeight(qreal height)
{
    height = qMax<qreal>(0, height);
    if (height == m_maximumHeight)
        return;
    m_maximumHeight = height;
    invalidate();
}

QSizeF TextLayout::size() const
{
    ensureLaidOut();
    return m_size;
}

qreal TextLayout::naturalWidth() const
{
    ensureLaidOut();
    return m_naturalWidth;
}

int TextLayout::lineCount() const
{
    ensureLaidOut();
    return int(m_lines.size());
}

QStringList TextLayout::lineTexts() const
{
    ensureLinesPlaced();
    QStringList texts;
    for (const Line &line : m_lines)
        texts.append(line.text);
    return texts;
}

bool TextLayout::isTruncated() const
{
    ensureLaidOut();
    return m_truncated;
}

bool TextLayout::isCut() const
{
    ensureLaidOut();
    return m_cut;
}

void TextLayout::ensureLaidOut() const
{
    if (!m_dirty)
        return;
    m_dirty = false;
    layOut();
}

void TextLayout::layOut() const
{
    m_lines.clear();
    m_placed = false;
    m_shown.reset();
    m_layout.reset();
    m_truncated = false;
    m_cut = false;
    m_size = QSizeF(0, 0);
    m_naturalWidth = 0;
    if (m_text.isEmpty())
        return;
    ++textLayoutsMade;

    const QFontMetricsF metrics(m_font);
    // Lines stand on whole points, as QPainter sets them: two views sized by their text
    // and centred alike put their first lines at the same height.
    const qreal lineFloor = qMax<qreal>(1, std::ceil(metrics.lineSpacing()));
    // A line with no width bound is laid out as a line too wide for its frame is, only as far
    // as it could ever be shown.
    const qreal width = m_width > 0 ? m_width : kWidestLine;
    const Wrap wrap = m_width > 0 ? m_wrap : Wrap::None;

    // How many lines could show: a bound that only the lines' real heights make exact.
    int limit = m_maximumLines > 0 ? m_maximumLines : INT_MAX;
    if (m_maximumHeight > 0)
        limit = qMin(limit, qMax(1, int((m_maximumHeight + kTextLayoutFitSlack) / lineFloor)));
    // Unwrapped, each line of the text is one line shown.
    if (wrap == Wrap::None)
        limit = textLayoutHardLines(m_text, limit);

    // Lay out a prefix big enough for those lines, and a bigger one while it falls short.
    const qreal pixelSize = m_font.pixelSize() > 0 ? m_font.pixelSize() : metrics.height();
    const qsizetype perLine = qsizetype(width / qMax<qreal>(1, pixelSize / 4)) + 16;
    qsizetype budget = limit == INT_MAX ? kMaximumCharacters : qsizetype(limit + 2) * perLine;
    budget = qBound(qsizetype(64), budget, qsizetype(kMaximumCharacters));

    TextLayoutShown shown;
    std::shared_ptr<QTextLayout> layout;
    int made = 0;
    int reliable = 0;
    bool complete = false;
    for (;;) {
        qsizetype take = qMin(m_text.size(), budget);
        if (take < m_text.size() && take > 0 && m_text.at(take - 1).isHighSurrogate())
            --take;
        complete = take == m_text.size();
        shown = textLayoutShown(QStringView(m_text).left(take), m_font);
        // Breaking between words, Qt's line breaker reads a word to its end for every line it
        // starts inside it: a word of thousands of characters in a narrow frame costs the
        // square of its length. A text with such a word (no language has one) breaks anywhere.
        layout = textLayoutMake(shown, wrap == Wrap::Word && hasEndlessWord(shown.text) ? Wrap::Character : wrap);
        made = 0;
        qreal y = 0;
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(wrap != Wrap::None ? width : kTextLayoutUnbounded);
            line.setPosition(QPointF(0, y));
            y += textLayoutPitch(line, lineFloor);
            if (++made > limit)
                break;
        }
        layout->endLayout();
        // Where the prefix cuts the text short, its last line may break otherwise in the
        // whole text, unless it is one line too wide anyway, cut with "…" where the width ends.
        reliable = made;
        if (!complete) {
            const QTextLine last = layout->lineAt(made - 1);
            const bool cutAnyway = wrap == Wrap::None && last.naturalTextWidth() > width;
            if (!cutAnyway)
                --reliable;
        }
        if (complete || reliable >= limit || budget >= kMaximumCharacters)
            break;
        budget = qMin<qsizetype>(budget * 4, kMaximumCharacters);
    }
    reliable = qMax(1, reliable);

    // The lines that fit.
    int shownLines = 0;
    qreal height = 0;
    for (int i = 0; i < reliable && i < limit; ++i) {
        const qreal pitch = textLayoutPitch(layout->lineAt(i), lineFloor);
        if (m_maximumHeight > 0 && i > 0 && height + pitch > m_maximumHeight + kTextLayoutFitSlack)
            break;
        height += pitch;
        ++shownLines;
    }
    // More of the text follows the last line shown (left out, or past the prefix), whatever
    // ended that line: a wrap or a break.
    const QTextLine lastShown = layout->lineAt(shownLines - 1);
    const int after = lastShown.textStart() + lastShown.textLength();
    const bool goesOn = !onlyLineBreaks(QStringView(m_text).mid(shown.origin[after]));

    // Each line's geometry, and where a cut line's characters end before its "…". What the
    // lines show and where their emoji stand waits until they are read or drawn.
    const qreal ellipsis = metrics.horizontalAdvance(kTextLayoutEllipsis);
    qreal widest = 0;
    // A text may show tens of thousands of lines (one character each in a frame narrower
    // than any): each is made in place, once.
    m_lines.reserve(shownLines);
    for (int i = 0; i < shownLines; ++i) {
        const QTextLine source = layout->lineAt(i);
        Line line;
        line.y = source.y();
        line.pitch = textLayoutPitch(source, lineFloor);
        line.width = source.naturalTextWidth();
        line.start = source.textStart();
        line.end = line.start + source.textLength() - (textLayoutEndsWithBreak(shown.text, source) ? 1 : 0);
        if ((i == shownLines - 1 && goesOn) || (wrap == Wrap::None && line.width > width)) {
            line.fitting = textLayoutFittingEnd(shown.text, source, line.start, line.end, width - ellipsis);
            line.width = source.cursorToX(line.fitting) + ellipsis;
            m_cut = true;
        }
        widest = qMax(widest, line.width);
        m_lines.append(std::move(line));
    }
    m_truncated = goesOn || m_cut;
    widest = qMin(widest, width);
    if (m_maximumHeight > 0)
        height = qMin(height, m_maximumHeight);
    m_naturalWidth = widest;
    m_size = QSizeF(std::ceil(widest), std::ceil(height));
    m_shown = std::make_shared<const TextLayoutShown>(std::move(shown));
    m_layout = std::move(layout);
}

void TextLayout::ensureLinesPlaced() const
{
    ensureLaidOut();
    if (m_placed)
        return;
    m_placed = true;
    placeLines();
    // What the lines needed of the shown text is theirs now.
    m_shown.reset();
}

void TextLayout::placeLines() const
{
    if (m_lines.isEmpty())
        return;
    const TextLayoutShown &shown = *m_shown;
    qsizetype nextEmoji = 0;
    for (int i = 0; i < m_lines.size(); ++i) {
        Line &line = m_lines[i];
        if (line.fitting < 0) {
            const QTextLine source = m_layout->lineAt(i);
            line.layout = m_layout;
            line.index = i;
            line.text = m_text.mid(shown.origin[line.start], shown.origin[line.end] - shown.origin[line.start]);
            // The emoji stand in the order of the lines: each line takes up where the last stopped.
            while (nextEmoji < shown.emoji.size() && shown.emoji[nextEmoji].position < line.start)
                ++nextEmoji;
            for (; nextEmoji < shown.emoji.size() && shown.emoji[nextEmoji].position < line.end; ++nextEmoji)
                line.emoji.append({shown.emoji[nextEmoji].cluster, source.cursorToX(shown.emoji[nextEmoji].position),
                                   shown.emoji[nextEmoji].wide, shown.emoji[nextEmoji].room});
            continue;
        }
        // What fits before the "…", laid out as a line of its own.
        line.text = m_text.mid(shown.origin[line.start], shown.origin[line.fitting] - shown.origin[line.start])
                    + kTextLayoutEllipsis;
        const TextLayoutShown own = textLayoutShown(line.text, m_font);
        line.layout = textLayoutMake(own, Wrap::None);
        line.index = 0;
        line.layout->beginLayout();
        QTextLine ownLine = line.layout->createLine();
        ownLine.setLineWidth(kTextLayoutUnbounded);
        ownLine.setPosition(QPointF(0, line.y));
        line.layout->endLayout();
        line.width = ownLine.naturalTextWidth();
        for (const TextLayoutShown::Emoji &e : own.emoji)
            line.emoji.append({e.cluster, ownLine.cursorToX(e.position), e.wide, e.room});
    }
}

void TextLayout::draw(QPainter &painter, const QRectF &box, Qt::Alignment alignment) const
{
    ensureLinesPlaced();
    if (m_lines.isEmpty())
        return;
    const Line &lastLine = m_lines.back();
    const qreal height = lastLine.y + lastLine.pitch;
    qreal top = box.top();
    if (alignment & Qt::AlignVCenter)
        top += (box.height() - height) / 2;
    else if (alignment & Qt::AlignBottom)
        top += box.height() - height;
    const qreal share = (alignment & Qt::AlignHCenter) ? 0.5 : (alignment & Qt::AlignRight) ? 1.0 : 0.0;
    // A line wider than the layout holds one cluster too wide for any line: it is aligned as a
    // full line and clipped where the line ends. An emoji a slot holds is one picture wherever
    // it stands.
    const qreal lineBound = m_width > 0 ? m_width : kWidestLine;
    // Lines wholly outside what the painter shows are passed by (a text may have tens of
    // thousands), with a line's height to spare for ink that reaches past its line.
    const auto [shownTop, shownBottom] = textLayoutShownSpan(painter);
    const auto first = std::lower_bound(m_lines.cbegin(), m_lines.cend(), shownTop, [&](const Line &line, qreal y) {
        return top + line.y + 2 * line.pitch < y;
    });
    for (auto it = first; it != m_lines.cend() && top + it->y - it->pitch <= shownBottom; ++it) {
        const Line &line = *it;
        const QTextLine shown = line.layout->lineAt(line.index);
        const qreal left = box.left() + (box.width() - qMin(line.width, lineBound)) * share;
        shown.draw(&painter, QPointF(left, top));
        const qreal baseline = top + line.y + shown.ascent();
        for (const Line::Emoji &e : line.emoji)
            EmojiText::drawPicture(painter, QPointF(left + e.x, baseline), e.cluster, m_font,
                                   e.wide ? qMin(e.room, lineBound - e.x) : e.room);
    }
}

bool TextLayout::onlyLineBreaks(QStringView text)
{
    return std::all_of(text.cbegin(), text.cend(), isLineBreak);
}

quint64 TextLayout::layoutsMade()
{
    return textLayoutsMade.load();
}

quint64 TextLayout::formatPiecesMade()
{
    return textLayoutFormatPieces.load();
}

bool TextLayout::hasEndlessWord(const QString &text)
{
    if (text.size() <= kTextLayoutLongestWord)
        return false;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    qsizetype last = 0;
    for (qsizetype next = finder.toNextBoundary(); next > 0; next = finder.toNextBoundary()) {
        if (next - last > kTextLayoutLongestWord)
            return true;
        last = next;
    }
    return false;
}

QSizeF TextLayout::measure(const QString &text, const QFont &font, qreal width, Wrap wrap, qreal maximumHeight,
                           int maximumLines)
{
    TextLayout layout;
    layout.setText(text);
    layout.setFont(font);
    layout.setWidth(width);
    layout.setWrap(wrap);
    layout.setMaximumHeight(maximumHeight);
    layout.setMaximumLines(maximumLines);
    return layout.size();
}

} // namespace platform
