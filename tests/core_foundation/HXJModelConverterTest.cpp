/*
 * Feeds tables of decoded JSON values and plain texts to HXJModel's converters and compares the
 * results with expected ones. Each converter has to give an answer for input of the wrong kind: an
 * empty text, zero, false, or an optional without a value for containers. Later tests hold
 * CommonKit's converters to the same results, check the deep copy's handling of nulls, and run
 * seeded random input through the converters.
 */
#include "JsonSupport.h"

#include "core/foundation/CommonKit.h"
#include "core/foundation/HXJModel.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <limits>

namespace {

// An invalid QVariant stands for a value that is absent. The tables list it beside a JSON null
// because both must give the same neutral result.
const QVariant nil;

struct StringCase {
    const char *label;
    QVariant value;
    QString expected;
};

// Booleans count as numbers here and come out as "1" and "0". A float with no fraction loses its
// decimal point, so 12.0 gives "12".
TEST(HXJModelConverters, StringTakesTextsAndNumbersOnly)
{
    const StringCase cases[] = {
        {"integer", jsonScalar("12"), QStringLiteral("12")},
        {"integral float", jsonScalar("12.0"), QStringLiteral("12")},
        {"fraction", jsonScalar("3.25"), QStringLiteral("3.25")},
        {"negative", jsonScalar("-7"), QStringLiteral("-7")},
        {"true", jsonScalar("true"), QStringLiteral("1")},
        {"false", jsonScalar("false"), QStringLiteral("0")},
        {"text", jsonScalar("\"班级\""), QStringLiteral("班级")},
        {"array", decodeJson("[1,2]"), QString()},
        {"object", decodeJson("{\"a\":1}"), QString()},
        {"null", jsonScalar("null"), QString()},
        {"nil", nil, QString()},
    };
    for (const auto &c : cases) {
        const QString got = HXJModel::toStringWithJsonValue(c.value);
        EXPECT_EQ(got, c.expected) << c.label;
        // QString's comparison treats a null and an empty text as equal, so the check above cannot
        // tell them apart and this one is needed.
        EXPECT_FALSE(got.isNull()) << c.label << ": the empty text, never a null one";
    }
}

struct IntegerCase {
    const char *label;
    QVariant value;
    // Expected from both toInt64WithJsonValue and toIntegerWithJsonValue.
    qint64 int64;
    qint32 int32;
    // Expected from both toInt16WithJsonValue and toShortWithJsonValue.
    qint16 int16;
};

TEST(HXJModelConverters, IntegersFollowTheTextScanningRules)
{
    const qint64 max64 = std::numeric_limits<qint64>::max();
    const qint32 max32 = std::numeric_limits<qint32>::max();
    // Texts saturate at 32 bits but numbers wrap: "3000000000" gives 2147483647, while 3000000000
    // gives 3000000000 - 4294967296 = -1294967296. The 16-bit result keeps the low 16 bits, so
    // 70000 becomes 70000 - 65536 = 4464. For the saturated text those bits are 0xFFFF, which
    // reads as -1, and for the wrapped number they are 0x5E00.
    const IntegerCase cases[] = {
        {"space, digits, letters", QStringLiteral(" 42abc"), 42, 42, 42},
        {"letters only", QStringLiteral("abc"), 0, 0, 0},
        {"signed text", QStringLiteral("-12"), -12, -12, -12},
        {"plus sign", QStringLiteral("+5"), 5, 5, 5},
        {"fraction cut toward zero", jsonScalar("3.9"), 3, 3, 3},
        {"negative fraction", jsonScalar("-3.9"), -3, -3, -3},
        {"16-bit cut of text", QStringLiteral("70000"), 70000, 70000, 4464},
        {"16-bit cut of number", jsonScalar("70000"), 70000, 70000, 4464},
        {"32-bit text saturates", QStringLiteral("3000000000"), 3000000000LL, max32, qint16(max32 & 0xFFFF)},
        {"32-bit number wraps", jsonScalar("3000000000"), 3000000000LL, qint32(-1294967296), qint16(0x5E00)},
        {"64-bit text saturates", QStringLiteral("99999999999999999999"), max64, max32, -1},
        {"true", jsonScalar("true"), 1, 1, 1},
        {"null", jsonScalar("null"), 0, 0, 0},
        {"nil", nil, 0, 0, 0},
        {"array", decodeJson("[7]"), 0, 0, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(HXJModel::toInt64WithJsonValue(c.value), c.int64) << c.label;
        EXPECT_EQ(HXJModel::toIntegerWithJsonValue(c.value), c.int64) << c.label;
        EXPECT_EQ(HXJModel::toInt32WithJsonValue(c.value), c.int32) << c.label;
        EXPECT_EQ(HXJModel::toInt16WithJsonValue(c.value), c.int16) << c.label;
        EXPECT_EQ(HXJModel::toShortWithJsonValue(c.value), c.int16) << c.label;
    }
}

TEST(HXJModelConverters, BoolRule)
{
    // A text is true when, after spaces, a sign and leading zeros, a nonzero digit follows, as in
    // "  +0012", or when it reads as true, yes or Y. "on" and "-000" are false. Numbers are
    // compared with zero without being cut first, so 0.5 is true. An object is false even if it
    // holds a true value.
    const std::pair<QVariant, bool> cases[] = {
        {QStringLiteral("true"), true}, {QStringLiteral("yes"), true}, {QStringLiteral("1"), true},
        {QStringLiteral("Y"), true}, {QStringLiteral("  +0012"), true}, {QStringLiteral("-3"), true},
        {QStringLiteral("false"), false}, {QStringLiteral("no"), false}, {QStringLiteral("0"), false},
        {QStringLiteral(""), false}, {QStringLiteral("-000"), false}, {QStringLiteral("on"), false},
        {jsonScalar("0"), false}, {jsonScalar("2"), true}, {jsonScalar("0.5"), true},
        {jsonScalar("true"), true}, {jsonScalar("false"), false}, {jsonScalar("null"), false},
        {nil, false}, {decodeJson("{\"a\":true}"), false},
    };
    for (const auto &[value, expected] : cases)
        EXPECT_EQ(HXJModel::toBoolWithJsonValue(value), expected) << value.toString().toStdString();
}

TEST(HXJModelConverters, FloatingValuesReadTheLongestNumberPrefix)
{
    // Reading stops at the first character that cannot extend the number: "3.5e2x" gives 3.5 * 100
    // = 350, and "1e" gives 1 because an exponent without digits is dropped. A text with no digits
    // before that point gives 0, as with "e5" and ".".
    const std::pair<QVariant, double> cases[] = {
        {QStringLiteral("3.5e2x"), 350.0}, {QStringLiteral(" .5"), 0.5}, {QStringLiteral("-2.25"), -2.25},
        {QStringLiteral("1e"), 1.0}, {QStringLiteral("e5"), 0.0}, {QStringLiteral("."), 0.0},
        {jsonScalar("7"), 7.0}, {jsonScalar("0.125"), 0.125}, {jsonScalar("null"), 0.0}, {nil, 0.0},
    };
    for (const auto &[value, expected] : cases) {
        EXPECT_DOUBLE_EQ(HXJModel::toDoubleWithJsonValue(value), expected) << value.toString().toStdString();
        EXPECT_FLOAT_EQ(HXJModel::toFloatWithJsonValue(value), float(expected)) << value.toString().toStdString();
    }
}

TEST(HXJModelConverters, ContainersAreTakenOnlyFromTheirOwnKind)
{
    EXPECT_FALSE(HXJModel::toArrayWithJsonValue(decodeJson("{\"a\":1}")).has_value());
    // A text that looks like a JSON array is still a text, as the converter does not parse it.
    EXPECT_FALSE(HXJModel::toArrayWithJsonValue(QStringLiteral("[1]")).has_value());
    EXPECT_FALSE(HXJModel::toArrayWithJsonValue(jsonScalar("null")).has_value());
    // An empty array is a real list and must stay distinct from no list at all, so the optional
    // has to hold a value here.
    const auto empty = HXJModel::toArrayWithJsonValue(decodeJson("[]"));
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->isEmpty());

    EXPECT_FALSE(HXJModel::toDictionaryWithJsonValue(decodeJson("[{}]")).has_value());
    EXPECT_FALSE(HXJModel::toDictionaryWithJsonValue(nil).has_value());
    const auto dict = HXJModel::toDictionaryWithJsonValue(decodeJson("{\"a\":1}"));
    ASSERT_TRUE(dict.has_value());
    EXPECT_EQ(dict->value(QStringLiteral("a")).toInt(), 1);
}

TEST(HXJModelConverters, CommonKitNamesShareTheSameBehaviour)
{
    // The values cover a fraction, a text with trailing letters, null, both containers and a
    // boolean, so that every converter below meets both fitting and unfitting input.
    for (const QVariant &value : {jsonScalar("3.9"), QVariant(QStringLiteral(" 8x")), jsonScalar("null"),
                                  decodeJson("[1]"), decodeJson("{\"k\":2}"), jsonScalar("true")}) {
        EXPECT_EQ(CommonKit::toStringWithJsonValue(value), HXJModel::toStringWithJsonValue(value));
        EXPECT_EQ(CommonKit::toIntegerWithJsonValue(value), HXJModel::toIntegerWithJsonValue(value));
        EXPECT_EQ(CommonKit::toInt64WithJsonValue(value), HXJModel::toInt64WithJsonValue(value));
        EXPECT_EQ(CommonKit::toDoubleWithJsonValue(value), HXJModel::toDoubleWithJsonValue(value));
        EXPECT_EQ(CommonKit::toBOOLWithJsonValue(value), HXJModel::toBoolWithJsonValue(value));
        // Two optionals are equal when both are empty or both hold equal values, so this also
        // checks that the two functions refuse the same input.
        EXPECT_EQ(CommonKit::toArrWithJsonValue(value), HXJModel::toArrayWithJsonValue(value));
        EXPECT_EQ(CommonKit::toDictionyWithJsonValue(value), HXJModel::toDictionaryWithJsonValue(value));
    }
}

TEST(HXJModelConverters, DeepMutableCopyTurnsNullsIntoEmptyTexts)
{
    const QVariant copy = HXJModel::deepMutableCopyWithJson(decodeJson("{\"k\":[\"x\",1,null,{\"n\":null}]}"));
    const QVariantList list = copy.toMap().value(QStringLiteral("k")).toList();
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0], QVariant(QStringLiteral("x")));
    EXPECT_EQ(list[1].toInt(), 1);
    // Comparing with the type of a freshly decoded 1 avoids fixing which number type the decoder
    // picks.
    EXPECT_EQ(list[1].metaType(), jsonScalar("1").metaType()) << "numbers are kept as they are";
    // The type is checked because a null variant would also convert to an empty text, which makes
    // the text comparison below too weak by itself.
    EXPECT_EQ(list[2].metaType().id(), QMetaType::QString);
    EXPECT_EQ(list[2].toString(), QString());
    EXPECT_EQ(list[3].toMap().value(QStringLiteral("n")).metaType().id(), QMetaType::QString);
    // The replacement also applies at the top level, where an absent value becomes a text and not
    // an empty container.
    EXPECT_EQ(HXJModel::deepMutableCopyWithJson(nil).metaType().id(), QMetaType::QString);
}

