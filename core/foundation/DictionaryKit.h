#pragma once

// Dictionary operations (see StringKit.h for the naming convention of the kits).

#include <QVariantMap>

class DictionaryKit {
public:
    // An editable copy of a reply dictionary: nested dictionaries are copied the same way,
    // lists and texts copied, everything else kept.
    static QVariantMap mutableDeepCopy(const QVariantMap &dict);
    // Each value becomes a list of its elements. A value that is not a list is copied
    // unchanged rather than lost.
    static QVariantMap mutableDeepCopyOfArrays(const QVariantMap &dict);
};
