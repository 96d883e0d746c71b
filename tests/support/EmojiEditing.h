#pragma once

// What a person types into an editor, and whether the editor sets each emoji of it as the
// labels draw it once sent: in the colour font alone, with no missing glyph. For the kit's
// editors and the screens that make their own (the composer).

#include "platform/ui/EmojiText.h"
#include "platform/ui/TextClusters.h"

#include <QGlyphRun>
#include <QPlainTextEdit>
#include <QRawFont>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace testsupport {

// Keycaps (their digit is a text character), a family, a flag right after an emoji (where Qt's
// finder splits it), a skin tone and ❤️ (a text heart asked for as a picture), among Chinese.
inline const QStringList &typedEmojiTexts()
{
    static const QStringList texts{
        QStringLiteral("键1️⃣#️⃣🇨🇳👨‍👩‍👧‍👦"), QStringLiteral("王👨‍👩‍👧‍👦1️⃣"), QStringLiteral("😀🇨🇳"),
        QStringLiteral("好👍🏽"),            QStringLiteral("❤️"),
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

// Whether every emoji of the editor's text is laid out in the colour font alone, none of it
// an empty box (also while an input method composes a word among them).
inline ::testing::AssertionResult emojiSetInColourFont(const QPlainTextEdit *editor)
{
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
                if (run.rawFont().familyName() != platform::EmojiText::colourFamily()) {
                    return ::testing::AssertionFailure() << cluster.toStdString() << " has glyphs of "
                                                         << run.rawFont().familyName().toStdString();
                }
                if (run.glyphIndexes().contains(0))
                    return ::testing::AssertionFailure() << cluster.toStdString() << " has an empty box";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace testsupport
