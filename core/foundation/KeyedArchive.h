#pragma once

#include <QByteArray>
#include <QVariant>

// The app's archive format for the lists it keeps in files of its own (the notices' heard
// voice clips): a tagged QDataStream of one QVariant holding a map of string lists (a
// QVariantMap whose values are QStringLists), the only shape such a file holds.
//
// The file is outside input to the next start, so it is read by hand and never through
// QDataStream's QVariant reader, which builds any registered type from the bytes (a
// corrupted file asked Qt for gigabytes, or made it write out of bounds). The reader takes
// exactly the bytes the writer makes: anything else reads as nothing.
class KeyedArchive {
public:
    // Empty when the object is not a map of string lists.
    static QByteArray archivedDataWithRootObject(const QVariant &object);
    // The map, or an invalid QVariant when the bytes are not an archive of ours.
    static QVariant unarchiveObjectWithData(const QByteArray &data);
};
