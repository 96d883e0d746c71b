/*
 * Writes a map of string lists as a magic number, a version and a streamed QVariant, and reads the
 * same bytes back by hand. Reading takes the magic, the version and the map's head, then each key
 * with its list, all through one KeyedArchiveReader whose position moves forward as numbers are
 * taken. A step that fails gives nullopt, which travels up until the whole archive reads as an
 * invalid QVariant. Writer and reader have to change together, because the reader spells out the
 * stream's layout itself.
 */
#include "core/foundation/KeyedArchive.h"

#include <QDataStream>
#include <QIODevice>
#include <QStringList>
#include <QtEndian>

#include <optional>

namespace {

constexpr quint32 kMagic = 0x42574B41; // "BWKA"
constexpr quint16 kVersion = 1;
// Pins the layout the writer produces; the reader decodes exactly this one, so a newer stream
// version could make archives it refuses.
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_4;
// QDataStream's mark of a null string in place of its length.
constexpr quint32 kKeyedArchiveNullString = 0xFFFFFFFF;

bool keyedArchiveIsStringListMap(const QVariant &object)
{
    if (object.typeId() != QMetaType::QVariantMap)
        return false;
    const QVariantMap map = object.toMap();
    // An empty map passes, as it has no value of another type.
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (it.value().typeId() != QMetaType::QStringList)
            return false;
    }
    return true;
}

// A cursor over the archive's bytes; every length is checked against what is left before
// anything is made from it.
class KeyedArchiveReader {
public:
    explicit KeyedArchiveReader(const QByteArray &data)
        : m_data(data)
    {
    }

    qsizetype left() const { return m_data.size() - m_at; }

    template <typename T>
    std::optional<T> number()
    {
        if (left() < qsizetype(sizeof(T)))
            return std::nullopt;
        // QDataStream writes big-endian by default. Reading through the pointer also works at an
        // unaligned position, such as the one after a variant's one-byte null flag.
        const T value = qFromBigEndian<T>(m_data.constData() + m_at);
        m_at += sizeof(T);
        return value;
    }

    std::optional<QString> string()
    {
        const std::optional<quint32> bytes = number<quint32>();
        if (!bytes)
            return std::nullopt;
        if (*bytes == kKeyedArchiveNullString)
            return QString();
        // The length counts bytes of UTF-16, so it must be even: 6 bytes make three characters.
        // Checking it against the bytes left comes before the allocation and also guarantees that
        // each number read in the loop below is there.
        if (*bytes % 2 != 0 || qint64(*bytes) > left())
            return std::nullopt;
        QString text(qsizetype(*bytes / 2), Qt::Uninitialized);
        for (QChar &c : text)
            c = QChar(*number<quint16>());
        return text;
    }

    // The head of a QVariant: its type and a clear null flag.
    bool variantOf(QMetaType::Type type)
    {
        const std::optional<quint32> id = number<quint32>();
        const std::optional<quint8> isNull = number<quint8>();
        return id && isNull && *id == quint32(type) && *isNull == 0;
    }

    // An element count that the bytes left can hold, each element taking at least `size`.
    std::optional<quint32> count(qsizetype size)
    {
        const std::optional<quint32> n = number<quint32>();
        // Dividing the bytes left avoids a product that could overflow: with 40 bytes left and a
        // size of 4, a count of 10 passes and 11 is refused.
        if (!n || qint64(*n) > left() / size)
            return std::nullopt;
        return n;
    }

private:
    // Held by reference, so the bytes must outlive the reader.
    const QByteArray &m_data;
    qsizetype m_at = 0;
};

std::optional<QStringList> keyedArchiveStringList(KeyedArchiveReader &in)
{
    if (!in.variantOf(QMetaType::QStringList))
        return std::nullopt;
    // Each string takes at least the four bytes of its length, which bounds the reserve below.
    const std::optional<quint32> n = in.count(4);
    if (!n)
        return std::nullopt;
    QStringList list;
    list.reserve(*n);
    for (quint32 i = 0; i < *n; ++i) {
        std::optional<QString> text = in.string();
        if (!text)
            return std::nullopt;
        list.append(std::move(*text));
    }
    return list;
}

std::optional<QVariantMap> keyedArchiveMap(KeyedArchiveReader &in)
{
    if (!in.variantOf(QMetaType::QVariantMap))
        return std::nullopt;
    // A key's length and a value's head and count.
    const std::optional<quint32> n = in.count(4 + 5 + 4);
    if (!n)
        return std::nullopt;
    QVariantMap map;
    // Unset until the first key is read, so that key is not compared with anything. The strict
    // comparison afterwards refuses duplicates as well as wrong order.
    std::optional<QString> previous;
    for (quint32 i = 0; i < *n; ++i) {
        const std::optional<QString> key = in.string();
        // The writer writes a map's keys once each, in order.
        if (!key || (previous && !(*previous < *key)))
            return std::nullopt;
        const std::optional<QStringList> list = keyedArchiveStringList(in);
        if (!list)
            return std::nullopt;
        map.insert(*key, *list);
        previous = key;
    }
    return map;
}

} // namespace

QByteArray KeyedArchive::archivedDataWithRootObject(const QVariant &object)
{
    if (!keyedArchiveIsStringListMap(object))
        return {};
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << kMagic << kVersion << object;
    return out.status() == QDataStream::Ok ? data : QByteArray();
}

QVariant KeyedArchive::unarchiveObjectWithData(const QByteArray &data)
{
    KeyedArchiveReader in(data);
    const std::optional<quint32> magic = in.number<quint32>();
    const std::optional<quint16> version = in.number<quint16>();
    if (!magic || !version || *magic != kMagic || *version != kVersion)
        return {};
    const std::optional<QVariantMap> map = keyedArchiveMap(in);
    // Bytes left over after the map refuse the whole archive, even when the map itself was read
    // well.
    if (!map || in.left() != 0)
        return {};
    return *map;
}
