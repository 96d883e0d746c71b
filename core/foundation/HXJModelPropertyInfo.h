#pragma once

// Metadata of one property of a JSON-backed record (see HXJModel.h for how a record class
// declares its properties).

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class HXJModelClass;
class HXJModelSlot;

// How a JSON value is converted into a property. The numbers are part of the dump's
// vocabulary and must not be reordered.
enum HXJModelPropertyType : quint64 {
    HXJModelPropertyTypeNone = 0,
    HXJModelPropertyTypeBOOL = 1,
    HXJModelPropertyTypeInt16 = 2,
    HXJModelPropertyTypeInt32 = 3,
    HXJModelPropertyTypeInt64 = 4,
    HXJModelPropertyTypeFloat = 5,
    HXJModelPropertyTypeDouble = 6,
    HXJModelPropertyTypeString = 7,
    HXJModelPropertyTypeMutableString = 8,
    HXJModelPropertyTypeArray = 9,
    HXJModelPropertyTypeMutableArray = 10,
    HXJModelPropertyTypeModelArray = 11,
    HXJModelPropertyTypeMutableModelArray = 12,
    HXJModelPropertyTypeDictionary = 13,
    HXJModelPropertyTypeMutableDictionary = 14,
    HXJModelPropertyTypeModel = 15,
};

class HXJModelPropertyInfo {
public:
    HXJModelPropertyInfo() = default;
    // A declared property: `mapName` empty means the property is listed (for the dump) but
    // never filled. `type` None lets the field's own type choose the code.
    HXJModelPropertyInfo(QString name, QString mapName, HXJModelPropertyType type,
                         std::shared_ptr<const HXJModelSlot> slot);

    const QString &name() const { return m_name; }
    const QString &mapName() const { return m_mapName; }
    const QString &var() const { return m_var; }
    HXJModelPropertyType type() const { return m_type; }
    // For model lists and nested records: the record class and its name; null otherwise.
    const char *modelClassName() const;
    const HXJModelClass *modelClass() const;
    bool isMapped() const { return !m_mapName.isEmpty(); }

    const HXJModelSlot &slot() const { return *m_slot; }

    // The enumeration member's name ("HXJModelPropertyTypeString").
    static const char *typeName(HXJModelPropertyType type);

    // Resolves a declaration: nothing for a property that maps no key; the info with its
    // final type code otherwise. Throws HXJModelException for a mapped property whose field
    // cannot hold any of the codes (or not the one declared).
    static std::optional<HXJModelPropertyInfo> propertyInfoWithProperty(const HXJModelPropertyInfo &declared);

private:
    QString m_name;
    QString m_mapName;
    QString m_var;
    HXJModelPropertyType m_type = HXJModelPropertyTypeNone;
    std::shared_ptr<const HXJModelSlot> m_slot;
};
