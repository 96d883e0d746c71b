#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace platform {

// Apple's XML property-list format. Dictionaries become QVariantMap, arrays QVariantList,
// and back; strings, integers, reals, booleans, dates (QDateTime, UTC) and data
// (QByteArray) map to their plist types. Values a property list cannot hold (null or
// invalid variants, and anything else with no plist form) are left out wherever they
// sit, so saving a decoded JSON reply never fails because of a null inside it.
class Plist {
public:
    static QVariant parse(const QByteArray &xml, bool *ok = nullptr);
    // Empty when the value itself has no plist form, or when anything in it has a plist
    // type but no written form the reader takes back (a date whose UTC year is not 1-9999).
    static QByteArray serialize(const QVariant &value);

    static QVariant read(const QString &path, bool *ok = nullptr);
    // Replaces the file atomically: readers see the old file or the new one, never a
    // part. Does not create missing folders; returns false when nothing was written (the
    // file is then as it was).
    static bool write(const QString &path, const QVariant &value);
};

} // namespace platform
