/*
 * Writes one QVariant behind a magic number and a format version, and reads it back with the same
 * stream version and field order, which both sides must share for the bytes to make sense.
 */
#include "app/foundation/KeyedArchive.h"

#include <QDataStream>
#include <QIODevice>

namespace {

constexpr quint32 kMagic = 0x42574B41; // "BWKA"
constexpr quint16 kVersion = 1;
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_4;

} // namespace

QByteArray KeyedArchive::archivedDataWithRootObject(const QVariant &object)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << kMagic << kVersion << object;
    return out.status() == QDataStream::Ok ? data : QByteArray();
}

QVariant KeyedArchive::unarchiveObjectWithData(const QByteArray &data)
{
    QDataStream in(data);
    in.setVersion(kStreamVersion);
    quint32 magic = 0;
    quint16 version = 0;
    in >> magic >> version;
    if (in.status() != QDataStream::Ok || magic != kMagic || version != kVersion)
        return {};
    QVariant object;
    in >> object;
    // Bytes left over after the object reject the archive, just as a truncated one is rejected.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return {};
    return object;
}
