/*
 * Describes one property of a record and settles which conversion code it gets. Questions about
 * the field's own type go to the slot, which copies of the description share. A declaration may
 * leave its code open; propertyInfoWithProperty() returns a resolved copy and leaves the
 * declaration unchanged.
 */
#include "core/foundation/HXJModelPropertyInfo.h"

#include "core/foundation/HXJModelException.h"
#include "core/foundation/HXJModelSlot.h"

#include <utility>

// `name` is moved from, so m_var is built from m_name, which must stay declared before it.
HXJModelPropertyInfo::HXJModelPropertyInfo(QString name, QString mapName, HXJModelPropertyType type,
                                           std::shared_ptr<const HXJModelSlot> slot)
    : m_name(std::move(name))
    , m_mapName(std::move(mapName))
    , m_var(QLatin1Char('_') + m_name)
    , m_type(type)
    , m_slot(std::move(slot))
{
}

const char *HXJModelPropertyInfo::modelClassName() const
{
    return m_slot ? m_slot->modelClassName() : nullptr;
}

const HXJModelClass *HXJModelPropertyInfo::modelClass() const
{
    return m_slot ? m_slot->modelClass() : nullptr;
}

const char *HXJModelPropertyInfo::typeName(HXJModelPropertyType type)
{
    static const char *const names[] = {
        "HXJModelPropertyTypeNone",
        "HXJModelPropertyTypeBOOL",
        "HXJModelPropertyTypeInt16",
        "HXJModelPropertyTypeInt32",
        "HXJModelPropertyTypeInt64",
        "HXJModelPropertyTypeFloat",
        "HXJModelPropertyTypeDouble",
        "HXJModelPropertyTypeString",
        "HXJModelPropertyTypeMutableString",
        "HXJModelPropertyTypeArray",
        "HXJModelPropertyTypeMutableArray",
        "HXJModelPropertyTypeModelArray",
        "HXJModelPropertyTypeMutableModelArray",
        "HXJModelPropertyTypeDictionary",
        "HXJModelPropertyTypeMutableDictionary",
        "HXJModelPropertyTypeModel",
    };
    // The code is the index, so the table must follow the enumeration's order; a value above 15
    // gets the None name.
    return type <= HXJModelPropertyTypeModel ? names[type] : names[0];
}

std::optional<HXJModelPropertyInfo> HXJModelPropertyInfo::propertyInfoWithProperty(const HXJModelPropertyInfo &declared)
{
    // A mapped property without a slot also yields nothing rather than throwing.
    if (!declared.isMapped() || !declared.m_slot)
        return std::nullopt;
    const HXJModelSlot &slot = *declared.m_slot;
    HXJModelPropertyType type = declared.m_type;
    if (type == HXJModelPropertyTypeNone)
        type = slot.naturalType();
    // A code chosen by the slot itself must pass accepts() too.
    if (type == HXJModelPropertyTypeNone || !slot.accepts(type))
        throw HXJModelException(declared.m_name, slot.typeAttribute());
    HXJModelPropertyInfo info = declared;
    info.m_type = type;
    return info;
}
