/*
 * Checks a codec that replaces emoji by short bracketed codes such as [f001] for sending, and
 * turns the codes back into emoji. Encoding looks up whole visible characters in one dictionary
 * merged from several tables, while decoding picks a single table by the prefix of the code. The
 * first tests run on the app's own tables; later ones write small tables to a folder to reach
 * clashes, odd values and broken files. The two directions are not exact mirrors, since decoding
 * also drops question marks and codes it does not know.
 */
#include "EmojiTableFolder.h"
#include "QStringPrinter.h"

#include "support/EmojiBesideScripts.h"

#include "widgets/Emoji.h"
#include "widgets/NSStringEmoji.h"

#include <gtest/gtest.h>

namespace {

// Serves both directions. `what` goes into SCOPED_TRACE, so a failure inside the loop names its
// case.
struct TextCase {
    const char *what;
    QString input;
    QString expected;
};

// Codes of the app's tables that the cases below rely on; servers hold texts with them.
const QString kGrinning = QStringLiteral("😀");   // f001
const QString kThumbsUp = QStringLiteral("👍");   // f095
const QString kTulip = QStringLiteral("🌷");      // fl006
const QString kRocket = QStringLiteral("🚀");     // st319
const QString kShuffle = QStringLiteral("🔀");    // s011
const QString kTomato = QStringLiteral("🍅");     // m003
// Three emoji joined by U+200D form one visible character, so its parts must not be looked up one
// by one.
const QString kFamily = QStringLiteral("👨\u200D👩\u200D👧");
// Two regional indicators that make one character together; cutting between them would destroy the
// flag.
const QString kFlag = QStringLiteral("🇨🇳");

// A character is replaced only when the whole of it is a key. The grinning face followed by
// U+FE0F, or the thumb with a skin tone, is another character than the bare emoji and goes out
// unchanged, not as a code with a remainder behind it.
TEST(EmojiCodec, EncodeReplacesKnownEmojiAndKeepsEverythingElse)
{
    const TextCase cases[] = {
        {"empty", QString(), QString()},
        {"no emoji, brackets kept", QStringLiteral("家长会 [周五] a]b[c?"), QStringLiteral("家长会 [周五] a]b[c?")},
        {"one of each group", kGrinning + kTulip + kRocket + kShuffle + kTomato,
         QStringLiteral("[f001][fl006][st319][s011][m003]")},
        {"between text", QStringLiteral("早") + kGrinning + QStringLiteral("安!"), QStringLiteral("早[f001]安!")},
        {"same emoji twice", kThumbsUp + kThumbsUp, QStringLiteral("[f095][f095]")},
        {"with variation selector: not a key", kGrinning + QStringLiteral("\uFE0F"), kGrinning + QStringLiteral("\uFE0F")},
        {"with skin tone: not a key", QStringLiteral("👍🏽"), QStringLiteral("👍🏽")},
        {"ZWJ sequence of known emoji stays whole", kFamily, kFamily},
        {"flag stays whole", kFlag + kRocket, kFlag + QStringLiteral("[st319]")},
        {"keycap stays", QStringLiteral("1\uFE0F\u20E3"), QStringLiteral("1\uFE0F\u20E3")},
        {"emoji outside the tables", QStringLiteral("🥰☺"), QStringLiteral("🥰☺")},
    };
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(NSStringEmoji::encodeString(c.input), c.expected);
    }
}

