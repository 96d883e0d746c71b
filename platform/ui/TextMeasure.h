#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// The one place that measures text for layout (row heights follow from it). Tests may put
// in their own measure to make layouts independent of the installed fonts.
class TextMeasure {
public:
    using Measure = std::function<QSizeF(const QString &text, const QFont &font, const QSizeF &constraint)>;
    // Where a line may break: between words, or after any character (a long word is cut).
    enum class Wrap { Word, Character };
    using WrapMeasure =
        std::function<QSizeF(const QString &text, const QFont &font, const QSizeF &constraint, Wrap wrap)>;

    // Size of `text` wrapped to the constraint's width (0 or less: one line, unbounded);
    // the height is capped at the constraint's height when that is positive.
    static QSizeF size(const QString &text, const QFont &font, const QSizeF &constraint = {});
    static QSizeF size(const QString &text, const QFont &font, const QSizeF &constraint, Wrap wrap);
    // The same, showing no more than `maximumLines` lines (0: no bound).
    static QSizeF size(const QString &text, const QFont &font, const QSizeF &constraint, Wrap wrap, int maximumLines);
    // Makes the text a view shows of what a record stores (emoji codes decoded, names cut); the
    // text depends on the parts alone.
    using Shown = QString (*)(const QStringList &parts);
    // size() of `shown(parts)`, kept by the parts and `shown` themselves: asked again for a
    // record seen before, the shown text is neither made nor measured again.
    static QSizeF shownSize(const QStringList &parts, Shown shown, const QFont &font, const QSizeF &constraint,
                            Wrap wrap = Wrap::Word);
    // Where a text that follows `text` on its line begins: the width of `text` on one line,
    // not rounded to whole points as size() rounds it. A view laid over a part of a line of
    // the whole text starts there to stand on that part's own characters.
    static qreal advance(const QString &text, const QFont &font);
    // Replaces the measure; an empty function restores the font-metrics one.
    static void setMeasure(Measure measure);
    // Replaces the measure with one told the wrap mode (it wins over setMeasure's); an
    // empty function takes it out again.
    static void setWrapMeasure(WrapMeasure measure);

private:
    static QSizeF cachedLayoutSize(const QString &text, const QFont &font, const QSizeF &constraint, Wrap wrap,
                                   int maximumLines);
    static QSizeF layoutSize(const QString &text, const QFont &font, const QSizeF &constraint, Wrap wrap, int maximumLines);
};

} // namespace platform
