/*
 * Copies dictionaries value by value, unwrapping Qt JSON containers into plain maps and lists
 * through HXJModel's converters.
 */
#include "core/foundation/DictionaryKit.h"

#include "core/foundation/HXJModel.h"

QVariantMap DictionaryKit::mutableDeepCopy(const QVariantMap &dict)
{
    QVariantMap copy;
    for (auto it = dict.cbegin(); it != dict.cend(); ++it) {
        // Only dictionaries held directly as values recurse; those inside a list come along with
        // the list as they are.
        if (auto nested = HXJModel::toDictionaryWithJsonValue(it.value()))
            copy.insert(it.key(), mutableDeepCopy(*nested));
        else if (auto list = HXJModel::toArrayWithJsonValue(it.value()))
            copy.insert(it.key(), *list);
        else
            copy.insert(it.key(), it.value());
    }
    return copy;
}

QVariantMap DictionaryKit::mutableDeepCopyOfArrays(const QVariantMap &dict)
{
    QVariantMap copy;
    for (auto it = dict.cbegin(); it != dict.cend(); ++it) {
        if (auto list = HXJModel::toArrayWithJsonValue(it.value()))
            copy.insert(it.key(), *list);
        else
            copy.insert(it.key(), it.value());
    }
    return copy;
}