// A [ opens a code and the next ] closes it. A further [ in between is skipped, so "[f0[01]" reads
// as f001. If no ] follows, the text from the open bracket on is kept, inner brackets included:
// "[ab[c d" stays as it is.
TEST(EmojiCodec, DecodeTurnsCodesIntoEmojiAndDropsWhatTheRulesDrop)
{
    // Question marks vanish from the result, but they still count inside a code: "[f00?1]" is
    // looked up with its mark and not found, or it would have given the emoji of f001. A bracket
    // with U+0301 on it is a different character from a plain [ and opens nothing.
    const TextCase cases[] = {
        {"empty", QString(), QString()},
        {"plain text", QStringLiteral("明天见"), QStringLiteral("明天见")},
        {"one of each group", QStringLiteral("[f001][fl006][st319][s011][m003]"),
         kGrinning + kTulip + kRocket + kShuffle + kTomato},
        {"between text", QStringLiteral("早[f001]安"), QStringLiteral("早") + kGrinning + QStringLiteral("安")},
        {"unknown code vanishes", QStringLiteral("a[f999]b"), QStringLiteral("ab")},
        {"code of one or two characters", QStringLiteral("a[f]b[f0]c"), QStringLiteral("abc")},
        {"empty brackets", QStringLiteral("a[]b"), QStringLiteral("ab")},
        {"upper-case prefix", QStringLiteral("a[F001]b"), QStringLiteral("ab")},
        {"prefix of no group", QStringLiteral("a[x001]b"), QStringLiteral("ab")},
        {"code known only in another group", QStringLiteral("[s319]"), QString()},
        {"second [ continues the code", QStringLiteral("[f0[01]"), kGrinning},
        {"stray ] stays", QStringLiteral("a]b"), QStringLiteral("a]b")},
        {"unclosed [ keeps the rest", QStringLiteral("见[f001]面[ab[c d"),
         QStringLiteral("见") + kGrinning + QStringLiteral("面[ab[c d")},
        {"unclosed [ alone", QStringLiteral("x["), QStringLiteral("x[")},
        {"every ? removed", QStringLiteral("好吗? [f001]?"), QStringLiteral("好吗 ") + kGrinning},
        {"? inside a code", QStringLiteral("[f00?1]"), QString()},
        {"? in an unclosed tail", QStringLiteral("a[b?"), QStringLiteral("a[b")},
        {"full-width question mark stays", QStringLiteral("好吗？"), QStringLiteral("好吗？")},
        {"bracket with combining mark is text", QStringLiteral("[\u0301f001]"), QStringLiteral("[\u0301f001]")},
        {"ZWJ sequence and flag kept whole", kFamily + QStringLiteral("[f001]") + kFlag, kFamily + kGrinning + kFlag},
        {"ZWJ sequence inside a code", QStringLiteral("[") + kFamily + QStringLiteral("]x"), QStringLiteral("x")},
    };
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(NSStringEmoji::decodeString(c.input), c.expected);
    }
}

// The codec cuts a text where it cuts each part alone: an emoji beside a word of any script
// goes to the server as it goes alone, and the text comes back as it was typed. Qt's finder
// cuts Thai and the Indic scripts by syllables, emoji beside them included.
TEST(EmojiCodec, AnEmojiBesideAnyScriptIsSentAsAloneAndComesBackAsTyped)
{
    for (const testsupport::EmojiBesideScript &c : testsupport::emojiBesideScripts()) {
        SCOPED_TRACE(c.name);
        const QString sent = NSStringEmoji::encodeString(c.text());
        // The expected text is built from the two parts encoded on their own, with `between` put
        // in as it is. A neighbour that changed where the text is cut would make the two sides
        // differ.
        EXPECT_EQ(sent, NSStringEmoji::encodeString(c.first) + c.between + NSStringEmoji::encodeString(c.second));
        EXPECT_EQ(NSStringEmoji::decodeString(sent), c.text());
    }
}

TEST(EmojiCodec, EveryEmojiOfTheTablesComesBack)
{
    const QStringList all = Emoji::allEmoji();
    // The fixed count catches an emoji lost from or added to the tables, and has to be changed
    // together with them.
    ASSERT_EQ(all.size(), 679);
    QSet<QString> codes;
    for (const QString &emoji : all) {
        const QString encoded = NSStringEmoji::encodeString(emoji);
        SCOPED_TRACE(encoded.toStdString());
        // An emoji without a code would pass through both directions unchanged and still match
        // itself. The brackets prove that it was really replaced.
        ASSERT_TRUE(encoded.startsWith(QLatin1Char('[')) && encoded.endsWith(QLatin1Char(']')));
        EXPECT_FALSE(codes.contains(encoded)) << "two emoji share a code";
        codes.insert(encoded);
        EXPECT_EQ(NSStringEmoji::decodeString(encoded), emoji);
    }

    // All of them at once, mixed with text, brackets of the encoding adjoining each other.
    const QString mixed = QStringLiteral("家 ") + all.join(QStringLiteral("好")) + QStringLiteral(" end");
    // The text around the emoji has no brackets or question marks of its own, because decoding
    // would not give those back reliably.
    EXPECT_EQ(NSStringEmoji::decodeString(NSStringEmoji::encodeString(mixed)), mixed);
}

