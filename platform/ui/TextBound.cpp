#include "platform/ui/TextBound.h"

#include <QTextBoundaryFinder>

#include <algorithm>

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
    // Never nothing: a room of 0 would mean no bound to a measure.
    return std::max<qreal>(1, screenHeight - 2 * kScreenMargin - chrome);
}

} // namespace platform
