// An emoji stands in a text's layout as a slot, an empty glyph of its picture's advance: the
// text is laid out as a text without emoji is, in no format pieces, lines break around an
// emoji as before, and a line with an emoji is as high as a line with a Chinese character.
// A layout draws the lines its painter shows, not the tens of thousands it may have.
#include "support/TestSupport.h"

#include "platform/ui/EmojiSlotFont.h"
#include "platform/ui/EmojiText.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextLayout.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

#include <gtest/gtest.h>

using namespace platform;

namespace {

const QStringList kSlotEmoji = {
    QStringLiteral("😀"), QStringLiteral("👍🏻"), QStringLiteral("🇨🇳"), QStringLiteral("👨‍👩‍👧‍👦"),
    QStringLiteral("1️⃣"), QStringLiteral("❤️"),  QStringLiteral("⌚"),
};

qreal slotTestWidth(const QString &text, const QFont &font)
{
    TextLayout layout;
    layout.setText(text);
    layout.setFont(font);
    return layout.naturalWidth();
}

// The families each glyph of `text` laid out in `font` is taken from.
QStringList slotTestFamilies(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList families;
    for (const QGlyphRun &run : layout.glyphRuns())
        families.append(run.rawFont().familyName());
    families.sort();
    return families;
}

// A font falling back to the colour emoji font (the one-line editor's) and the same font
// falling back to the slot font each keep their own fallback, whichever is used first: Qt
// keeps a font's engine by its first family alone. So do a font that names its width and its
// twins.
TEST(TextLayoutEmojiSlot, TheSlotFontAndTheColourFallbackKeepApart)
{
    QFont named = Font::system(16);
    named.setStretch(QFont::Unstretched);
    for (const QFont &font : {Font::system(15), named}) {
        SCOPED_TRACE(font.toString().toStdString());
        const QStringList colour = slotTestFamilies(QStringLiteral("a👍"), EmojiText::fallingBackToColour(font));
        EXPECT_TRUE(colour.contains(EmojiText::colourFamily())) << colour.join(QLatin1Char(',')).toStdString();
        const qreal bare = slotTestWidth(QStringLiteral("中中"), font);
        EXPECT_NEAR(slotTestWidth(QStringLiteral("中👍中"), font) - bare,
                    EmojiText::metrics(QStringLiteral("👍"), font).advance, 1.0 / 64);
        const QStringList slotted = slotTestFamilies(QStringLiteral("a") + EmojiSlotFont::slot(2000),
                                                     EmojiSlotFont::fallingBackToSlots(font));
        EXPECT_TRUE(slotted.contains(EmojiSlotFont::family())) << slotted.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(slotTestFamilies(QStringLiteral("a👍"), EmojiText::fallingBackToColour(font)), colour);
        // The text's own characters keep their fonts.
        EXPECT_EQ(slotTestFamilies(QStringLiteral("a中b"), EmojiSlotFont::fallingBackToSlots(font)),
                  slotTestFamilies(QStringLiteral("a中b"), font));
    }
}

TEST(TextLayoutEmojiSlot, TheSlotFontIsAWholeFontOfEveryWidth)
{
    const QRawFont raw(EmojiSlotFont::bytes(), 20);
    ASSERT_TRUE(raw.isValid());
    EXPECT_EQ(raw.familyName(), QStringLiteral("Brightwick Emoji Slot"));
    EXPECT_EQ(raw.unitsPerEm(), EmojiSlotFont::kUnitsPerEm);
    // The heights of the system's Chinese font.
    EXPECT_NEAR(raw.ascent(), 20.0 * 1918 / 2048, 1);
    EXPECT_NEAR(raw.descent(), 20.0 * 483 / 2048, 1);
    for (const int units : {1, 2, 1000, 2048, 2550, 4096}) {
        SCOPED_TRACE(units);
        const QString slot = EmojiSlotFont::slot(units);
        ASSERT_EQ(slot.size(), 2);
        EXPECT_TRUE(EmojiSlotFont::isSlot(slot.toUcs4().first()));
        EXPECT_TRUE(raw.supportsCharacter(slot.toUcs4().first()));
        const QList<quint32> glyphs = raw.glyphIndexesForString(slot);
        ASSERT_EQ(glyphs.size(), 1);
        EXPECT_EQ(glyphs[0], quint32(units));
        EXPECT_NEAR(raw.advancesForGlyphIndexes(glyphs)[0].x(), 20.0 * units / 2048, 1.0 / 64);
        EXPECT_TRUE(raw.pathForGlyph(glyphs[0]).isEmpty());
    }
    EXPECT_FALSE(EmojiSlotFont::family().isEmpty());
    EXPECT_TRUE(QFontDatabase::families().contains(EmojiSlotFont::family()));
}

// Emoji between other characters make no format pieces: each used to be a piece of its own,
// which Qt's itemizer splits the text at (a cost that grows with the square of their count).
TEST(TextLayoutEmojiSlot, EmojiBetweenOtherCharactersMakeNoFormatPieces)
{
    const QFont font = Font::system(15);
    const QStringList texts = {
        QStringLiteral("中😀中👍文🇨🇳字👨‍👩‍👧‍👦a1️⃣b❤️c"),
        QStringLiteral("😀a").repeated(500),
        QStringLiteral("谢谢王老师！在家我们也会继续鼓励他😍"),
        QStringLiteral("word😀word 😀😀 👍🏻 end"),
    };
    for (const TextLayout::Wrap wrap : {TextLayout::Wrap::Word, TextLayout::Wrap::Character, TextLayout::Wrap::None}) {
        for (const QString &text : texts) {
            SCOPED_TRACE(text.left(40).toStdString());
            const quint64 before = TextLayout::formatPiecesMade();
            TextLayout layout;
            layout.setText(text);
            layout.setFont(font);
            layout.setWidth(wrap == TextLayout::Wrap::None ? 0 : 120);
            layout.setWrap(wrap);
            layout.setMaximumLines(3);
            EXPECT_FALSE(layout.lineTexts().isEmpty());
            EXPECT_EQ(TextLayout::formatPiecesMade(), before);
        }
    }
}

// A slot is as wide as its emoji's picture, and a line with an emoji as high as a line with
// the ideograph that stood for emoji before, at every size.
TEST(TextLayoutEmojiSlot, AnEmojiTakesItsPicturesAdvanceAndAChineseLinesHeight)
{
    for (int size = 10; size <= 30; ++size) {
        const QFont font = Font::system(size);
        const qreal bare = slotTestWidth(QStringLiteral("中中"), font);
        const QSizeF ideograph = TextLayout::measure(QStringLiteral("a口b"), font, 0, TextLayout::Wrap::None);
        for (const QString &emoji : kSlotEmoji) {
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(emoji).arg(size).toStdString());
            const qreal advance = EmojiText::metrics(emoji, font).advance;
            EXPECT_NEAR(slotTestWidth(QStringLiteral("中") + emoji + QStringLiteral("中"), font) - bare, advance, 1.0 / 64);
            EXPECT_EQ(TextLayout::measure(QStringLiteral("a") + emoji + QStringLiteral("b"), font, 0, TextLayout::Wrap::None)
                          .height(),
                      ideograph.height());
        }
        // Bold text too.
        QFont bold = font;
        bold.setBold(true);
        EXPECT_NEAR(slotTestWidth(QStringLiteral("中😀中"), bold) - slotTestWidth(QStringLiteral("中中"), bold),
                    EmojiText::metrics(QStringLiteral("😀"), bold).advance, 1.0 / 64);
    }
}

