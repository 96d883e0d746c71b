#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

#include <functional>

namespace platform {

// The one place that measures text for layout (row heights follow from it). Tests may put
// in their own measure to make layouts independent of the installed fonts.
class TextMeasure {
public:
    using Measure = std::function<QSizeF(const QString &text, const QFont &font, const QSizeF &constraint)>;

    // Size of `text` wrapped to the constraint's width (0 or less: one line, unbounded);
    // the height is capped at the constraint's height when that is positive.
    static QSizeF size(const QString &text, const QFont &font, const QSizeF &constraint = {});
    // Replaces the measure; an empty function restores the font-metrics one.
    static void setMeasure(Measure measure);

private:
    static QSizeF fontMetricsSize(const QString &text, const QFont &font, const QSizeF &constraint);
};

} // namespace platform