// Random bytes as text, as JSON and as URL escapes: every converter must answer.
TEST(HXJModelConverters, RandomInputNeverBreaksTheConverters)
{
    // A fixed seed makes every run use the same inputs, so a failure can be repeated.
    QRandomGenerator random(20261214);
    for (int round = 0; round < 3000; ++round) {
        // The length runs from 0 to 39, because the upper bound is exclusive. The uninitialized
        // bytes are all written by the loop below.
        QByteArray bytes(int(random.bounded(0, 40)), Qt::Uninitialized);
        for (char &b : bytes)
            b = char(random.bounded(256));
        // Every third round starts like a container: odd rounds such as 3 get an array opening,
        // even ones such as 0 and 6 an object opening.
        if (round % 3 == 0)
            bytes.prepend(round % 2 ? "[" : "{\"k\":");
        const QVariant values[] = {QString::fromUtf8(bytes), QJsonDocument::fromJson(bytes).toVariant(),
                                   QString::fromLatin1(bytes)};
        for (const QVariant &value : values) {
            EXPECT_FALSE(HXJModel::toStringWithJsonValue(value).isNull());
            const qint64 i64 = HXJModel::toInt64WithJsonValue(value);
            const qint32 i32 = HXJModel::toInt32WithJsonValue(value);
            // Inside the 32-bit range neither scan saturates, so both widths must agree. Outside
            // it they differ by design, as "3000000000" shows in the integer table.
            if (value.metaType().id() == QMetaType::QString && i64 >= std::numeric_limits<qint32>::min()
                && i64 <= std::numeric_limits<qint32>::max()) {
                EXPECT_EQ(i64, i32);
            }
            // The results are dropped on purpose, because for these calls it is enough that they
            // return.
            HXJModel::toBoolWithJsonValue(value);
            HXJModel::toInt16WithJsonValue(value);
            HXJModel::toFloatWithJsonValue(value);
            HXJModel::toDoubleWithJsonValue(value);
            HXJModel::toArrayWithJsonValue(value);
            HXJModel::toDictionaryWithJsonValue(value);
            HXJModel::deepMutableCopyWithJson(value);
            HXJModel::describeJsonValue(value);
        }
    }
}

} // namespace
