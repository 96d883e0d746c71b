/*
 * Checks the emoji accessors, the four block filters, the merged list and the bundled code tables
 * against one another. The filter tests run on dictionaries built here, while the group test reads
 * the bundled plists directly and takes only their names from EmojiCodeTables. The counts hang
 * together: 76 + 533 + 37 + 33 = 679, which is both the length of the whole list and the number of
 * emoji the five groups encode. Adding or removing an emoji therefore means changing several
 * expectations at once.
 */
#include "EmojiTableFolder.h"
#include "QStringPrinter.h"

#include "widgets/Emoji.h"
#include "widgets/EmojiEmoticons.h"
#include "widgets/EmojiMapSymbols.h"
#include "widgets/EmojiPictographs.h"
#include "widgets/EmojiTransport.h"
#include "widgets/NSStringEmoji.h"

#include "platform/foundation/Plist.h"
#include "platform/foundation/Sandbox.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

using Group = EmojiCodeTables::Group;

// Gives 0 unless the text is exactly one code point, so an emoji followed by U+FE0F or a skin tone
// never compares equal to a real code point.
uint codePointOf(const QString &emoji)
{
    const QList<uint> points = emoji.toUcs4();
    return points.size() == 1 ? points.front() : 0;
}

TEST(EmojiTables, AccessorsAreNamedAfterTheUnicodeNames)
{
    // Each of the four classes has at least two rows here, so a table shifted within one block
    // shows up in that block's rows.
    const struct {
        QString (*accessor)();
        uint codePoint;
    } rows[] = {
        {&EmojiEmoticons::grinningFace, 0x1F600},        {&EmojiEmoticons::faceWithTearsOfJoy, 0x1F602},
        {&EmojiEmoticons::seeNoEvilMonkey, 0x1F648},     {&EmojiPictographs::cyclone, 0x1F300},
        {&EmojiPictographs::jackOLantern, 0x1F383},      {&EmojiPictographs::tShirt, 0x1F455},
        {&EmojiPictographs::clockFaceTwelveThirty, 0x1F567}, {&EmojiPictographs::moyai, 0x1F5FF},
        {&EmojiTransport::rocket, 0x1F680},              {&EmojiTransport::speedboat, 0x1F6A4},
        {&EmojiMapSymbols::horizontalTrafficLight, 0x1F6A5}, {&EmojiMapSymbols::leftLuggage, 0x1F6C5},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.codePoint);
        EXPECT_EQ(codePointOf(row.accessor()), row.codePoint);
    }
}

// Every key of every block, so each filter must return all of its block.
EmojiDictionary everyCodePoint()
{
    EmojiDictionary dict;
    // The range also takes in code points between and after the blocks, such as U+1F650 and
    // U+1F6C6, so a filter that reaches too far finds keys it should not return.
    for (uint c = 0x1F300; c <= 0x1F6FF; ++c)
        dict.insert(Emoji::emojiWithCode(static_cast<qint32>(c)), QStringLiteral("x"));
    return dict;
}

TEST(EmojiTables, FiltersCoverTheirBlocksInAscendingOrder)
{
    const EmojiDictionary dict = everyCodePoint();
    // The leftOut values are samples; the count accounts for the remaining gaps. U+1F600 to
    // U+1F64F spans 80 code points and 76 are expected, so four are missing, two of them named
    // here. Transport (37) and map symbols (33) fill their spans without a gap.
    const struct {
        const char *block;
        QStringList found;
        int count;
        uint first;
        uint last;
        QList<uint> leftOut;
    } blocks[] = {
        {"emoticons", EmojiEmoticons::allEmoticonsInDict(dict), 76, 0x1F600, 0x1F64F, {0x1F641, 0x1F644}},
        {"pictographs", EmojiPictographs::allPictographsInDict(dict), 533, 0x1F300, 0x1F5FF,
         {0x1F321, 0x1F336, 0x1F3C5, 0x1F43F, 0x1F441, 0x1F4F8, 0x1F4FD, 0x1F53E, 0x1F568, 0x1F5FA}},
        {"transport", EmojiTransport::allTransportInDict(dict), 37, 0x1F680, 0x1F6A4, {}},
        {"map symbols", EmojiMapSymbols::allMapSymbolsInDict(dict), 33, 0x1F6A5, 0x1F6C5, {0x1F6C6}},
    };
    for (const auto &block : blocks) {
        SCOPED_TRACE(block.block);
        // Must stop the test on a mismatch, because front() and back() below need a non-empty
        // list.
        ASSERT_EQ(block.found.size(), block.count);
        EXPECT_EQ(codePointOf(block.found.front()), block.first);
        EXPECT_EQ(codePointOf(block.found.back()), block.last);
        // Strictly rising code points also rule out duplicates.
        for (qsizetype i = 1; i < block.found.size(); ++i)
            EXPECT_LT(codePointOf(block.found[i - 1]), codePointOf(block.found[i]));
        for (uint c : block.leftOut)
            EXPECT_FALSE(block.found.contains(Emoji::emojiWithCode(static_cast<qint32>(c)))) << std::hex << c;
    }
}

