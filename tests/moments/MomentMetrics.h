#pragma once

// Text metrics that do not depend on the installed font: every UTF-16 unit 14 wide, lines
// 17 high. Character wrap fills each line to the width; word wrap keeps space-separated
// words whole unless one is wider than a line, so the two differ on Latin text.

#include "platform/ui/TextMeasure.h"

#include <QStringList>

#include <algorithm>

namespace momenttest {

constexpr qreal kCharWidth = 14;
constexpr qreal kLineHeight = 17;

inline QSizeF measure(const QString &text, const QFont &, const QSizeF &constraint, platform::TextMeasure::Wrap wrap)
{
    if (text.isEmpty())
        return QSizeF(0, 0);
    const qsizetype perLine = constraint.width() > 0 ? std::max<qsizetype>(1, qsizetype(constraint.width() / kCharWidth))
                                                    : text.size();
    QList<qsizetype> lines;
    if (wrap == platform::TextMeasure::Wrap::Character) {
        for (qsizetype left = text.size(); left > 0; left -= perLine)
            lines.append(std::min(left, perLine));
    } else {
        qsizetype current = -1;   // no line open
        for (const QString &word : text.split(QLatin1Char(' '))) {
            qsizetype length = word.size();
            if (current >= 0 && current + 1 + length <= perLine) {
                current += 1 + length;
                continue;
            }
            if (current >= 0)
                lines.append(current);
            while (length > perLine) {
                lines.append(perLine);
                length -= perLine;
            }
            current = length;
        }
        lines.append(current);
    }
    const qreal width = *std::max_element(lines.begin(), lines.end()) * kCharWidth;
    qreal height = lines.size() * kLineHeight;
    if (constraint.height() > 0)
        height = std::min(height, constraint.height());
    return QSizeF(width, height);
}

inline void install()
{
    platform::TextMeasure::setWrapMeasure(&measure);
}

inline void uninstall()
{
    platform::TextMeasure::setWrapMeasure({});
}

} // namespace momenttest
