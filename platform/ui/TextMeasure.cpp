#include "platform/ui/TextMeasure.h"

#include "platform/ui/TextLayout.h"

#include <QCache>
#include <QFontMetricsF>

namespace platform {

namespace {
constexpr int kTextMeasureCacheSize = 1024;
constexpr qsizetype kTextMeasureCachedLength = 2048;

// What a measure depends on: the text, or the stored parts and what makes the text of them;
// the texts are shared, not copied.
struct TextMeasureKey {
    QString text;
    QStringList parts;
    TextMeasure::Shown shown = nullptr;
    QFont font;
    QSizeF constraint;
    int wrap;
    int lines;
    bool operator==(const TextMeasureKey &other) const
    {
        return wrap == other.wrap && lines == other.lines && shown == other.shown && constraint == other.constraint
               && text == other.text && parts == other.parts && font == other.font;
    }
    qsizetype length() const
    {
        qsizetype length = text.size();
        for (const QString &part : parts)
            length += part.size();
        return length;
    }
};

size_t qHash(const TextMeasureKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.parts, reinterpret_cast<quintptr>(key.shown), key.font, key.constraint.width(),
                      key.constraint.height(), key.wrap, key.lines);
}

// `compute()` for `key`, kept per thread: a background worker may measure too. Long texts are
// measured each time, so the caches' memory stays small.
template <typename T, typename Compute>
T textMeasureKept(const TextMeasureKey &key, Compute compute)
{
    if (key.length() > kTextMeasureCachedLength)
        return compute();
    thread_local QCache<TextMeasureKey, T> kept(kTextMeasureCacheSize);
    if (const T *found = kept.object(key))
        return *found;
    const T value = compute();
    kept.insert(key, new T(value));
    return value;
}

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
    return size(text, font, constraint, wrap, 0);
}

QSizeF TextMeasure::size(const QString &text, const QFont &font, const QSizeF &constraint, Wrap wrap, int maximumLines)
{
    QSizeF measured;
    if (const WrapMeasure &m = wrapOverride())
        measured = m(text, font, constraint, wrap);
    else if (const Measure &m = override())
        measured = m(text, font, constraint);
    else
        return cachedLayoutSize(text, font, constraint, wrap, maximumLines);
    if (maximumLines > 0)
        measured.setHeight(qMin(measured.height(), QFontMetricsF(font).lineSpacing() * maximumLines));
    return measured;
}

qreal TextMeasure::advance(const QString &text, const QFont &font)
{
    if (wrapOverride() || override())
        return size(text, font).width();
    // Asked again for the same names each time a list fills a row, as sizes are.
    return textMeasureKept<qreal>(TextMeasureKey{text, {}, nullptr, font, QSizeF(), -1, 0}, [&] {
        TextLayout layout;
        layout.setText(text);
        layout.setFont(font);
        return layout.naturalWidth();
    });
}

QSizeF TextMeasure::shownSize(const QStringList &parts, Shown shown, const QFont &font, const QSizeF &constraint,
                              Wrap wrap)
{
    // A measure put in by a test answers for the text itself, each time.
    if (wrapOverride() || override())
        return size(shown(parts), font, constraint, wrap);
    // A miss measures the shown text itself, not through the cache of texts: a text seen once
    // would be hashed and kept a second time, there by its shown text.
    return textMeasureKept<QSizeF>(TextMeasureKey{QString(), parts, shown, font, constraint, int(wrap), 0},
                                   [&] { return layoutSize(shown(parts), font, constraint, wrap, 0); });
}

void TextMeasure::setWrapMeasure(WrapMeasure measure)
{
    wrapOverride() = std::move(measure);
}

void TextMeasure::setMeasure(Measure measure)
{
    override() = std::move(measure);
}

QSizeF TextMeasure::cachedLayoutSize(const QString &text, const QFont &font, const QSizeF &constraint, Wrap wrap,
                                     int maximumLines)
{
    // Tables ask a row's height on every layout pass and views their size on every paint;
    // the same text is measured again and again.
    return textMeasureKept<QSizeF>(TextMeasureKey{text, {}, nullptr, font, constraint, int(wrap), maximumLines},
                                   [&] { return layoutSize(text, font, constraint, wrap, maximumLines); });
}

QSizeF TextMeasure::layoutSize(const QString &text, const QFont &font, const QSizeF &constraint, Wrap wrap,
                               int maximumLines)
{
    // Measured by the layout the views draw.
    return TextLayout::measure(text, font, constraint.width(),
                               wrap == Wrap::Character ? TextLayout::Wrap::Character : TextLayout::Wrap::Word,
                               constraint.height(), maximumLines);
}

} // namespace platform
