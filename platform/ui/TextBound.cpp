#include "platform/ui/TextBound.h"

#include "platform/ui/TextClusters.h"
#include "platform/ui/TextLayout.h"

#include <algorithm>

namespace platform {

QString TextBound::cut(const QString &text, qsizetype maxLength)
{
    if (text.size() <= maxLength)
        return text;
    const qsizetype keep = std::max<qsizetype>(0, maxLength - 1);
    // Whether a place lies between two clusters depends on the text before it and the
    // character at it alone, so the walk reads the head up to there, never the whole text,
    // which may be megabytes.
    const QStringView head = QStringView(text).left(keep + 2);
    const qsizetype end = TextClusters::boundaryAtOrBefore(head, keep);
    // Nothing but line breaks left out is nothing more to see, as in a layout's last line.
    if (TextLayout::onlyLineBreaks(QStringView(text).mid(end)))
        return text.left(end);
    return head.left(end).toString() + QChar(0x2026);
}

qreal TextBound::room(qreal screenHeight, qreal chrome)
{
    // Never nothing: a room of 0 would mean no bound to a measure.
    return std::max<qreal>(1, screenHeight - 2 * kScreenMargin - chrome);
}

} // namespace platform
