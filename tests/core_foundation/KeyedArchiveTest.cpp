/*
 * These tests fix the byte format of the archive and the one shape it accepts: a map whose values
 * are string lists. Accepted values must come back equal, and a stored sample must match byte for
 * byte in both directions. Values of another shape give empty bytes, and damaged or foreign bytes
 * give an invalid variant.
 */
#include "core/foundation/KeyedArchive.h"

#include <QStringList>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

// Covers an empty list and, in the second list, a null string beside an empty one. The format
// tells them apart: a null string has length ffffffff, an empty one 00000000. The map keeps its
// keys sorted, which fixes the order of the bytes.
QVariant keyedArchiveSample()
{
    return QVariantMap{
        {QStringLiteral("a"), QStringList()},
        {QStringLiteral("b"), QStringList{QStringLiteral("x"), QString(), QStringLiteral("")}},
    };
}

// keyedArchiveSample() as an earlier build wrote it through QDataStream's QVariant writer.
const QByteArray kKeyedArchiveSampleBytes = QByteArray::fromHex(
    "42574b41" "0001" "00000008" "00" "00000002"
    "00000002" "0061" "0000000b" "00" "00000000"
    "00000002" "0062" "0000000b" "00" "00000003" "00000002" "0078" "ffffffff" "00000000");

} // namespace

TEST(KeyedArchiveTest, MapsOfStringListsReadBackAsWritten)
{
    // Edge cases for text: a null key, a character outside the 16-bit range, an embedded zero
    // character that must not end the string, and a 300-character string.
    const QVariant cases[] = {
        keyedArchiveSample(),
        QVariantMap(),
        QVariantMap{{QString(), QStringList{QStringLiteral("班级通知"), QStringLiteral("😀\u0000end")}}},
        QVariantMap{{QStringLiteral("notificationsVoice"), QStringList{QStringLiteral("n1"), QStringLiteral("n2")}},
                    {QStringLiteral("z"), QStringList{QString(300, QLatin1Char('x'))}}},
    };
    for (const QVariant &object : cases) {
        SCOPED_TRACE(object.toMap().keys().join(QLatin1Char(',')).toStdString());
        const QByteArray bytes = KeyedArchive::archivedDataWithRootObject(object);
        ASSERT_FALSE(bytes.isEmpty());
        EXPECT_EQ(KeyedArchive::unarchiveObjectWithData(bytes), object);
    }
    // A round trip alone would still pass if writer and reader changed together; the fixed bytes
    // keep existing files readable.
    EXPECT_EQ(KeyedArchive::archivedDataWithRootObject(keyedArchiveSample()), kKeyedArchiveSampleBytes);
    EXPECT_EQ(KeyedArchive::unarchiveObjectWithData(kKeyedArchiveSampleBytes), keyedArchiveSample());
}

TEST(KeyedArchiveTest, OtherShapesAreNeitherWrittenNorRead)
{
    // The check is on exact types, so a `QVariantList` is refused even when it holds nothing but
    // strings.
    const QVariant shapes[] = {
        QVariant(),
        QStringList{QStringLiteral("n1")},
        QVariantList{QStringLiteral("n1"), 42},
        QStringLiteral("second"),
        QVariantMap{{QStringLiteral("k"), QStringLiteral("v")}},
        QVariantMap{{QStringLiteral("k"), QVariantList{QStringLiteral("v")}}},
    };
    for (const QVariant &shape : shapes)
        EXPECT_TRUE(KeyedArchive::archivedDataWithRootObject(shape).isEmpty()) << shape.typeName();

    // Four marker bytes and a two-byte version. With this valid start, a case is refused for what
    // follows it.
    const QByteArray head = kKeyedArchiveSampleBytes.left(6);
    // After the header come a type number, a null flag and a count. The sample's first key length
    // therefore sits at 4 + 2 + 4 + 1 + 4 = 15 and ends before 19, where "odd string length" swaps
    // 2 for 1; text takes two bytes per UTF-16 unit, so 1 cannot be valid. Keys must rise
    // strictly, which rules out both the swapped and the repeated key.
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        // A QBitArray of a length near 2^63: Qt's reader wrote out of bounds on it.
        {"bit array", head + QByteArray::fromHex("0000000d" "00" "7fffffffffffffff") + QByteArray(75, '\0')},
        // A string list of 89 million entries: Qt's reader asked for 2 GiB at once.
        {"huge list", head + QByteArray::fromHex("0000000b" "00" "05555556")},
        {"map of 2^32 - 1 entries", head + QByteArray::fromHex("00000008" "00" "ffffffff")},
        {"string longer than the file", head + QByteArray::fromHex("00000008" "00" "00000001" "7ffffffe")},
        {"odd string length", kKeyedArchiveSampleBytes.left(15) + QByteArray::fromHex("00000001") + kKeyedArchiveSampleBytes.mid(19)},
        {"keys out of order", head + QByteArray::fromHex("00000008" "00" "00000002"
                                                         "00000002" "0062" "0000000b" "00" "00000000"
                                                         "00000002" "0061" "0000000b" "00" "00000000")},
        {"key twice", head + QByteArray::fromHex("00000008" "00" "00000002"
                                                 "00000002" "0061" "0000000b" "00" "00000000"
                                                 "00000002" "0061" "0000000b" "00" "00000000")},
        {"null flag", head + QByteArray::fromHex("00000008" "01" "00000000")},
        {"list of variants", head + QByteArray::fromHex("00000008" "00" "00000001" "00000002" "0061" "00000009" "00" "00000000")},
        {"byte after the end", kKeyedArchiveSampleBytes + '\0'},
        {"other version", QByteArray::fromHex("42574b41" "0002") + kKeyedArchiveSampleBytes.mid(6)},
        {"not an archive", "not an archive"},
    };
    for (const auto &c : cases)
        EXPECT_FALSE(KeyedArchive::unarchiveObjectWithData(c.bytes).isValid()) << c.name;
    // Tries every shorter prefix, from no bytes to one byte missing, so no cut yields a partial
    // map.
    for (qsizetype cut = 0; cut < kKeyedArchiveSampleBytes.size(); ++cut)
        EXPECT_FALSE(KeyedArchive::unarchiveObjectWithData(kKeyedArchiveSampleBytes.left(cut)).isValid()) << cut;
}
