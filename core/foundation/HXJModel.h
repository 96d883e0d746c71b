#pragma once

// The base of the app's JSON-backed records, and the tolerant converters that every reader of
// a server reply uses.
//
// Converters take a decoded JSON value as a QVariant (QJsonValue::toVariant(), or the maps and
// lists of QJsonDocument::toVariant()): an invalid QVariant is "nil", a QVariant holding
// std::nullptr_t is the JSON null; numbers may be integer, floating or boolean. Each converter
// is total: a missing or mistyped value gives the neutral result (empty text, 0, false, or no
// container at all), never an exception.
//
// A record class derives from HXJModel (directly or through another record), puts
// HXJ_MODEL(ClassName) at the top of its body, and defines staticModelClass() with its table
// of declared properties:
//
//   class QXNewsInfo : public HXJModel {
//       HXJ_MODEL(QXNewsInfo)
//       QString title;
//       qint64 newsId = 0;
//       QList<std::shared_ptr<QXPhotoInfo>> photos;
//   };
//
//   const HXJModelClass &QXNewsInfo::staticModelClass()
//   {
//       static const HXJModelClass cls(hxjClassName, &HXJModel::staticModelClass(), {
//           mapped("title", "Title", &QXNewsInfo::title),
//           mapped("newsId", "NewsId", &QXNewsInfo::newsId),
//           mapped("photos", "Photos", &QXNewsInfo::photos, HXJModelPropertyTypeMutableModelArray),
//       });
//       return cls;
//   }
//
// The type code follows from the field's type (bool and chars BOOL, 16/32/64-bit integers,
// float, double, QString, QVariantList, QVariantMap, QList<std::shared_ptr<Record>>,
// std::shared_ptr<Record>; lists and maps may be std::optional to keep "nil" apart from
// "empty"); pass a code to choose a mutable variant (whose containers get a deep mutable copy,
// turning nested nulls into empty texts). A field of any other type, or a code the field
// cannot hold, is refused with HXJModelException when the class is first used.
// plain("name", &Cls::field) lists a field that no key fills, for the dump only.

#include "core/foundation/HXJModelClass.h"
#include "core/foundation/HXJModelPropertyInfo.h"

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

#define HXJ_MODEL(ClassName)                                                   \
public:                                                                        \
    static constexpr const char *hxjClassName = #ClassName;                    \
    static const HXJModelClass &staticModelClass();                            \
    const HXJModelClass &modelClass() const override { return staticModelClass(); }

class HXJModelJsonReader;

class HXJModel {
public:
    static constexpr const char *hxjClassName = "HXJModel";

    HXJModel() = default;
    HXJModel(const HXJModel &) = default;
    HXJModel &operator=(const HXJModel &) = default;
    virtual ~HXJModel() = default;

    static const HXJModelClass &staticModelClass();
    virtual const HXJModelClass &modelClass() const { return staticModelClass(); }

    // A new record of T filled from the dictionary.
    template <class T>
    static std::shared_ptr<T> initWithJsonDict(const QVariant &dict)
    {
        auto record = std::make_shared<T>();
        record->fillWithJsonDict(dict);
        return record;
    }
    // Fills the mapped properties whose keys the dictionary has; the others keep their values.
    // Anything but a dictionary fills nothing.
    void fillWithJsonDict(const QVariant &dict);
    // The same from a parsed object, as QJsonDocument::fromJson() gives it: nested records
    // and record lists are filled straight from it, with the same converters and results,
    // and without the variant copy of the whole reply that toVariant() would make first.
    void fillWithJsonObject(const QJsonObject &object);
    // The same from a reply's bytes, with the results fillWithJsonObject() gives for
    // QJsonDocument::fromJson(json).object(): plain documents are read straight into the
    // records (see HXJModelJsonReader), others through Qt's parser. False, and nothing
    // filled, when the bytes are not a JSON object.
    bool fillWithJsonBytes(const QByteArray &json);
    // For slots: fills from the object at the reader's position, which it passes.
    void fillRead(HXJModelJsonReader &reader);
    template <class T>
    static std::shared_ptr<T> initWithJsonObject(const QJsonObject &object)
    {
        auto record = std::make_shared<T>();
        record->fillWithJsonObject(object);
        return record;
    }

    // The dump: one line per declared property, nested records indented by tabs.
    QString description() const;
    void descriptionWithBuffer(QString &buffer, qint64 indent) const;

    // Class name -> (JSON key -> property) for every record class used so far.
    static QHash<QString, QHash<QString, HXJModelPropertyInfo>> modelInfos();
    static void registerModelInfos(const char *className, const QHash<QString, HXJModelPropertyInfo> &table);

    // Converters.
    static QString toStringWithJsonValue(const QVariant &value);
    static qint64 toIntegerWithJsonValue(const QVariant &value);
    static bool toBoolWithJsonValue(const QVariant &value);
    static qint16 toInt16WithJsonValue(const QVariant &value);
    static qint16 toShortWithJsonValue(const QVariant &value) { return toInt16WithJsonValue(value); }
    static qint32 toInt32WithJsonValue(const QVariant &value);
    static qint64 toInt64WithJsonValue(const QVariant &value);
    static float toFloatWithJsonValue(const QVariant &value);
    static double toDoubleWithJsonValue(const QVariant &value);
    static std::optional<QVariantList> toArrayWithJsonValue(const QVariant &value);
    static std::optional<QVariantMap> toDictionaryWithJsonValue(const QVariant &value);
    // nil and null become an empty text, containers are copied deeply, anything else is kept.
    static QVariant deepMutableCopyWithJson(const QVariant &value);

    // Whether the value is nil or the JSON null.
    static bool isNilOrNull(const QVariant &value);
    // A value's description text, as the dump prints it ("(null)" for nil, "<null>" for
    // the JSON null, lists in parentheses, dictionaries in braces).
    static QString describeJsonValue(const QVariant &value);

    // Declaration helpers for staticModelClass() tables.
    template <class Owner, class Field>
    static HXJModelPropertyInfo mapped(const char *name, const char *key, Field Owner::*member,
                                       HXJModelPropertyType type = HXJModelPropertyTypeNone);
    template <class Owner, class Field>
    static HXJModelPropertyInfo plain(const char *name, Field Owner::*member);
};

#include "core/foundation/HXJModelFieldSlot.h"

template <class Owner, class Field>
HXJModelPropertyInfo HXJModel::mapped(const char *name, const char *key, Field Owner::*member,
                                      HXJModelPropertyType type)
{
    return HXJModelPropertyInfo(QString::fromUtf8(name), QString::fromUtf8(key), type,
                                std::make_shared<HXJModelFieldSlot<Owner, Field>>(member));
}

template <class Owner, class Field>
HXJModelPropertyInfo HXJModel::plain(const char *name, Field Owner::*member)
{
    return HXJModelPropertyInfo(QString::fromUtf8(name), QString(), HXJModelPropertyTypeNone,
                                std::make_shared<HXJModelFieldSlot<Owner, Field>>(member));
}
