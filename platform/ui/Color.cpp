/*
 * Builds colours from clamped components, so values outside the range end at its nearest limit;
 * hex text is split into three bytes and takes the same path as rgb().
 */
#include "platform/ui/Color.h"

#include <QString>

namespace platform {

QColor Color::rgb(int r, int g, int b, qreal alpha)
{
    QColor c(qBound(0, r, 255), qBound(0, g, 255), qBound(0, b, 255));
    c.setAlphaF(qBound<qreal>(0, alpha, 1));
    return c;
}

QColor Color::white(qreal level, qreal alpha)
{
    QColor c;
    c.setRgbF(qBound<qreal>(0, level, 1), qBound<qreal>(0, level, 1), qBound<qreal>(0, level, 1), qBound<qreal>(0, alpha, 1));
    return c;
}

QColor Color::hex(const QString &text, qreal alpha)
{
    QString digits = text.trimmed();
    if (digits.startsWith(QLatin1Char('#')))
        digits.remove(0, 1);
    bool ok = false;
    const uint value = digits.toUInt(&ok, 16);
    // The length check turns away shorthand such as "abc", which parses as a number.
    if (!ok || digits.size() != 6)
        return QColor();
    return rgb((value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff, alpha);
}

} // namespace platform
