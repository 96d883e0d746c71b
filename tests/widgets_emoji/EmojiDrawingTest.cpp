// Every emoji the app can show has a glyph in the fonts a label draws with (no missing-glyph
// box), and each one the colour emoji font has comes out of a label as a colour picture, at
// the phone's scale and at 1, not as an outline glyph of a text font. (The tables hold four
// symbols, U+1F540..U+1F543, that no emoji font draws; a symbol font does, in outline.)
#include "support/EmojiPixels.h"

#include "widgets/Emoji.h"
#include "widgets/EmojiCodeTables.h"
#include "widgets/NSStringEmoji.h"

#include "platform/ui/EmojiText.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screenshot.h"

#include <QGlyphRun>
#include <QRawFont>
#include <QSet>
#include <QTextLayout>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// The emoji of the code tables (both ways) and of the codec's list.
QStringList everyEmojiOfTheApp()
{
    QSet<QString> all;
    const EmojiDictionary &encode = EmojiCodeTables::shared().encodeDictionary();
    for (auto it = encode.cbegin(); it != encode.cend(); ++it) {
        all.insert(it.key());
        all.insert(NSStringEmoji::decodeEmojiString(it.value()));
    }
    for (const QString &emoji : Emoji::allEmoji())
        all.insert(emoji);
    all.remove(QString());
    QStringList sorted(all.cbegin(), all.cend());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

QString emojiDrawingName(const QString &emoji)
{
    return QStringLiteral("%1 U+%2").arg(emoji).arg(emoji.toUcs4().front(), 0, 16);
}

TEST(EmojiDrawing, EveryEmojiOfTheTablesHasAGlyph)
{
    const QStringList emoji = everyEmojiOfTheApp();
    ASSERT_GT(emoji.size(), 600);
    const QFont font = platform::Font::system(17);
    QStringList boxes;
    for (const QString &one : emoji) {
        // A text's emoji is drawn from a picture of it alone in the emoji font.
        QTextLayout layout(one, platform::EmojiText::emojiFont(font));
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        for (const QGlyphRun &run : layout.glyphRuns()) {
            if (run.glyphIndexes().contains(0))
                boxes.append(emojiDrawingName(one));
        }
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QStringLiteral(", ")).toStdString();
}

TEST(EmojiDrawing, EveryEmojiOfTheColourFontIsDrawnInColour)
{
    const QStringList emoji = everyEmojiOfTheApp();
    ASSERT_GT(emoji.size(), 600);
    const QRawFont colourFont = QRawFont::fromFont(QFont(platform::EmojiText::colourFamily()));
    ASSERT_EQ(colourFont.familyName(), platform::EmojiText::colourFamily());
    platform::Label label(QRectF(0, 0, 60, 30), QString());
    label.setBackgroundColor(Qt::white);
    label.setFont(platform::Font::system(17));
    label.setTextAlignment(Qt::AlignLeft);
    QStringList notInColour;
    for (const QString &one : emoji) {
        if (!colourFont.supportsCharacter(one.toUcs4().front()))
            continue;
        label.setText(QStringLiteral("表") + one);
        for (const qreal scale : {1.0, 2.0}) {
            const bool colour = testsupport::drawnInItsOwnColours([&](const QColor &textColour) {
                label.setTextColor(textColour);
                // Only the emoji: the character before it is drawn in the text colour.
                const QImage shot = platform::Screenshot::grab(&label, scale);
                return shot.copy(QRect(int(18 * scale), 0, int(42 * scale), shot.height()));
            });
            if (!colour)
                notInColour.append(emojiDrawingName(one) + QStringLiteral(" @%1").arg(scale));
        }
    }
    EXPECT_TRUE(notInColour.isEmpty()) << notInColour.size() << " not in colour: "
                                       << notInColour.mid(0, 40).join(QStringLiteral(", ")).toStdString();
}

} // namespace
