#include "platform/ui/Font.h"
#include "platform/ui/TextMeasure.h"

#include <gtest/gtest.h>

#include <QStringList>

using platform::TextMeasure;

namespace {

QString shownTestLines(const QStringList &parts)
{
    return parts.join(QLatin1Char('\n'));
}

QString shownTestJoined(const QStringList &parts)
{
    return parts.join(QString());
}

QString shownTestRepeated(const QStringList &parts)
{
    return (parts.join(QString()) + QLatin1Char(' ')).repeated(40);
}

} // namespace

// A size kept by a record's parts answers only for those very parts made into text by the same
// function, in the same font and width: twins that would share a key made of the joined text,
// of the parts alone or of the text alone each get the size of their own shown text, asked
// first or again.
TEST(TextMeasureShown, AKeptSizeIsTheSizeOfTheTextItsOwnPartsMake)
{
    const QFont font = platform::Font::system(14);
    const QSizeF wide(250, 2000);
    const QString longText = QStringLiteral("好").repeated(3000);
    const struct {
        const char *what;
        QStringList parts;
        TextMeasure::Shown shown;
        QSizeF constraint;
        TextMeasure::Wrap wrap;
    } cases[] = {
        {"three lines", {"ab", "c", "d"}, shownTestLines, wide, TextMeasure::Wrap::Word},
        {"their parts made into one line", {"ab", "c", "d"}, shownTestJoined, wide, TextMeasure::Wrap::Word},
        {"the same characters parted otherwise", {"a", "bcd"}, shownTestLines, wide, TextMeasure::Wrap::Word},
        {"the same characters in one part", {"abcd"}, shownTestLines, wide, TextMeasure::Wrap::Word},
        {"the same parts made into a long text", {"ab", "c", "d"}, shownTestRepeated, wide, TextMeasure::Wrap::Word},
        {"that text in a narrow width", {"ab", "c", "d"}, shownTestRepeated, QSizeF(60, 2000), TextMeasure::Wrap::Word},
        {"broken anywhere", {"ab", "c", "d"}, shownTestRepeated, QSizeF(60, 2000), TextMeasure::Wrap::Character},
        {"a text longer than any kept", {longText}, shownTestJoined, wide, TextMeasure::Wrap::Word},
    };
    QList<QSizeF> fresh;
    for (const auto &c : cases)
        fresh.append(TextMeasure::size(c.shown(c.parts), font, c.constraint, c.wrap));
    // Twins differ, or a size kept for the wrong one would pass unseen.
    for (qsizetype i = 0; i + 1 < fresh.size(); ++i) {
        EXPECT_NE(fresh.at(i), fresh.at(i + 1)) << cases[i].what;
    }
    for (int round = 0; round < 2; ++round) {
        for (qsizetype i = 0; i < fresh.size(); ++i) {
            const auto &c = cases[i];
            SCOPED_TRACE(c.what);
            EXPECT_EQ(TextMeasure::shownSize(c.parts, c.shown, font, c.constraint, c.wrap), fresh.at(i)) << round;
        }
    }
}
