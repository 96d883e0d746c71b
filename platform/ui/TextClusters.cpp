#include "platform/ui/TextClusters.h"

#include <QList>

namespace platform {

namespace {
const QString kTextClustersEllipsis = QStringLiteral("…");
}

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
    for (;;) {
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
        if (m_finder.isAtBoundary())
            break;
    }
    m_position = at;
    m_indicatorRun = run;
    return at;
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

} // namespace platform