// Works on the bare code. Encoding puts brackets around whatever it gets, so an empty string gives
// "[]"; decoding expects the code without them.
TEST(EmojiCodec, SingleCodeConversions)
{
    EXPECT_EQ(NSStringEmoji::encodeEmojiString(QStringLiteral("f001")), QStringLiteral("[f001]"));
    EXPECT_EQ(NSStringEmoji::encodeEmojiString(QString()), QStringLiteral("[]"));

    // `null` is a column of its own because QString compares null and empty strings as equal.
    // Codes under three characters come back empty but not null, while a code that no table holds
    // comes back null.
    const struct {
        QString code;
        QString expected;
        bool null;
    } cases[] = {
        {QString(), QString(), false},          // too short: empty, not null
        {QStringLiteral("f0"), QString(), false},
        {QStringLiteral("f001"), kGrinning, false},
        {QStringLiteral("fl006"), kTulip, false},
        {QStringLiteral("f006"), QStringLiteral("😅"), false},
        {QStringLiteral("zzz"), QString(), true}, // no table
        {QStringLiteral("f999"), QString(), true}, // table without the code
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        const QString emoji = NSStringEmoji::decodeEmojiString(c.code);
        EXPECT_EQ(emoji, c.expected);
        EXPECT_EQ(emoji.isNull(), c.null);
    }
}