// Lines break around an emoji as around an ideograph: between it and letters, ideographs or
// other emoji.
TEST(TextLayoutEmojiSlot, LinesBreakAroundAnEmojiAsBefore)
{
    const QFont font = Font::system(17);
    const qreal emoji = EmojiText::metrics(QStringLiteral("😀"), font).advance;
    const QFontMetricsF metrics(font);
    const auto width = [&](const QString &text) { return metrics.horizontalAdvance(text); };
    const struct {
        QString text;
        qreal width;
        QStringList lines;
        TextLayout::Wrap wrap = TextLayout::Wrap::Word;
    } cases[] = {
        {QStringLiteral("a😀b"), width(QStringLiteral("a")) + emoji + 0.5, {QStringLiteral("a😀"), QStringLiteral("b")}},
        {QStringLiteral("a😀b"), width(QStringLiteral("a")) + 0.5,
         {QStringLiteral("a"), QStringLiteral("😀"), QStringLiteral("b")}},
        {QStringLiteral("中😀中"), width(QStringLiteral("中")) + emoji + 0.5, {QStringLiteral("中😀"), QStringLiteral("中")}},
        {QStringLiteral("中😀中"), width(QStringLiteral("中")) + 0.5,
         {QStringLiteral("中"), QStringLiteral("😀"), QStringLiteral("中")}},
        {QStringLiteral("😀😀😀"), 2 * emoji + 0.5, {QStringLiteral("😀😀"), QStringLiteral("😀")}},
        {QStringLiteral("😀😀😀"), emoji + 0.5, {QStringLiteral("😀"), QStringLiteral("😀"), QStringLiteral("😀")}},
        {QStringLiteral("word😀word"), width(QStringLiteral("word")) + emoji + 0.5,
         {QStringLiteral("word😀"), QStringLiteral("word")}},
        {QStringLiteral("word😀word"), width(QStringLiteral("word")) + 0.5,
         {QStringLiteral("word"), QStringLiteral("😀"), QStringLiteral("word")}},
        {QStringLiteral("word😀word"), width(QStringLiteral("word")) + 0.5,
         {QStringLiteral("word"), QStringLiteral("😀wo"), QStringLiteral("rd")}, TextLayout::Wrap::Character},
        {QStringLiteral("中😀中"), width(QStringLiteral("中")) + 0.5,
         {QStringLiteral("中"), QStringLiteral("😀"), QStringLiteral("中")}, TextLayout::Wrap::Character},
        {QStringLiteral("a😀b"), width(QStringLiteral("a")) + emoji + 0.5, {QStringLiteral("a😀"), QStringLiteral("b")},
         TextLayout::Wrap::Character},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 in %2, wrap %3").arg(c.text).arg(c.width).arg(int(c.wrap)).toStdString());
        TextLayout layout;
        layout.setText(c.text);
        layout.setFont(font);
        layout.setWidth(c.width);
        layout.setWrap(c.wrap);
        EXPECT_EQ(layout.lineTexts(), c.lines);
    }
}

