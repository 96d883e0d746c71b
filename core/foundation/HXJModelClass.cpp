/*
 * Builds the run-time description of a record class. Declarations are resolved first, then merged
 * with those of the superclasses into one key table, from which come the sorted fill list, its
 * UTF-8 keys and the any-order flag. The superclass's description must be finished before this one
 * starts and must outlive it, since only a pointer to it is kept. A class below the root ends by
 * registering its table with HXJModel.
 */
#include "core/foundation/HXJModelClass.h"

#include "core/foundation/HXJModel.h"

#include <algorithm>

namespace {

std::vector<HXJModelPropertyInfo> resolve(const std::vector<HXJModelPropertyInfo> &declared)
{
    std::vector<HXJModelPropertyInfo> resolved;
    resolved.reserve(declared.size());
    for (const HXJModelPropertyInfo &property : declared) {
        if (auto info = HXJModelPropertyInfo::propertyInfoWithProperty(property))
            resolved.push_back(*info);
        else
            resolved.push_back(property);
    }
    return resolved;
}

} // namespace

HXJModelClass::HXJModelClass(const char *name, const HXJModelClass *superclass,
                             std::vector<HXJModelPropertyInfo> declared)
    : m_name(name)
    , m_superclass(superclass)
    , m_declared(resolve(declared))
{
    m_table = mapPropertyInfosWithClass(this);
    for (auto it = m_table.cbegin(); it != m_table.cend(); ++it) {
        // The range test leans on the order of the enum's codes: a fillable code must lie between
        // BOOL and Model, or its key is left out of the fill list.
        if (it->type() >= HXJModelPropertyTypeBOOL && it->type() <= HXJModelPropertyTypeModel)
            m_fillOrder.emplace_back(it.key(), it.value());
    }
    // QHash iterates in no fixed order, so the sort is what makes the fill order repeatable. The
    // UTF-8 keys are taken after it, or the indexes would not match.
    std::sort(m_fillOrder.begin(), m_fillOrder.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    m_fillKeysUtf8.reserve(m_fillOrder.size());
    for (const auto &entry : m_fillOrder)
        m_fillKeysUtf8.push_back(entry.first.toUtf8());
    // If keys "A" and "B" both map to one field, the one filled last wins, so a single such pair
    // clears the flag and ends both loops.
    for (size_t i = 0; i < m_fillOrder.size() && m_fillsInAnyOrder; ++i) {
        for (size_t j = i + 1; j < m_fillOrder.size(); ++j) {
            if (m_fillOrder[i].second.slot().sameField(m_fillOrder[j].second.slot())) {
                m_fillsInAnyOrder = false;
                break;
            }
        }
    }
    // The base class itself has no table.
    if (m_superclass)
        HXJModel::registerModelInfos(m_name, m_table);
}

bool HXJModelClass::isKindOf(const HXJModelClass *other) const
{
    for (const HXJModelClass *cls = this; cls; cls = cls->m_superclass) {
        if (cls == other)
            return true;
    }
    return false;
}

QHash<QString, HXJModelPropertyInfo> HXJModelClass::mapPropertyInfosWithClass(const HXJModelClass *cls)
{
    QHash<QString, HXJModelPropertyInfo> table;
    for (; cls && !cls->isRoot(); cls = cls->m_superclass) {
        for (const HXJModelPropertyInfo &property : cls->m_declared) {
            if (property.isMapped() && property.type() != HXJModelPropertyTypeNone)
                table.insert(property.mapName(), property);
        }
    }
    return table;
}
