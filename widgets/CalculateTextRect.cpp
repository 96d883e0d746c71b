/*
 * Hands text measuring to the platform's TextMeasure and keeps no state itself.
 */
#include "widgets/CalculateTextRect.h"

#include "platform/ui/TextMeasure.h"

QSizeF CalculateTextRect::calculateSizeWithStr(const QString &text, const QFont &font, const QSizeF &maxSize) const
{
    return platform::TextMeasure::size(text, font, maxSize);
}
