#include "platform/ui/TextMeasure.h"

#include "platform/ui/EmojiText.h"

#include <QFontMetricsF>

#include <cmath>

namespace platform {

namespace {
TextMeasure::Measure &override()
{
    static TextMeasure::Measure measure;
    return measure;
}
TextMeasure::WrapMeasure &wrapOverride()
{
    static TextMeasure::WrapMeasure measure;
    return measure;
}
} // namespace

QSizeF TextMeasure::size(const QString &text, const QFont &font, const QSizeF &constraint)
{
    return size(text, font, constraint, Wrap::Word);
}

QSizeF TextMeasure::size(const QString &text, const QFont &font, const QSizeF &constraint, Wrap wrap)
{
    if (const WrapMeasure &m = wrapOverride())
        return m(text, font, constraint, wrap);
    if (const Measure &m = override())
        return m(text, font, constraint);
    return fontMetricsSize(text, font, constraint, wrap);
}

void TextMeasure::setWrapMeasure(WrapMeasure measure)
{
    wrapOverride() = std::move(measure);
}

void TextMeasure::setMeasure(Measure measure)
{
    override() = std::move(measure);
}

QSizeF TextMeasure::fontMetricsSize(const QString &text, const QFont &font, const QSizeF &constraint, Wrap wrap)
{
    if (text.isEmpty())
        return QSizeF(0, 0);
    const QFontMetricsF metrics(font);
    QSizeF result;
    const int wrapFlag = wrap == Wrap::Character ? Qt::TextWrapAnywhere : Qt::TextWordWrap;
    if (EmojiText::contains(text)) {
        // Measured as drawn: the emoji in their own font.
        result = EmojiText::size(text, font, constraint.width(), wrapFlag);
        if (constraint.width() > 0)
            result.setWidth(std::min(result.width(), constraint.width()));
    } else if (constraint.width() > 0) {
        const QRectF box(0, 0, constraint.width(), 1e6);
        result = metrics.boundingRect(box, wrapFlag | Qt::AlignLeft, text).size();
        result.setWidth(std::min(result.width(), constraint.width()));
    } else {
        result = metrics.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft, text).size();
    }
    if (constraint.height() > 0)
        result.setHeight(std::min(result.height(), constraint.height()));
    return QSizeF(std::ceil(result.width()), std::ceil(result.height()));
}

} // namespace platform
