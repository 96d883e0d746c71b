// The archive of the app's own list files (the notices' heard voice clips). Any bytes read
// as nothing or as a map of string lists that the writer writes back as those very bytes,
// so the reader takes exactly what the writer makes. And a map made from the input (its
// bytes split into keys and lists at 0x00 and 0x01) is written and read back equal.

#include "fuzz/FuzzTarget.h"

#include "core/foundation/KeyedArchive.h"

#include <QStringList>
#include <QVariantMap>

namespace {

QVariantMap keyedArchiveFuzzMap(const QByteArray &input)
{
    QVariantMap map;
    for (const QByteArray &entry : input.split('\0')) {
        const QList<QByteArray> parts = entry.split('\1');
        QStringList list;
        for (qsizetype i = 1; i < parts.size(); ++i)
            list << (parts[i] == "-" ? QString() : fuzzsupport::text(reinterpret_cast<const uint8_t *>(parts[i].constData()), size_t(parts[i].size())));
        map.insert(QString::fromUtf8(parts.first()), list);
    }
    return map;
}

} // namespace

BW_FUZZ_TARGET(keyed_archive)
{
    const QByteArray input = fuzzsupport::bytes(data, size);
    const QVariant read = KeyedArchive::unarchiveObjectWithData(input);
    if (read.isValid()) {
        BW_FUZZ_CHECK(read.typeId() == QMetaType::QVariantMap);
        BW_FUZZ_CHECK(KeyedArchive::archivedDataWithRootObject(read) == input);
    }
    const QVariantMap made = keyedArchiveFuzzMap(input);
    const QByteArray written = KeyedArchive::archivedDataWithRootObject(made);
    BW_FUZZ_CHECK(!written.isEmpty());
    BW_FUZZ_CHECK(KeyedArchive::unarchiveObjectWithData(written) == QVariant(made));
    return 0;
}
