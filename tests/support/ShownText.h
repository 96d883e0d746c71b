#pragma once

// What a person sees of a text in a label framed by a measure: every character of it, no
// "…" that the text does not have, the last line drawn (an emoji at its end in colour), and
// the names of a reply line drawn on their own grey copies.

#include "support/EmojiPixels.h"

#include "platform/ui/EmojiText.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/TextMeasure.h"

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>


namespace testsupport {

// The text as lines show it: line breaks end lines, they are no characters shown.
inline QString withoutLineBreaks(QString text)
{
    text.replace(QStringLiteral("\r\n"), QString());
    for (const QChar c : {QChar(u'\n'), QChar(u'\r'), QChar(QChar::LineSeparator), QChar(QChar::ParagraphSeparator)})
        text.remove(c);
    return text;
}

// The label's lines in its frame hold its whole text, with no "…" added.
inline ::testing::AssertionResult showsAllOfItsText(const platform::Label *label)
{
    const QStringList lines = label->lineTexts();
    const QString shown = lines.join(QString());
    if (shown == withoutLineBreaks(label->text()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "shows [" << lines.join(QStringLiteral(" | ")).toStdString() << "] of "
                                         << label->text().toStdString() << " in " << label->frame().width() << " x "
                                         << label->frame().height();
}

// A character of a Latin word: a line broken between two of them broke inside the word.
inline bool isLatinWordCharacter(QChar c)
{
    return c.unicode() < 0x250 && !c.isSpace();
}

// The label breaks its lines between words: a Latin word is cut at a line's end only when it
// is too wide for a line of its own.
inline ::testing::AssertionResult keepsWordsWhole(const platform::Label *label)
{
    const QStringList lines = label->lineTexts();
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QString &before = lines.at(i), &after = lines.at(i + 1);
        if (before.isEmpty() || after.isEmpty() || !isLatinWordCharacter(before.back()) || !isLatinWordCharacter(after.front()))
            continue;
        qsizetype from = before.size(), to = 0;
        while (from > 0 && isLatinWordCharacter(before.at(from - 1)))
            --from;
        while (to < after.size() && isLatinWordCharacter(after.at(to)))
            ++to;
        const QString word = before.mid(from) + after.left(to);
        if (platform::TextMeasure::advance(word, label->font()) <= label->frame().width())
            return ::testing::AssertionFailure() << "breaks \"" << word.toStdString() << "\" that fits a line: ["
                                                 << lines.join(QStringLiteral(" | ")).toStdString() << "]";
    }
    return ::testing::AssertionSuccess();
}

// The name views of a reply line draw `names` (writer, "回复", the answered person, run
// together) once: their texts in order are the names, and each stands within one line of the
// whole line, where the whole line breaks them.
inline ::testing::AssertionResult drawsNamesOnce(const platform::Label *whole, const QList<platform::Label *> &views,
                                                 const QString &names)
{
    QString drawn;
    const QStringList lines = whole->lineTexts();
    for (const platform::Label *view : views) {
        if (view->text().isEmpty())
            continue;
        drawn += view->text();
        const auto on = std::find_if(lines.begin(), lines.end(), [&](const QString &line) { return line.contains(view->text()); });
        if (on == lines.end())
            return ::testing::AssertionFailure() << view->text().toStdString() << " is on no line of ["
                                                 << lines.join(QStringLiteral(" | ")).toStdString() << "]";
    }
    if (drawn != names)
        return ::testing::AssertionFailure() << "draws " << drawn.toStdString() << " for " << names.toStdString();
    return ::testing::AssertionSuccess();
}

// Whether the text ends in an emoji.
inline bool endsWithEmoji(const QString &text)
{
    const QList<platform::EmojiText::Range> emoji = platform::EmojiText::clusters(text);
    return !emoji.isEmpty() && emoji.back().start + emoji.back().length == text.size();
}

// The strip of the label's last line, in pixels of the label grabbed at `scale`: the label's
// lines share its height, the last one at the bottom.
inline QRect lastLineArea(const platform::Label *label, qreal scale)
{
    const int lines = qMax(1, int(label->lineTexts().size()));
    const QSizeF size = label->bounds().size();
    const QRectF strip(0, size.height() - size.height() / lines, size.width(), size.height() / lines);
    return QRectF(strip.topLeft() * scale, strip.size() * scale).toAlignedRect();
}

// All of the label's text is shown: every character in its lines, and the last line drawn,
// an emoji at its end in colour, at the scales of 1 and 2.
inline void expectShowsAllOfItsText(platform::Label *label)
{
    EXPECT_TRUE(showsAllOfItsText(label));
    if (!endsWithEmoji(label->text()))
        return;
    for (const qreal scale : {1.0, 2.0}) {
        const QImage shot = platform::Screenshot::grab(label, scale);
        EXPECT_GT(saturatedPixels(shot, lastLineArea(label, scale)), int(10 * scale * scale))
            << "scale " << scale << ": the last emoji of " << label->text().toStdString() << " drawn in colour";
    }
}

// The middle of the ink in `area`, each pixel weighed by how much darker than white it is;
// a copy drawn a pixel off has its middle a pixel off.
inline std::optional<QPointF> inkMiddle(const QImage &image, const QRect &area)
{
    qreal weight = 0, x = 0, y = 0;
    for (int row = qMax(0, area.top()); row <= qMin(image.height() - 1, area.bottom()); ++row) {
        for (int column = qMax(0, area.left()); column <= qMin(image.width() - 1, area.right()); ++column) {
            const qreal w = 255 - qGray(image.pixel(column, row));
            weight += w;
            x += w * column;
            y += w * row;
        }
    }
    if (weight < 255)
        return std::nullopt;
    return QPointF(x / weight, y / weight);
}

// Name labels drawn over their parts of a whole line in grey (a reply line's writer, "回复" and
// the answered person): grabbed apart at `scale`, all in black so that their pixels weigh
// alike, each name lies on its grey copy. A copy a pixel off is a pixel off; a glyph set at a
// fraction of a pixel is drawn up to half a pixel from where the same glyph of a line is.
inline void expectNamesOverTheirGreyCopiesAt(platform::View *cell, platform::Label *whole, const QList<platform::Label *> &names,
                                             qreal scale)
{
    QList<QColor> colours;
    for (platform::Label *label : names) {
        colours << label->textColor();
        label->setTextColor(Qt::black);
        label->setHidden(true);
    }
    const QColor wholeColour = whole->textColor();
    whole->setTextColor(Qt::black);
    const QImage grey = platform::Screenshot::grab(cell, scale);
    whole->setHidden(true);
    for (platform::Label *name : names) {
        if (name->text().isEmpty())
            continue;
        name->setHidden(false);
        const QImage alone = platform::Screenshot::grab(cell, scale);
        name->setHidden(true);
        // Less a point at each side, where the grey line's characters next to it may reach.
        const QRectF frame = name->convertRectToView(name->bounds(), cell).adjusted(1, 0, -1, 0);
        const QRect area = QRectF(frame.topLeft() * scale, frame.size() * scale).toAlignedRect();
        // The rows of the name's own ink: the whole line's next line may reach into its frame.
        int top = -1, bottom = -1;
        for (int row = area.top(); row <= area.bottom(); ++row) {
            for (int column = area.left(); column <= area.right(); ++column) {
                if (alone.rect().contains(column, row) && qGray(alone.pixel(column, row)) < 200) {
                    top = top < 0 ? row : top;
                    bottom = row;
                    break;
                }
            }
        }
        EXPECT_GE(top, 0) << name->text().toStdString() << " is drawn";
        const QRect rows(area.left(), top - 2, area.width(), bottom - top + 5);
        const std::optional<QPointF> nameMiddle = inkMiddle(alone, rows);
        const std::optional<QPointF> copyMiddle = inkMiddle(grey, rows);
        if (top < 0 || !nameMiddle || !copyMiddle)
            continue;
        EXPECT_LT((*nameMiddle - *copyMiddle).manhattanLength(), 0.6)
            << "scale " << scale << ": " << name->text().toStdString() << " at " << nameMiddle->x() << ", " << nameMiddle->y()
            << " over " << whole->text().toStdString() << " at " << copyMiddle->x() << ", " << copyMiddle->y();
    }
    whole->setHidden(false);
    whole->setTextColor(wholeColour);
    for (qsizetype i = 0; i < names.size(); ++i) {
        names.at(i)->setHidden(false);
        names.at(i)->setTextColor(colours.at(i));
    }
}

// The same at the scales of 1 and 2.
inline void expectNamesOverTheirGreyCopies(platform::View *cell, platform::Label *whole, const QList<platform::Label *> &names)
{
    for (const qreal scale : {1.0, 2.0})
        expectNamesOverTheirGreyCopiesAt(cell, whole, names, scale);
}

} // namespace testsupport
