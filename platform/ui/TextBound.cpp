#include "platform/ui/TextBound.h"

#include <QFontMetricsF>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace platform {

QString TextBound::cut(const QString &text, qsizetype maxLength)
{
    if (text.size() <= maxLength)
        return text;
    const qsizetype keep = std::max<qsizetype>(0, maxLength - 1);
    // Whether a place lies between two clusters depends on the text before it and the
    // character at it alone, so the finder reads the head up to there (that character
    // whole: it may be a surrogate pair), never the whole text, which may be megabytes.
    const QString head = text.left(keep + 2);
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, head);
    clusters.setPosition(keep);
    const qsizetype end = clusters.isAtBoundary() ? keep : std::max<qsizetype>(0, clusters.toPreviousBoundary());
    return head.left(end) + QChar(0x2026);
}

qreal TextBound::room(qreal screenHeight, qreal chrome)
{
    return std::max<qreal>(0, screenHeight - 2 * kScreenMargin - chrome);
}

qreal TextBound::wholeLines(qreal wanted, qreal room, const QFont &font)
{
    if (wanted <= room)
        return wanted;
    const qreal line = QFontMetricsF(font).lineSpacing();
    if (line <= 0)
        return room;
    // Up to the next whole point, so that a label dividing it by its line spacing again
    // counts every line and not one less by a rounding.
    return std::ceil(std::floor(room / line) * line);
}

} // namespace platform
