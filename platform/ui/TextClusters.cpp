#include "platform/ui/TextClusters.h"

#include <QList>
#include <QTextBoundaryFinder>
#include <QVarLengthArray>

namespace platform {

namespace {

const QString kTextClustersEllipsis = QStringLiteral("…");
constexpr char32_t kTextClustersJoiner = 0x200D;

// The character at `position` of `text`; a lone surrogate stands for itself.
char32_t textClustersCharacterAt(QStringView text, qsizetype position)
{
    const char16_t unit = text[position].unicode();
    if (QChar::isHighSurrogate(unit) && position + 1 < text.size() && text[position + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(unit, text[position + 1].unicode());
    return unit;
}

// The scripts whose runs Qt's finder cuts by its own syllable rules, not by Unicode's. Every
// character in such a run is cut so, whatever its own script: an emoji, a bracket or a space
// after a Thai or Kannada letter, or before one at a text's start.
// Most texts are Latin or CJK: their letters are told from a syllable script's by where they
// lie alone.
inline bool textClustersOutsideSyllableBlocks(char32_t c)
{
    return c < 0x0900 || (c >= 0x10A0 && c < 0x1780) || (c >= 0x1800 && c < 0x19E0) || (c >= 0x1A00 && c < 0xA8E0)
           || (c >= 0xAA80 && c < 0x11100) || c >= 0x12000;
}

inline bool textClustersHasSyllables(char32_t c)
{
    if (textClustersOutsideSyllableBlocks(c))
        return false;
    switch (QChar::script(c)) {
    case QChar::Script_Devanagari:
    case QChar::Script_Bengali:
    case QChar::Script_Gurmukhi:
    case QChar::Script_Gujarati:
    case QChar::Script_Oriya:
    case QChar::Script_Tamil:
    case QChar::Script_Telugu:
    case QChar::Script_Kannada:
    case QChar::Script_Malayalam:
    case QChar::Script_Sinhala:
    case QChar::Script_Thai:
    case QChar::Script_Tibetan:
    case QChar::Script_Myanmar:
    case QChar::Script_Khmer:
        return true;
    default:
        return false;
    }
}

bool textClustersIsMark(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
           || category == QChar::Mark_Enclosing;
}

// The characters that may, by Unicode's rules, belong to the character before them: marks,
// the joiners, skin tones, tags and two spacing vowels. Only before these (and after a joiner)
// is a cut put to those rules again.
// No mark lies below U+0300, among the CJK ideographs, the Hangul syllables or the emoji (the
// skin tones but extend one).
inline bool textClustersOutsideMarkBlocks(char32_t c)
{
    return c < 0x0300 || (c >= 0x3400 && c < 0xA000) || (c >= 0xAC00 && c < 0xD7A4) || (c >= 0x1F000 && c < 0x1F3FB)
           || (c > 0x1F3FF && c < 0x1FB00);
}

bool textClustersMayExtend(char32_t c)
{
    if (textClustersOutsideMarkBlocks(c))
        return false;
    return textClustersIsMark(c) || c == 0x200C || c == kTextClustersJoiner || c == 0x0E33 || c == 0x0EB3
           || c == 0xFF9E || c == 0xFF9F || (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F);
}

// Whether Unicode's rules keep `last` in one character with what `head` ends in. Qt's finder
// follows them alone in a text that starts with a Latin letter and holds no letter of a
// syllable script (a mark takes the script of the letter it follows).
bool textClustersPlainlyJoins(QStringView head, char32_t last)
{
    // Short as a rule (a character and what it may join), so kept off the heap.
    QVarLengthArray<QChar, 32> probe;
    probe.append(QLatin1Char('a'));
    probe.append(head.data(), head.size());
    const qsizetype at = probe.size();
    if (QChar::requiresSurrogates(last)) {
        probe.append(QChar(QChar::highSurrogate(last)));
        probe.append(QChar(QChar::lowSurrogate(last)));
    } else {
        probe.append(QChar(char16_t(last)));
    }
    QVarLengthArray<unsigned char, 256> attributes(4 * (probe.size() + 1));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, probe.constData(), probe.size(), attributes.data(),
                               attributes.size());
    finder.setPosition(at);
    return !finder.isAtBoundary();
}

// How far a look around a place first reaches, in UTF-16 units: past the longest emoji a
// keyboard offers, so one look is enough but for a long run of joined or combined characters.
constexpr qsizetype kTextClustersFirstReach = 64;

// Whether the characters either side of `position` may still be one character whatever the
// finder says when it starts between them: a ZWJ joins what follows to what stood before
// it, and a flag's letters pair from the start of their run.
bool textClustersJoinAcross(QStringView text, qsizetype position)
{
    return text[position - 1].unicode() == kTextClustersJoiner
           || (TextClusters::isRegionalIndicatorAt(text, position - 2)
               && TextClusters::isRegionalIndicatorAt(text, position));
}

} // namespace

TextClusters::TextClusters(QStringView text)
    : m_text(text)
    , m_finder(QTextBoundaryFinder::Grapheme, text)
{
}

bool TextClusters::isRegionalIndicatorAt(QStringView text, qsizetype position)
{
    // Regional indicators (U+1F1E6..U+1F1FF) lie above the BMP: a high surrogate U+D83C and a
    // low one from U+DDE6.
    return position >= 0 && position + 1 < text.size() && text[position].unicode() == 0xD83C
           && text[position + 1].unicode() >= 0xDDE6 && text[position + 1].unicode() <= 0xDDFF;
}

qsizetype TextClusters::next()
{
    const qsizetype size = m_text.size();
    if (m_position >= size)
        return -1;
    qsizetype at = m_position;
    qsizetype run = m_indicatorRun;
    const bool syllables = m_startsSyllables >= 0 ? m_startsSyllables == 1
                                                  : textClustersHasSyllables(textClustersCharacterAt(m_text, at));
    m_startsSyllables = -1;
    for (;;) {
        const qsizetype previous = at;
        run = isRegionalIndicatorAt(m_text, at) ? run + 1 : 0;
        at += at + 1 < size && m_text[at].isHighSurrogate() && m_text[at + 1].isLowSurrogate() ? 2 : 1;
        if (at >= size)
            break;
        if (run > 0 && isRegionalIndicatorAt(m_text, at)) {
            // Two regional indicators make one flag, counted from the first of their run.
            if (run % 2 == 0)
                break;
            continue;
        }
        m_finder.setPosition(at);
        const bool cut = m_finder.isAtBoundary();
        // Most characters are settled here, the rest by endsAt: within a syllable script's
        // characters its syllables decide; elsewhere a cut before what never joins what it
        // follows stands, and so does no cut before what is no letter of a syllable script.
        const char32_t c = textClustersCharacterAt(m_text, at);
        if (syllables) {
            if (!cut)
                continue;
            if (textClustersHasSyllables(c)) {
                m_startsSyllables = 1; // the next cluster's, found on the way
                break;
            }
        } else if (!cut) {
            if (textClustersOutsideSyllableBlocks(c))
                continue;
        } else {
            const char16_t before = m_text[previous].unicode();
            if (before != u'\r' && before != kTextClustersJoiner && textClustersOutsideMarkBlocks(c))
                break;
        }
        if (endsAt(previous, at, cut, syllables))
            break;
    }
    m_position = at;
    m_indicatorRun = run;
    return at;
}

bool TextClusters::endsAt(qsizetype previous, qsizetype at, bool cut, bool syllables)
{
    const char16_t p = m_text[previous].unicode();
    const char32_t c = textClustersCharacterAt(m_text, at);
    if (syllables) {
        // Within a syllable script's own letters and marks, its syllables decide; what else
        // Qt hangs on them (a joiner, a mark of no script) Unicode's rules hang there too.
        if (!cut || textClustersHasSyllables(c))
            return cut;
    } else if (!cut) {
        // A letter of a syllable script starts a character of its own after what is not of it
        // (Qt's finder may hang it on a joiner that ended an emoji).
        return textClustersHasSyllables(c) && !textClustersIsMark(c);
    }
    // Qt's finder cut here. Where a syllable script's run took in other characters, Unicode's
    // rules may join them: a skin tone, a joiner or a keycap to its emoji, a mark to what it
    // follows. Asked of the plain rules, the cut falls where it falls beside any script.
    if (p == u'\r')
        return c != u'\n';
    if (textClustersMayExtend(c)) {
        // A syllable script's letter is one letter as any other to those rules.
        char32_t seen = textClustersCharacterAt(m_text, previous);
        if (textClustersHasSyllables(seen) && !textClustersIsMark(seen))
            seen = u'a';
        return !textClustersPlainlyJoins(QString::fromUcs4(&seen, 1), c);
    }
    if (p != kTextClustersJoiner)
        return true;
    // An emoji after a joiner joins the emoji before it: what the joiner follows, back to the
    // character that its marks and skin tones extend, decides.
    qsizetype from = previous;
    while (from > m_position) {
        qsizetype before = from - 1;
        if (before > m_position && m_text[before].isLowSurrogate() && m_text[before - 1].isHighSurrogate())
            --before;
        from = before;
        if (!textClustersMayExtend(textClustersCharacterAt(m_text, from)))
            break;
    }
    const QStringView head = m_text.sliced(from, previous + 1 - from);
    for (qsizetype i = 0; i < head.size(); i += QChar::requiresSurrogates(textClustersCharacterAt(head, i)) ? 2 : 1) {
        const char32_t h = textClustersCharacterAt(head, i);
        if (textClustersHasSyllables(h) && !textClustersIsMark(h))
            return true; // no syllable script's letter is an emoji
    }
    return !textClustersPlainlyJoins(head, c);
}

bool TextClusters::isBoundary(QStringView text, qsizetype position)
{
    return position <= 0 || position >= text.size() || boundaryAtOrBefore(text, position) == position;
}

qsizetype TextClusters::boundaryAtOrBefore(QStringView text, qsizetype position)
{
    if (position <= 0)
        return 0;
    if (position >= text.size())
        return text.size();
    // Whether a place is a boundary depends on all that stands before it (a run of regional
    // indicators pairs from its start), so the walk reads from the start up to it alone.
    const QStringView head = text.left(position + (text[position].isHighSurrogate() ? 2 : 1));
    TextClusters walk(head);
    qsizetype last = 0;
    for (qsizetype end = walk.next(); end > 0 && end <= position; end = walk.next())
        last = end;
    return last;
}

qsizetype TextClusters::count(QStringView text)
{
    TextClusters walk(text);
    qsizetype clusters = 0;
    while (walk.next() > 0)
        ++clusters;
    return clusters;
}

QString TextClusters::left(const QString &text, qsizetype clusters)
{
    if (clusters <= 0)
        return QString();
    TextClusters walk(text);
    qsizetype end = 0;
    for (qsizetype taken = 0; taken < clusters; ++taken) {
        const qsizetype next = walk.next();
        if (next < 0)
            return text;
        end = next;
    }
    return text.left(end);
}

QString TextClusters::right(const QString &text, qsizetype clusters)
{
    if (clusters <= 0)
        return QString();
    // The starts of the last `clusters` clusters, round and round.
    QList<qsizetype> starts(clusters, 0);
    qsizetype seen = 0;
    TextClusters walk(text);
    for (qsizetype start = 0, end = walk.next(); end > 0; start = end, end = walk.next())
        starts[seen++ % clusters] = start;
    if (seen <= clusters)
        return text;
    return text.mid(starts[seen % clusters]);
}

QString TextClusters::elided(const QString &text, qsizetype clusters)
{
    const QString head = left(text, clusters);
    return head.size() < text.size() ? head + kTextClustersEllipsis : text;
}

qsizetype TextClusters::sureStartBefore(QStringView text, qsizetype position)
{
    for (qsizetype reach = kTextClustersFirstReach;; reach *= 2) {
        qsizetype from = qMax<qsizetype>(0, position - reach);
        if (from > 0 && text[from].isLowSurrogate())
            --from;
        if (from == 0)
            return 0;
        // Away from a ZWJ and a flag's letters, whether a character ends somewhere depends on
        // the two code points there alone, so the finder's answer inside the look holds.
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.mid(from, position - from));
        finder.toEnd();
        for (qsizetype at = finder.toPreviousBoundary(); at > 0; at = finder.toPreviousBoundary()) {
            if (!textClustersJoinAcross(text, from + at))
                return from + at;
        }
    }
}

qsizetype TextClusters::clusterEnd(QStringView text, qsizetype position)
{
    for (qsizetype reach = kTextClustersFirstReach;; reach *= 2) {
        qsizetype to = qMin(text.size(), position + reach);
        if (to < text.size() && text[to].isLowSurrogate())
            ++to;
        // What follows a place does not change whether a character ends there, so a look that
        // ends past the character's end finds it.
        TextClusters walk(text.mid(position, to - position));
        const qsizetype end = position + walk.next();
        if (end < to || to == text.size())
            return end;
    }
}

} // namespace platform
