/*
 * Pins down the text and map helpers by comparing their results with fixed expected values. One
 * table of encodings is run in both directions, so encoder and decoder are checked against the
 * same pairs. Decoding yields an optional, and malformed input has to come back without a value. A
 * seeded random test then feeds both functions many more texts. Apart from one null constant the
 * tests share no state and can run in any order.
 */
#include "core/foundation/DictionaryKit.h"
#include "core/foundation/StringKit.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

namespace {

// A valid QVariant holding a null pointer, the form Qt's JSON conversion gives for null. An
// invalid QVariant() is a different thing, so both are tried.
const QVariant jsonNull = QVariant::fromValue(nullptr);

TEST(StringKit, EmptinessAndNilTexts)
{
    EXPECT_TRUE(StringKit::isEmpty(QVariant()));
    EXPECT_TRUE(StringKit::isEmpty(jsonNull));
    EXPECT_TRUE(StringKit::isEmpty(QString()));
    EXPECT_TRUE(StringKit::isEmpty(QStringLiteral("")));
    EXPECT_FALSE(StringKit::isEmpty(QStringLiteral(" ")));
    EXPECT_FALSE(StringKit::isEmpty(0));

    EXPECT_EQ(StringKit::ifNilToStr(QVariant()), QVariant(QStringLiteral("")));
    EXPECT_EQ(StringKit::ifNilToStr(jsonNull).metaType().id(), QMetaType::QString);
    const QVariant number = qlonglong(5);
    EXPECT_EQ(StringKit::ifNilToStr(number), number);
    // QVariant compares numbers across types, so the equality above would also hold for an int 5;
    // only the type id shows that the value was passed through.
    EXPECT_EQ(StringKit::ifNilToStr(number).metaType().id(), QMetaType::LongLong) << "a number stays a number";
    EXPECT_EQ(StringKit::ifNilToString(jsonNull), QString());
}

TEST(StringKit, NumberTexts)
{
    EXPECT_EQ(StringKit::stringWithFloat(1.5f), QStringLiteral("1.500000"));
    EXPECT_EQ(StringKit::stringWithDouble(-0.25), QStringLiteral("-0.250000"));
    EXPECT_EQ(StringKit::stringWithInteger(-42), QStringLiteral("-42"));
    EXPECT_EQ(StringKit::stringWithLongLong(9000000000LL), QStringLiteral("9000000000"));
}

struct EncodingCase {
    QString text;
    QString encoded;
};

TEST(StringKit, QueryValueEncodingKeepsOnlyUnreservedCharacters)
{
    // A character beyond ASCII becomes one escape for each UTF-8 byte: 班 is E7 8F AD, hence three
    // escapes. Space must turn into %20, not plus, since the decoder leaves a plus alone.
    const EncodingCase cases[] = {
        {QStringLiteral("a b&c=d/é~"), QStringLiteral("a%20b%26c%3Dd%2F%C3%A9~")},
        {QStringLiteral("-._~AZaz09"), QStringLiteral("-._~AZaz09")},
        {QStringLiteral("!*'();:@+$,?%#[]"), QStringLiteral("%21%2A%27%28%29%3B%3A%40%2B%24%2C%3F%25%23%5B%5D")},
        {QStringLiteral("班"), QStringLiteral("%E7%8F%AD")},
        {QString(), QString()},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(StringKit::stringByURLEncoding(c.text), c.encoded) << c.text.toStdString();
        EXPECT_EQ(StringKit::stringByURLDecoding(c.encoded), c.text) << c.encoded.toStdString();
    }
}

TEST(StringKit, DecodingRefusesMalformedEscapesAndKeepsPlus)
{
    EXPECT_EQ(StringKit::stringByURLDecoding(QStringLiteral("a+b%2B")), QStringLiteral("a+b+"));
    EXPECT_EQ(StringKit::stringByURLDecoding(QStringLiteral("%e7%8f%ad")), QStringLiteral("班"));
    // The first three have missing or non-hex digits; the others are well-formed escapes whose
    // bytes are not UTF-8. %E7%8F is 班 without its last byte, and the good "ok" before it does not
    // save the text.
    for (const char *bad : {"%", "%4", "%zz", "%C3", "%FF%FE", "ok%E7%8F"})
        EXPECT_FALSE(StringKit::stringByURLDecoding(QString::fromLatin1(bad)).has_value()) << bad;
    EXPECT_EQ(StringKit::URLDecodedString(QStringLiteral("%41")), QStringLiteral("A"));
}

TEST(StringKit, UrlEncodedStringLeavesUrlCharacters)
{
    EXPECT_EQ(StringKit::URLEncodedString(QStringLiteral("http://h/p?q=1&r=班 x")),
              QStringLiteral("http://h/p?q=1&r=%E7%8F%AD%20x"));
}

// Any text survives encoding and decoding; random escapes decode or are refused, never more.
TEST(StringKit, RandomTextsRoundTripAndRandomEscapesStayTotal)
{
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    QRandomGenerator random(4);
    for (int round = 0; round < 2000; ++round) {
        QString text;
        const int length = int(random.bounded(0, 12));
        for (int i = 0; i < length; ++i) {
            char32_t code = char32_t(random.bounded(1, 0x2FFFF));
            // Surrogates have no UTF-8 form of their own and could not survive the round trip, so
            // they are swapped for the letter A.
            if (code >= 0xD800 && code <= 0xDFFF)
                code = 0x41;
            text += QString::fromUcs4(&code, 1);
        }
        const auto back = StringKit::stringByURLDecoding(StringKit::stringByURLEncoding(text));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, text);

        QByteArray bytes(int(random.bounded(0, 24)), Qt::Uninitialized);
        for (char &b : bytes)
            b = "%0123456789ABCDEFabcdefz+ "[random.bounded(27)];
        const auto decoded = StringKit::stringByURLDecoding(QString::fromLatin1(bytes));
        if (decoded) {
            // An escape shrinks three characters to one byte, and UTF-8 never yields more UTF-16
            // units than it has bytes, so the result cannot outgrow the input.
            EXPECT_LE(decoded->size(), bytes.size());
        }
    }
}