TEST(EmojiTables, FiltersLookUpTheBareCharacterOnly)
{
    // A filter that stripped modifiers from the keys would report 😀 and 👍 here; only the entries
    // keyed by a single listed character, 😂 and 🚀, may come back.
    const EmojiDictionary dict{
        {QStringLiteral("😀\uFE0F"), QStringLiteral("f001")}, // only with a variation selector
        {QStringLiteral("👍🏽"), QStringLiteral("f002")},      // only with a skin tone
        {QStringLiteral("🙁"), QStringLiteral("f003")},       // U+1F641, left out of the emoticons
        {QStringLiteral("🥰"), QStringLiteral("f004")},       // outside the four blocks
        {QStringLiteral("😂"), QStringLiteral("f005")},
        {QStringLiteral("🚀"), QStringLiteral("st001")},
    };
    EXPECT_EQ(EmojiEmoticons::allEmoticonsInDict(dict), QStringList{QStringLiteral("😂")});
    EXPECT_TRUE(EmojiPictographs::allPictographsInDict(dict).isEmpty());
    EXPECT_EQ(EmojiTransport::allTransportInDict(dict), QStringList{QStringLiteral("🚀")});
    EXPECT_TRUE(EmojiMapSymbols::allMapSymbolsInDict(dict).isEmpty());
    EXPECT_TRUE(EmojiEmoticons::allEmoticonsInDict({}).isEmpty());
}

TEST(EmojiTables, AllEmojiListsTheBlocksInTurn)
{
    const QStringList all = Emoji::allEmoji();
    // Guards the fixed indexes below. Index 76 is the first entry after the emoticons, and 76 +
    // 533 = 609 the first after the pictographs.
    ASSERT_EQ(all.size(), 679);
    EXPECT_EQ(all.front(), EmojiEmoticons::grinningFace());
    EXPECT_EQ(all[76], EmojiPictographs::cyclone());
    EXPECT_EQ(all[76 + 533], EmojiTransport::rocket());
    EXPECT_EQ(all.back(), EmojiMapSymbols::leftLuggage());
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), all.size());
}

const Group kGroups[] = {Group::Face, Group::Flower, Group::Status, Group::Symbol, Group::Meal};

// What the server texts depend on: each group's codes carry its prefix and three digits,
// and the decode table of that group turns each back into the emoji that encodes to it.
TEST(EmojiTables, EveryGroupsTablesAgree)
{
    const struct {
        Group group;
        QString pattern;
    } prefixes[] = {
        {Group::Face, QStringLiteral("^f[0-9]{3}$")},   {Group::Flower, QStringLiteral("^fl[0-9]{3}$")},
        {Group::Status, QStringLiteral("^st[0-9]{3}$")}, {Group::Symbol, QStringLiteral("^s[0-9]{3}$")},
        {Group::Meal, QStringLiteral("^m[0-9]{3}$")},
    };
    // Kept across all the groups, so an emoji encoded by two of them is caught.
    QSet<QString> emojiSeen;
    for (const auto &p : prefixes) {
        const QString encodeName = EmojiCodeTables::encodeTableName(p.group);
        SCOPED_TRACE(encodeName.toStdString());
        const QVariantMap encode = platform::Plist::read(platform::Bundle::pathForResource(encodeName, QStringLiteral("plist"))).toMap();
        const QVariantMap decode = platform::Plist::read(platform::Bundle::pathForResource(EmojiCodeTables::decodeTableName(p.group), QStringLiteral("plist"))).toMap();
        ASSERT_FALSE(encode.isEmpty());
        // Together with the lookup of each code below, equal sizes mean that the decode table
        // holds no code the encode table lacks.
        EXPECT_EQ(encode.size(), decode.size());
        const QRegularExpression pattern(p.pattern);
        for (auto it = encode.cbegin(); it != encode.cend(); ++it) {
            const QString code = it.value().toString();
            EXPECT_TRUE(pattern.match(code).hasMatch()) << code.toStdString();
            // The decode table stores the code point as a number, in the way the last test writes
            // f001 as 0x1F600.
            EXPECT_EQ(decode.value(code).toLongLong(), codePointOf(it.key())) << code.toStdString();
            EXPECT_FALSE(emojiSeen.contains(it.key())) << "in two groups: " << code.toStdString();
            emojiSeen.insert(it.key());
        }
    }
    EXPECT_EQ(emojiSeen.size(), 679);
}

TEST(EmojiTables, WithoutEncodeTablesNothingIsListed)
{
    EmojiTableFolder folder;
    // Only a decode table is written. The merged dictionary must stay empty, which shows that it
    // is not filled by inverting decode tables.
    folder.write(QStringLiteral("EmojiFace"), {{QStringLiteral("f001"), 0x1F600}});
    const EmojiDictionary merged = NSStringEmoji::encodeDictionary(folder.tables());
    EXPECT_TRUE(merged.isEmpty());
    EXPECT_TRUE(EmojiEmoticons::allEmoticonsInDict(merged).isEmpty());
    EXPECT_TRUE(EmojiPictographs::allPictographsInDict(merged).isEmpty());
}

} // namespace