// What a person sees: emoji among Chinese, flags, a family, words and a keycap, each picture
// where its slot is, with no gap or overlap (saved to look at with BRIGHTWICK_SCREENSHOTS).
TEST(TextLayoutEmojiSlot, EmojiAmongCharactersAreDrawnInTheirSlots)
{
    const QString text = QStringLiteral("通知😀🇨🇳家👨‍👩‍👧‍👦🇨🇳 word😀word 1️⃣");
    Label label(QRectF(0, 0, 300, 40), text);
    label.setFont(Font::system(17));
    label.setBackgroundColor(Qt::white);
    label.setTextColor(Qt::black);
    testsupport::screenshot(&label, QStringLiteral("text-layout-emoji-slots"));
    TextLayout layout;
    layout.setText(text);
    layout.setFont(Font::system(17));
    EXPECT_EQ(layout.lineTexts(), QStringList{text});
    // The line is as wide as its characters and pictures side by side.
    qreal sum = 0;
    for (const QString &part : {QStringLiteral("通知"), QStringLiteral("家"), QStringLiteral(" word"), QStringLiteral("word "),
                                QStringLiteral("")})
        sum += slotTestWidth(part, Font::system(17));
    for (const QString &emoji : {QStringLiteral("😀"), QStringLiteral("🇨🇳"), QStringLiteral("👨‍👩‍👧‍👦"), QStringLiteral("🇨🇳"),
                                 QStringLiteral("😀"), QStringLiteral("1️⃣")})
        sum += EmojiText::metrics(emoji, Font::system(17)).advance;
    EXPECT_NEAR(layout.naturalWidth(), sum, 0.5);
}

// A layout of many lines draws only what its painter shows, and all of that: each line in
// view has ink, whether the painter is moved, scaled or clipped.
TEST(TextLayoutEmojiSlot, EveryLineInViewIsDrawnHoweverThePainterIsSet)
{
    QStringList rows;
    for (int i = 0; i < 2000; ++i)
        rows.append(QStringLiteral("行%1😀").arg(i));
    TextLayout layout;
    layout.setText(rows.join(QLatin1Char('\n')));
    layout.setFont(Font::system(15));
    layout.setWidth(200);
    const qreal pitch = layout.size().height() / 2000;
    ASSERT_GT(pitch, 10);
    const int shownLines = 8;
    for (const qreal ratio : {1.0, 2.0}) {
        for (const int firstLine : {0, 700, 1992}) {
            for (const bool clipped : {false, true}) {
                SCOPED_TRACE(QStringLiteral("ratio %1, from line %2, clipped %3").arg(ratio).arg(firstLine).arg(clipped).toStdString());
                QImage picture(QSize(200, int(shownLines * pitch)) * ratio, QImage::Format_ARGB32_Premultiplied);
                picture.setDevicePixelRatio(ratio);
                picture.fill(Qt::white);
                {
                    QPainter painter(&picture);
                    painter.setPen(Qt::black);
                    painter.translate(0, -firstLine * pitch);
                    if (clipped)
                        painter.setClipRect(QRectF(0, firstLine * pitch, 200, shownLines * pitch));
                    layout.draw(painter, QRectF(0, 0, 200, layout.size().height()), Qt::AlignLeft);
                }
                for (int line = 0; line < shownLines; ++line) {
                    bool ink = false;
                    for (int y = int(line * pitch * ratio); y < int((line + 1) * pitch * ratio) && !ink; ++y) {
                        for (int x = 0; x < picture.width() && !ink; ++x)
                            ink = qGray(picture.pixel(x, y)) < 128;
                    }
                    EXPECT_TRUE(ink) << "line " << firstLine + line;
                }
            }
        }
    }
}

} // namespace
