#include "platform/ui/TextMeasure.h"

#include <QFontMetricsF>

#include <cmath>

namespace platform {

namespace {
TextMeasure::Measure &override()
{
    static TextMeasure::Measure measure;
    return measure;
}
} // namespace

QSizeF TextMeasure::size(const QString &text, const QFont &font, const QSizeF &constraint)
{
    if (const Measure &m = override())
        return m(text, font, constraint);
    return fontMetricsSize(text, font, constraint);
}

void TextMeasure::setMeasure(Measure measure)
{
    override() = std::move(measure);
}

QSizeF TextMeasure::fontMetricsSize(const QString &text, const QFont &font, const QSizeF &constraint)
{
    if (text.isEmpty())
        return QSizeF(0, 0);
    const QFontMetricsF metrics(font);
    QSizeF result;
    if (constraint.width() > 0) {
        const QRectF box(0, 0, constraint.width(), 1e6);
        result = metrics.boundingRect(box, Qt::TextWordWrap | Qt::AlignLeft, text).size();
        result.setWidth(std::min(result.width(), constraint.width()));
    } else {
        result = metrics.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft, text).size();
    }
    if (constraint.height() > 0)
        result.setHeight(std::min(result.height(), constraint.height()));
    return QSizeF(std::ceil(result.width()), std::ceil(result.height()));
}

} // namespace platform
