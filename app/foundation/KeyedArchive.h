#pragma once

#include <QByteArray>
#include <QVariant>

// The app's archive format for objects it keeps in files of its own (the settings file's
// companions, played-voice lists, named caches): a tagged QDataStream of one QVariant.
class KeyedArchive {
public:
    static QByteArray archivedDataWithRootObject(const QVariant &object);
    // The object, or an invalid QVariant when the bytes are not an archive of ours.
    static QVariant unarchiveObjectWithData(const QByteArray &data);
};
