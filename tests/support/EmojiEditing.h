#pragma once

// What a person types into an editor, and whether the editor sets each emoji of it as the
// labels draw it once sent: the labels' advance, and the picture in its own colours. For the
// kit's editors and the screens that make their own (the composer).

#include "support/EmojiPixels.h"

#include "platform/ui/EmojiText.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/TextClusters.h"

#include <QGlyphRun>
#include <QPalette>
#include <QPlainTextEdit>
#include <QRawFont>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace testsupport {

// Keycaps (their digit is a text character), a family, a flag right after an emoji (where Qt's
// finder splits it), a skin tone, ❤️ (a text heart asked for as a picture) and a tag sequence
// (Scotland's flag), among Chinese.
inline const QStringList &typedEmojiTexts()
{
    static const QStringList texts{
        QStringLiteral("键1️⃣#️⃣🇨🇳👨‍👩‍👧‍👦"), QStringLiteral("王👨‍👩‍👧‍👦1️⃣"), QStringLiteral("😀🇨🇳"),
        QStringLiteral("好👍🏽"),            QStringLiteral("❤️"),
        QStringLiteral("🏴\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F旗"),
    };
    return texts;
}

// `text` as a keyboard hands it over: one character (cluster) at a time.
inline QStringList typedClusters(const QString &text)
{
    QStringList pieces;
    platform::TextClusters walk(text);
    for (qsizetype start = 0, end = walk.next(); end > 0; start = end, end = walk.next())
        pieces.append(text.mid(start, end - start));
    return pieces;
}

// Whether every emoji of the editor's text takes the advance the labels give it, laid out with
// no glyph of the colour font (whose widths Qt decodes again at every layout), and is drawn
// there as a picture in its own colours (also while an input method composes a word among them).
inline ::testing::AssertionResult emojiSetAsLabels(QPlainTextEdit *editor)
{
    const QFont font = editor->document()->defaultFont();
    for (QTextBlock block = editor->document()->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        const QTextLayout *layout = block.layout();
        for (const platform::EmojiText::Range &emoji : platform::EmojiText::clusters(text)) {
            const QString cluster = text.mid(emoji.start, emoji.length);
            const bool afterPreedit = emoji.start >= layout->preeditAreaPosition() && layout->preeditAreaPosition() >= 0;
            const int start = emoji.start + (afterPreedit ? int(layout->preeditAreaText().size()) : 0);
            const QList<QGlyphRun> runs = layout->glyphRuns(start, emoji.length);
            if (runs.isEmpty())
                return ::testing::AssertionFailure() << cluster.toStdString() << " is not laid out";
            for (const QGlyphRun &run : runs) {
                if (run.rawFont().familyName() == platform::EmojiText::colourFamily())
                    return ::testing::AssertionFailure() << cluster.toStdString() << " has glyphs of the colour font";
            }
            const QTextLine line = layout->lineForTextPosition(start);
            const qreal left = line.cursorToX(start);
            const qreal advance = platform::EmojiText::metrics(cluster, font).advance;
            if (qAbs(line.cursorToX(start + emoji.length) - left - advance) > 0.5) {
                return ::testing::AssertionFailure() << cluster.toStdString() << " takes "
                                                     << line.cursorToX(start + emoji.length) - left << ", in the labels " << advance;
            }
            // Where the block's layout stands in the viewport, told by its first caret.
            const QTextLine first = layout->lineAt(0);
            const QPointF origin = editor->cursorRect(QTextCursor(block)).topLeft() - QPointF(first.cursorToX(0), first.y());
            const QRectF area(origin.x() + left + 1, origin.y() + line.y(), advance - 2, line.height());
            const QPalette kept = editor->palette();
            const bool colour = drawnInItsOwnColours([&](const QColor &textColour) {
                QPalette palette = kept;
                palette.setColor(QPalette::Text, textColour);
                editor->setPalette(palette);
                constexpr qreal kScale = 2;
                return platform::Screenshot::grab(editor->viewport(), kScale)
                    .copy(QRectF(area.topLeft() * kScale, area.size() * kScale).toRect());
            });
            editor->setPalette(kept);
            if (!colour)
                return ::testing::AssertionFailure() << cluster.toStdString() << " is not drawn in its own colours";
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace testsupport