TEST(StringKit, TrimCountFilterAndEmail)
{
    EXPECT_EQ(StringKit::trim(QStringLiteral(" \n\t班级 a\r\n")), QStringLiteral("班级 a"));
    // ASCII letters count 1 and Chinese characters 2: 1 + 1 + 2 + 2 = 6.
    EXPECT_EQ(StringKit::charCount(QStringLiteral("ab班级")), 6);
    EXPECT_EQ(StringKit::charCount(QString()), 0);
    EXPECT_EQ(StringKit::stringByTTSFilter(QStringLiteral("a&b%c<d>e#f$g")), QStringLiteral("abcdefg"));
    EXPECT_EQ(StringKit::stringByFilterSymbols(QStringLiteral("aXbXXc"), {QStringLiteral("XX"), QStringLiteral("b")}),
              QStringLiteral("aXc"));

    // Endings of two and four letters pass, one and six do not. The case with a trailing space
    // shows that the whole text has to match, not just a part of it.
    const std::pair<const char *, bool> emails[] = {
        {"kid.parent+1@school-a.cn", true}, {"A_B%c@x.info", true}, {"a@b.c", false}, {"a@b.museum", false},
        {"@b.cn", false}, {"a b@c.cn", false}, {"a@b.cn ", false}, {"", false},
    };
    for (const auto &[email, valid] : emails)
        EXPECT_EQ(StringKit::isEmail(QString::fromLatin1(email)), valid) << email;
}

TEST(StringKit, RemoveLastChar)
{
    QString empty;
    StringKit::removeLastChar(empty);
    EXPECT_TRUE(empty.isEmpty());
    QString query = QStringLiteral("a=1&");
    StringKit::removeLastChar(query);
    EXPECT_EQ(query, QStringLiteral("a=1"));
}

TEST(DictionaryKit, DeepCopiesAndArrayCopies)
{
    const QVariantMap nested{{QStringLiteral("n"), 1}};
    const QVariantMap source{{QStringLiteral("dict"), nested},
                             {QStringLiteral("text"), QStringLiteral("t")},
                             {QStringLiteral("list"), QVariantList{1, QStringLiteral("x")}},
                             {QStringLiteral("number"), 2.5}};
    const QVariantMap copy = DictionaryKit::mutableDeepCopy(source);
    EXPECT_EQ(copy, source);
    EXPECT_EQ(copy.value(QStringLiteral("dict")).metaType().id(), QMetaType::QVariantMap);

    const QVariantMap arrays = DictionaryKit::mutableDeepCopyOfArrays(
        {{QStringLiteral("a"), QVariantList{1, 2}}, {QStringLiteral("b"), QStringLiteral("not a list")}});
    EXPECT_EQ(arrays.value(QStringLiteral("a")).toList(), (QVariantList{1, 2}));
    EXPECT_EQ(arrays.value(QStringLiteral("b")), QVariant(QStringLiteral("not a list")));
}

} // namespace
