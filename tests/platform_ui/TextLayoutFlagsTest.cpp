// A flag's two letters are one character wherever the kit draws, wraps or cuts a text: after
// an emoji as after a letter, one picture, never a letter on each side of a wrap or a "…".
#include "platform/ui/Application.h"
#include "platform/ui/EmojiText.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextBound.h"
#include "platform/ui/TextLayout.h"

#include <QImage>
#include <QPainter>
#include <QSet>

#include <gtest/gtest.h>

using namespace platform;

namespace {

const QChar kFlagsEllipsis(0x2026);
const QString kFlagsCn = QStringLiteral("🇨🇳");
const QString kFlagsJp = QStringLiteral("🇯🇵");

struct FlagCase {
    const char *name;
    // The text's characters as a person sees them, and which of them are pictures.
    QStringList characters;
    QStringList pictures;
};

const FlagCase kFlagCases[] = {
    {"after a face", {QStringLiteral("😀"), kFlagsCn}, {QStringLiteral("😀"), kFlagsCn}},
    {"after a family", {QStringLiteral("👨‍👩‍👧‍👦"), kFlagsCn}, {QStringLiteral("👨‍👩‍👧‍👦"), kFlagsCn}},
    {"after a skin tone", {QStringLiteral("👍🏽"), kFlagsCn}, {QStringLiteral("👍🏽"), kFlagsCn}},
    {"after a keycap", {QStringLiteral("1️⃣"), kFlagsCn}, {QStringLiteral("1️⃣"), kFlagsCn}},
    {"after a heart", {QStringLiteral("❤️"), kFlagsCn}, {QStringLiteral("❤️"), kFlagsCn}},
    {"after CJK", {QStringLiteral("家"), kFlagsCn}, {kFlagsCn}},
    {"after Latin", {QStringLiteral("x"), kFlagsCn}, {kFlagsCn}},
    {"after a flag", {kFlagsJp, kFlagsCn}, {kFlagsJp, kFlagsCn}},
    {"three in a row after a face", {QStringLiteral("😀"), kFlagsCn, kFlagsJp, kFlagsCn},
     {QStringLiteral("😀"), kFlagsCn, kFlagsJp}},
    {"an odd letter alone", {QStringLiteral("好"), QStringLiteral("🇨")}, {QStringLiteral("🇨")}},
    {"an odd letter after a flag after a face", {QStringLiteral("😀"), kFlagsCn, QStringLiteral("🇯")},
     {QStringLiteral("😀"), kFlagsCn, QStringLiteral("🇯")}},
    {"the message of the road",
     {QStringLiteral("通"), QStringLiteral("知"), QStringLiteral("😀"), kFlagsCn, QStringLiteral("家"),
      QStringLiteral("👨‍👩‍👧‍👦"), kFlagsCn},
     {QStringLiteral("😀"), kFlagsCn, QStringLiteral("👨‍👩‍👧‍👦")}},
};

// Where a cut or a wrap may fall in `characters` repeated `times`: between two of them.
QSet<qsizetype> flagsBoundaries(const QStringList &characters, int times)
{
    QSet<qsizetype> at{0};
    qsizetype end = 0;
    for (int i = 0; i < times; ++i) {
        for (const QString &c : characters)
            at.insert(end += c.size());
    }
    return at;
}

// Whether `lines` show `text` from its start on, each line ending (before a "…") between two
// characters.
bool flagsLinesWhole(const QStringList &lines, const QString &text, const QSet<qsizetype> &boundaries)
{
    qsizetype at = 0;
    for (const QString &line : lines) {
        const QString shown = line.endsWith(kFlagsEllipsis) ? line.chopped(1) : line;
        if (!QStringView(text).mid(at).startsWith(shown) || !boundaries.contains(at + shown.size()))
            return false;
        at += shown.size();
    }
    return true;
}

void flagsDraw(const TextLayout &layout)
{
    QImage picture(QSize(200, 200), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    layout.draw(painter, QRectF(0, 0, 200, 200), Qt::AlignLeft);
}

} // namespace

// However the text is wrapped or cut (any width, word or character wrap, a line limit, the
// HUD's head), each flag is drawn as one picture and each line holds whole characters.
TEST(TextLayoutFlags, AFlagIsOnePictureNeverSplitByAWrapOrACut)
{
    const QFont font = Font::system(17);
    const int times = 3;
    for (const FlagCase &c : kFlagCases) {
        SCOPED_TRACE(c.name);
        const QString text = c.characters.join(QString()).repeated(times);
        const QSet<qsizetype> boundaries = flagsBoundaries(c.characters, times);
        // The pictures are made again from nothing: only whole characters may be asked for.
        Application::shared().receiveMemoryWarning();
        ASSERT_EQ(EmojiText::pictureCount(), 0);

        TextLayout whole;
        whole.setText(text);
        whole.setFont(font);
        flagsDraw(whole);
        EXPECT_EQ(EmojiText::pictureCount(), c.pictures.size()) << "pictures of the text on one line";

        const qreal wide = whole.size().width();
        for (const TextLayout::Wrap wrap : {TextLayout::Wrap::Word, TextLayout::Wrap::Character}) {
            for (qreal width = 4; width <= wide + 4; width += 3) {
                for (const int lines : {0, 1, 2}) {
                    SCOPED_TRACE("width " + std::to_string(width) + " lines " + std::to_string(lines)
                                 + (wrap == TextLayout::Wrap::Word ? " word" : " character"));
                    TextLayout layout;
                    layout.setText(text);
                    layout.setFont(font);
                    layout.setWidth(width);
                    layout.setWrap(wrap);
                    layout.setMaximumLines(lines);
                    const QStringList shown = layout.lineTexts();
                    EXPECT_TRUE(flagsLinesWhole(shown, text, boundaries)) << shown.join(QStringLiteral(" | ")).toStdString();
                    flagsDraw(layout);
                }
            }
        }
        // A label of one line and one of two, in frames from narrow to wide.
        for (const int lines : {1, 2}) {
            for (qreal width = 4; width <= wide + 4; width += 5) {
                Label label(QRectF(0, 0, width, 60), text);
                label.setFont(font);
                label.setNumberOfLines(lines);
                EXPECT_TRUE(flagsLinesWhole(label.lineTexts(), text, boundaries))
                    << label.lineTexts().join(QStringLiteral(" | ")).toStdString();
                label.grab();
            }
        }
        EXPECT_EQ(EmojiText::pictureCount(), c.pictures.size()) << "pictures after every wrap and cut";

        // The head a HUD or an alert keeps, at every bound.
        for (qsizetype bound = 1; bound <= text.size(); ++bound) {
            const QString head = TextBound::cut(text, bound);
            EXPECT_TRUE(flagsLinesWhole({head}, text, boundaries)) << "bound " << bound << ": " << head.toStdString();
        }
    }
}