TEST(EmojiCodec, EmojiWithCodeBuildsAnyScalarValue)
{
    // Compares bytes, so the check does not rest on how an emoji literal in the source is read.
    // 0x1F600 splits into the bit groups 000, 011111, 011000 and 000000, which give F0, 9F, 98 and
    // 80.
    EXPECT_EQ(Emoji::emojiWithCode(0x1F600).toUtf8(), QByteArray("\xF0\x9F\x98\x80"));
    // The cases stand at the edges. 0xFFFF is the last value in one UTF-16 unit and 0x10000 the
    // first that needs two; 0x10FFFF is the highest that is built. Zero, negative numbers, the
    // surrogates from 0xD800 to 0xDFFF and anything above the top give a null string.
    const struct {
        qint32 code;
        QString expected; // null: no character
    } cases[] = {
        {0x41, QStringLiteral("A")},
        {0x263A, QStringLiteral("☺")},
        {0x4E00, QStringLiteral("一")},
        {0xFFFF, QString(QChar(0xFFFF))},
        {0x10000, QStringLiteral("\U00010000")},
        {0x40000, QStringLiteral("\U00040000")}, // not folded into the low 18 bits
        {0x10FFFF, QStringLiteral("\U0010FFFF")},
        {0, QString()},
        {-1, QString()},
        {0xD800, QString()},
        {0xDFFF, QString()},
        {0x110000, QString()},
        {0x7FFFFFFF, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        const QString text = Emoji::emojiWithCode(c.code);
        EXPECT_EQ(text, c.expected);
        // Equality alone would accept an empty string where null is expected.
        EXPECT_EQ(text.isNull(), c.expected.isNull());
    }
}

// The rocket is in the face and status tables, and status wins. The grinning face is in the face,
// meal and flower tables, and meal wins. Flower is written last and still loses, so the order of
// writing does not decide.
TEST(EmojiCodec, MergeOrderDecidesAnEmojiInTwoTables)
{
    EmojiTableFolder folder;
    folder.write(QStringLiteral("ToEmojiFace"), {{kGrinning, QStringLiteral("f001")}, {kRocket, QStringLiteral("f002")}});
    folder.write(QStringLiteral("ToEmojiStatus"), {{kRocket, QStringLiteral("st001")}});
    folder.write(QStringLiteral("ToEmojiMeal"), {{kGrinning, QStringLiteral("m001")}});
    folder.write(QStringLiteral("ToEmojiFlower"), {{kGrinning, QStringLiteral("fl001")}});
    const EmojiCodeTables tables = folder.tables();

    EXPECT_EQ(NSStringEmoji::encodeString(kGrinning + kRocket, tables), QStringLiteral("[m001][st001]"));
    const EmojiDictionary merged = NSStringEmoji::encodeDictionary(tables);
    // The four tables hold five entries between them, which fold into two keys, one for each
    // emoji.
    EXPECT_EQ(merged.size(), 2);
}

// Each prefix leads to one table. The codes fl001 and st002 are put into the face and symbol
// tables, where a choice by first letter alone would find them; both have to decode to nothing.
TEST(EmojiCodec, DecodeTableChosenByPrefixAndValueForms)
{
    EmojiTableFolder folder;
    // Values may be numbers or decimal text: "128640" is 0x1F680, the rocket. "12a" is refused as
    // a whole and not read as 12. The value of f005 is 0x1F600 plus 2^32, so cutting it to 32 bits
    // would wrongly give the grinning face.
    folder.write(QStringLiteral("EmojiFace"), {{QStringLiteral("f001"), 0x1F600}, {QStringLiteral("fl001"), 0x1F337},
                                               {QStringLiteral("f002"), QStringLiteral("128640")},
                                               {QStringLiteral("f003"), QStringLiteral("12a")},
                                               {QStringLiteral("f004"), 0x263A},
                                               {QStringLiteral("f005"), qint64(0x1F600) + 0x100000000LL}});
    folder.write(QStringLiteral("EmojiFlower"), {{QStringLiteral("fl002"), 0x1F338}});
    folder.write(QStringLiteral("EmojiStatus"), {{QStringLiteral("st001"), 0x1F680}});
    folder.write(QStringLiteral("EmojiSymbol"), {{QStringLiteral("s001"), 0x1F500}, {QStringLiteral("st002"), 0x1F681}});
    folder.write(QStringLiteral("EmojiMeal"), {{QStringLiteral("m001"), 0x1F345}});
    const EmojiCodeTables tables = folder.tables();

    const TextCase cases[] = {
        {"face", QStringLiteral("[f001]"), kGrinning},
        {"flower code in the face table is not looked up there", QStringLiteral("[fl001]"), QString()},
        {"flower", QStringLiteral("[fl002]"), QStringLiteral("🌸")},
        {"status", QStringLiteral("[st001]"), kRocket},
        {"status code in the symbol table is not looked up there", QStringLiteral("[st002]"), QString()},
        {"symbol", QStringLiteral("[s001]"), kShuffle},
        {"meal", QStringLiteral("[m001]"), kTomato},
        {"code point as decimal text", QStringLiteral("[f002]"), kRocket},
        {"code point text that is no number", QStringLiteral("[f003]"), QString()},
        {"code point below U+10000", QStringLiteral("[f004]"), QStringLiteral("☺")},
        {"code point beyond 32 bits", QStringLiteral("[f005]"), QString()},
    };
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(NSStringEmoji::decodeString(c.input, tables), c.expected);
    }
}

// One face table is broken off inside its markup, the other is no property list at all, and no
// status table is written. Each costs only its own codes, while the meal tables beside them go on
// working.
TEST(EmojiCodec, MissingOrBrokenTablesActAsEmpty)
{
    EmojiTableFolder folder;
    folder.write(QStringLiteral("ToEmojiMeal"), {{kTomato, QStringLiteral("m001")}});
    folder.write(QStringLiteral("EmojiMeal"), {{QStringLiteral("m001"), 0x1F345}});
    folder.writeRaw(QStringLiteral("ToEmojiFace"), "<plist><dict><key>broken");
    folder.writeRaw(QStringLiteral("EmojiFace"), "not a property list");
    const EmojiCodeTables tables = folder.tables();

    // Without a code the emoji stays in the text when encoding. In the other direction an unknown
    // code is dropped, so only the tomato is left of the three codes below.
    EXPECT_EQ(NSStringEmoji::encodeString(kGrinning + kTomato, tables), kGrinning + QStringLiteral("[m001]"));
    EXPECT_EQ(NSStringEmoji::decodeString(QStringLiteral("[f001][m001][st001]"), tables), kTomato);
}

} // namespace
