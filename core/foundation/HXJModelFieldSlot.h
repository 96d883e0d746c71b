/*
 * Connects one typed field of a record class to the type codes and JSON inputs of the model layer.
 * The field's C++ type is sorted at compile time into a kind, and that kind selects the code in
 * every conversion. A value arrives by one of three paths: as a variant in fill(), as a parsed
 * value in fillJson(), or from a reader in fillRead(). The last two handle records, record lists
 * and texts directly and hand the remaining cases to fill(), so the converters stay in one place.
 * Nested records recurse through their own class's fill functions, and the dump goes back out
 * through describeValue() and records().
 */
#pragma once

// Included by HXJModel.h after the HXJModel class: the slot that stores into one typed field.

#include "core/foundation/HXJModelJsonReader.h"
#include "core/foundation/HXJModelSlot.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <type_traits>
#include <typeinfo>

namespace hxjmodel_detail {

// The optional kinds are separate because they store a missing container as nullopt, where the
// plain kinds store an empty one.
enum class FieldKind {
    Unsupported, Bool, Int16, Int32, Int64, Float, Double, String,
    List, OptionalList, Map, OptionalMap, RecordList, OptionalRecordList, Record
};

// True only for a shared_ptr to HXJModel or a class derived from it. The base test needs T to be a
// complete type, so a record's header must be included wherever a field pointing to it is put in a
// table.
template <class T> struct SharedRecord : std::false_type {};
template <class T>
struct SharedRecord<std::shared_ptr<T>> : std::bool_constant<std::is_base_of_v<HXJModel, T>> {
    using Type = T;
};

// Inherits the answer for the element type, so Type is the record class itself, not the pointer.
// QList<int> comes out false.
template <class T> struct RecordListOf : std::false_type {};
template <class T> struct RecordListOf<QList<T>> : SharedRecord<T> {};

template <class T> struct Optional : std::false_type {};
template <class T> struct Optional<std::optional<T>> : std::true_type {
    using Type = T;
};

// Maps a field type to its kind, testing exact types and sizes from the top. Integers are sorted
// by size alone, so quint32 and qint32 share Int32; the fill casts the converter's signed result
// to the field, and a result of -1 lands in a quint32 as 4294967295.
template <class Field>
constexpr FieldKind kindOf()
{
    if constexpr (std::is_same_v<Field, bool> || (std::is_integral_v<Field> && sizeof(Field) == 1))
        return FieldKind::Bool;
    else if constexpr (std::is_integral_v<Field> && sizeof(Field) == 2)
        return FieldKind::Int16;
    else if constexpr (std::is_integral_v<Field> && sizeof(Field) == 4)
        return FieldKind::Int32;
    else if constexpr (std::is_integral_v<Field> && sizeof(Field) == 8)
        return FieldKind::Int64;
    else if constexpr (std::is_same_v<Field, float>)
        return FieldKind::Float;
    else if constexpr (std::is_same_v<Field, double>)
        return FieldKind::Double;
    else if constexpr (std::is_same_v<Field, QString>)
        return FieldKind::String;
    else if constexpr (std::is_same_v<Field, QVariantList>)
        return FieldKind::List;
    else if constexpr (std::is_same_v<Field, std::optional<QVariantList>>)
        return FieldKind::OptionalList;
    else if constexpr (std::is_same_v<Field, QVariantMap>)
        return FieldKind::Map;
    else if constexpr (std::is_same_v<Field, std::optional<QVariantMap>>)
        return FieldKind::OptionalMap;
    else if constexpr (RecordListOf<Field>::value)
        return FieldKind::RecordList;
    else if constexpr (Optional<Field>::value) {
        // Optional<Field>::Type exists only for a std::optional, so this test has to be nested
        // instead of joined to the condition above. Optional variant lists and maps were already
        // taken; std::optional<int> ends as Unsupported.
        if constexpr (RecordListOf<typename Optional<Field>::Type>::value)
            return FieldKind::OptionalRecordList;
        else
            return FieldKind::Unsupported;
    } else if constexpr (SharedRecord<Field>::value)
        return FieldKind::Record;
    else
        return FieldKind::Unsupported;
}

// The C++ type named the way the refusal reports a declared type.
QString typeAttribute(const std::type_info &type, bool isClass);

} // namespace hxjmodel_detail

// Holds no record data, only which member to reach, so one slot serves every record of the class.
// Owner is the class that declares the field. The casts from HXJModel to Owner are unchecked:
// callers must pass a record that really is an Owner.
template <class Owner, class Field>
class HXJModelFieldSlot final : public HXJModelSlot {
    // Being a compile-time constant, it lets "if constexpr" drop the branches that would not
    // compile for this field type.
    static constexpr hxjmodel_detail::FieldKind kind = hxjmodel_detail::kindOf<Field>();
    using Kind = hxjmodel_detail::FieldKind;

public:
    explicit HXJModelFieldSlot(Field Owner::*member) : m_member(member) {}

    // The code used for the field's type when no variant is chosen. Plain and optional containers
    // give the same code; None marks a type that no JSON value can fill, which accepts() then
    // refuses.
    HXJModelPropertyType naturalType() const override
    {
        switch (kind) {
        case Kind::Bool: return HXJModelPropertyTypeBOOL;
        case Kind::Int16: return HXJModelPropertyTypeInt16;
        case Kind::Int32: return HXJModelPropertyTypeInt32;
        case Kind::Int64: return HXJModelPropertyTypeInt64;
        case Kind::Float: return HXJModelPropertyTypeFloat;
        case Kind::Double: return HXJModelPropertyTypeDouble;
        case Kind::String: return HXJModelPropertyTypeString;
        case Kind::List:
        case Kind::OptionalList: return HXJModelPropertyTypeArray;
        case Kind::Map:
        case Kind::OptionalMap: return HXJModelPropertyTypeDictionary;
        case Kind::RecordList:
        case Kind::OptionalRecordList: return HXJModelPropertyTypeModelArray;
        case Kind::Record: return HXJModelPropertyTypeModel;
        case Kind::Unsupported: break;
        }
        return HXJModelPropertyTypeNone;
    }

    // A QString field takes the String and MutableString codes and no others; a qint32 field takes
    // Int32 alone, since numbers have no mutable twin.
    bool accepts(HXJModelPropertyType type) const override
    {
        const HXJModelPropertyType natural = naturalType();
        if (natural == HXJModelPropertyTypeNone)
            return false;
        if (type == natural)
            return true;
        // Each container code has a mutable twin the same field can hold.
        switch (natural) {
        case HXJModelPropertyTypeString: return type == HXJModelPropertyTypeMutableString;
        case HXJModelPropertyTypeArray: return type == HXJModelPropertyTypeMutableArray;
        case HXJModelPropertyTypeDictionary: return type == HXJModelPropertyTypeMutableDictionary;
        case HXJModelPropertyTypeModelArray: return type == HXJModelPropertyTypeMutableModelArray;
        default: return false;
        }
    }

    QString typeAttribute() const override
    {
        return hxjmodel_detail::typeAttribute(typeid(Field), std::is_class_v<Field>);
    }

    // Reads a constant, so unlike modelClass() it does not cause the nested class's description to
    // be built.
    const char *modelClassName() const override
    {
        if constexpr (kind == Kind::Record || kind == Kind::RecordList || kind == Kind::OptionalRecordList)
            return RecordType::hxjClassName;
        else
            return nullptr;
    }

    // The first call builds the nested class's description. For a record that holds its own type,
    // calling this while that description is still being built would re-enter the initialization
    // of its static, which C++ does not allow.
    const HXJModelClass *modelClass() const override
    {
        if constexpr (kind == Kind::Record || kind == Kind::RecordList || kind == Kind::OptionalRecordList)
            return &RecordType::staticModelClass();
        else
            return nullptr;
    }

    // Overwrites the field whatever the input: a missing or mistyped value stores the neutral
    // result instead of keeping the old one. The type code matters only for lists and maps, where
    // the mutable variants ask for a deep copy.
    void fill(HXJModel &record, const QVariant &json, HXJModelPropertyType type) const override
    {
        Field &field = static_cast<Owner &>(record).*m_member;
        if constexpr (kind == Kind::Bool)
            field = static_cast<Field>(HXJModel::toBoolWithJsonValue(json));
        else if constexpr (kind == Kind::Int16)
            field = static_cast<Field>(HXJModel::toInt16WithJsonValue(json));
        else if constexpr (kind == Kind::Int32)
            field = static_cast<Field>(HXJModel::toInt32WithJsonValue(json));
        else if constexpr (kind == Kind::Int64)
            field = static_cast<Field>(HXJModel::toInt64WithJsonValue(json));
        else if constexpr (kind == Kind::Float)
            field = HXJModel::toFloatWithJsonValue(json);
        else if constexpr (kind == Kind::Double)
            field = HXJModel::toDoubleWithJsonValue(json);
        else if constexpr (kind == Kind::String)
            field = HXJModel::toStringWithJsonValue(json);
        else if constexpr (kind == Kind::List || kind == Kind::OptionalList) {
            // The copy is made only when there is a list, so nil stays nullopt up to the
            // assignment below, where a plain field turns it into an empty list and an optional
            // one keeps it.
            std::optional<QVariantList> list = HXJModel::toArrayWithJsonValue(json);
            if (list && type == HXJModelPropertyTypeMutableArray)
                list = HXJModel::deepMutableCopyWithJson(*list).toList();
            if constexpr (kind == Kind::List)
                field = list.value_or(QVariantList());
            else
                field = list;
        } else if constexpr (kind == Kind::Map || kind == Kind::OptionalMap) {
            std::optional<QVariantMap> map = HXJModel::toDictionaryWithJsonValue(json);
            if (map && type == HXJModelPropertyTypeMutableDictionary)
                map = HXJModel::deepMutableCopyWithJson(*map).toMap();
            if constexpr (kind == Kind::Map)
                field = map.value_or(QVariantMap());
            else
                field = map;
        } else if constexpr (kind == Kind::RecordList || kind == Kind::OptionalRecordList) {
            const std::optional<QVariantList> list = HXJModel::toArrayWithJsonValue(json);
            if (!list) {
                // Field() is an empty list for a plain field and nullopt for an optional one, so
                // one line gives both their "nil".
                field = Field();
                return;
            }
            // Built aside and moved in whole, so earlier entries are replaced, not added to, and
            // an exception from a nested record leaves the old list in place.
            QList<std::shared_ptr<RecordType>> built;
            built.reserve(list->size());
            for (const QVariant &element : *list) {
                // Entries that are not objects carry nothing a record could take.
                if (auto dict = HXJModel::toDictionaryWithJsonValue(element))
                    built.append(HXJModel::initWithJsonDict<RecordType>(*dict));
            }
            field = std::move(built);
        } else if constexpr (kind == Kind::Record) {
            // A dictionary makes a new record instead of refilling the current one; other holders
            // of the old pointer keep the old data. Anything else clears the pointer.
            const std::optional<QVariantMap> dict = HXJModel::toDictionaryWithJsonValue(json);
            field = dict ? HXJModel::initWithJsonDict<RecordType>(*dict) : nullptr;
        } else {
            (void)field;
            (void)json;
            (void)type;
        }
    }

    // The json argument is a reference into its parent object or array, which must stay alive and
    // unchanged during the call. Records go down through initWithJsonObject(), and kinds without a
    // shortcut become a variant for fill().
    void fillJson(HXJModel &record, QJsonValueConstRef json, HXJModelPropertyType type) const override
    {
        if constexpr (kind == Kind::RecordList || kind == Kind::OptionalRecordList) {
            Field &field = static_cast<Owner &>(record).*m_member;
            if (json.type() != QJsonValue::Array) {
                field = Field();
                return;
            }
            const QJsonArray array = json.toArray();
            QList<std::shared_ptr<RecordType>> built;
            built.reserve(array.size());
            for (auto it = array.constBegin(); it != array.constEnd(); ++it) {
                // Skipped entries leave no gap: [{"id":1}, 7, {"id":2}] gives two records, the
                // second at index 1, so positions need not match those in the reply.
                if ((*it).type() == QJsonValue::Object)
                    built.append(HXJModel::initWithJsonObject<RecordType>((*it).toObject()));
            }
            field = std::move(built);
        } else if constexpr (kind == Kind::Record) {
            Field &field = static_cast<Owner &>(record).*m_member;
            field = json.type() == QJsonValue::Object ? HXJModel::initWithJsonObject<RecordType>(json.toObject()) : nullptr;
        } else if constexpr (kind == Kind::String) {
            // A text into a text field, the common case, without a variant around it.
            if (json.type() == QJsonValue::String) {
                Field &field = static_cast<Owner &>(record).*m_member;
                field = json.toString();
                // Replaces a null QString, so a field filled from a JSON text is never left null.
                if (field.isNull())
                    field = QString(QLatin1String(""));
            } else {
                // A number, boolean or null meant for a text field still has to pass through the
                // text converter.
                fill(record, json.toVariant(), type);
            }
        } else if constexpr (kind == Kind::List || kind == Kind::OptionalList) {
            // A mutable list is the deep mutable copy of each element, made straight from the
            // document instead of from a variant list copied once more.
            if (type == HXJModelPropertyTypeMutableArray && json.type() == QJsonValue::Array) {
                const QJsonArray array = json.toArray();
                QVariantList copy;
                copy.reserve(array.size());
                for (auto it = array.constBegin(); it != array.constEnd(); ++it)
                    copy.append(HXJModel::deepMutableCopyWithJson((*it).toVariant()));
                static_cast<Owner &>(record).*m_member = std::move(copy);
            } else {
                // Reached by the immutable code and by values that are not arrays; fill() then
                // settles nil as the field's type requires.
                fill(record, json.toVariant(), type);
            }
        } else {
            // Numbers and maps: one small variant through the converters.
            fill(record, json.toVariant(), type);
        }
    }

    // Each branch must consume exactly one value from the reader, by reading it, skipping it or
    // walking its array to the end. Otherwise the caller's next read would start in the middle of
    // this value.
    void fillRead(HXJModel &record, HXJModelJsonReader &reader, HXJModelPropertyType type) const override
    {
        using ReadKind = HXJModelJsonReader::Kind;
        if constexpr (kind == Kind::RecordList || kind == Kind::OptionalRecordList) {
            Field &field = static_cast<Owner &>(record).*m_member;
            if (reader.kind() != ReadKind::Array) {
                // The unwanted value is skipped even though nothing is taken from it, to leave the
                // reader past it.
                reader.skip();
                field = Field();
                return;
            }
            QList<std::shared_ptr<RecordType>> built;
            reader.enterArray();
            while (reader.nextElement()) {
                if (reader.kind() != ReadKind::Object) {
                    // An entry that is not an object must be passed before nextElement() is asked
                    // again. As in the other fills, it adds nothing to the list.
                    reader.skip();
                    continue;
                }
                auto element = std::make_shared<RecordType>();
                // Recurses into the element's own class and returns with the reader past its
                // object, ready for nextElement().
                element->fillRead(reader);
                built.append(std::move(element));
            }
            field = std::move(built);
        } else if constexpr (kind == Kind::Record) {
            Field &field = static_cast<Owner &>(record).*m_member;
            if (reader.kind() != ReadKind::Object) {
                reader.skip();
                field = nullptr;
                return;
            }
            auto nested = std::make_shared<RecordType>();
            nested->fillRead(reader);
            field = std::move(nested);
        } else if constexpr (kind == Kind::String) {
            if (reader.kind() == ReadKind::String)
                static_cast<Owner &>(record).*m_member = reader.readString();
            else
                fill(record, reader.readVariant(), type);
        } else {
            // Numbers, lists and maps are read whole into a variant; the type code goes along so
            // that fill() still makes the mutable copies.
            fill(record, reader.readVariant(), type);
        }
    }

    // HXJModelClass uses this to find two keys that fill one field. The cast fails for a slot with
    // another Owner or Field type, so member pointers are compared only when their types agree.
    bool sameField(const HXJModelSlot &other) const override
    {
        const auto *same = dynamic_cast<const HXJModelFieldSlot *>(&other);
        return same && same->m_member == m_member;
    }

    // Also serves fields listed with plain(), whose type may be Unsupported: they print through
    // QVariant when one can be built from them, otherwise as the type name in angle brackets.
    QString describeValue(const HXJModel &record) const override
    {
        const Field &field = static_cast<const Owner &>(record).*m_member;
        // The cast makes one-byte fields print as numbers, not characters; a bool prints as 0 or
        // 1.
        if constexpr (kind == Kind::Bool || kind == Kind::Int16 || kind == Kind::Int32 || kind == Kind::Int64)
            return QString::number(static_cast<qint64>(field));
        else if constexpr (kind == Kind::Float || kind == Kind::Double || kind == Kind::String
                           || kind == Kind::List || kind == Kind::Map)
            return HXJModel::describeJsonValue(QVariant(field));
        else if constexpr (kind == Kind::OptionalList || kind == Kind::OptionalMap)
            return field ? HXJModel::describeJsonValue(QVariant(*field)) : QStringLiteral("(null)");
        else if constexpr (kind == Kind::Record)
            return field ? field->description() : QStringLiteral("(null)");
        else if constexpr (kind == Kind::RecordList || kind == Kind::OptionalRecordList) {
            // Goes through records(), which passes over null pointers and gives nothing for
            // nullopt, so a nil record list prints like an empty one.
            QStringList parts;
            for (const HXJModel *element : records(record))
                parts << element->description();
            return HXJModel::describeJsonValue(QVariant(parts));
        } else if constexpr (std::is_constructible_v<QVariant, const Field &>)
            return HXJModel::describeJsonValue(QVariant(field));
        else
            return QLatin1Char('<') + typeAttribute() + QLatin1Char('>');
    }

    // The pointers are borrowed: the field's shared_ptrs keep ownership, so the result is usable
    // only while the record still holds those entries. Null pointers are left out, and kinds
    // without records give an empty list.
    QList<const HXJModel *> records(const HXJModel &record) const override
    {
        QList<const HXJModel *> out;
        const Field &field = static_cast<const Owner &>(record).*m_member;
        if constexpr (kind == Kind::Record) {
            if (field)
                out.append(field.get());
        } else if constexpr (kind == Kind::RecordList || kind == Kind::OptionalRecordList) {
            const auto *list = recordList(field);
            if (list) {
                for (const auto &element : *list) {
                    if (element)
                        out.append(element.get());
                }
            }
        }
        return out;
    }

private:
    // Used only inside decltype for the type it returns; the null pointers are never used as
    // values. For std::optional<QList<std::shared_ptr<X>>> it unwraps the optional, calls itself
    // on the QList, and returns X*, which makes RecordType X. Fields without records fall back to
    // HXJModel, which keeps the alias valid where no branch needs it.
    template <class F>
    static auto recordTypeOf()
    {
        if constexpr (hxjmodel_detail::SharedRecord<F>::value)
            return static_cast<typename hxjmodel_detail::SharedRecord<F>::Type *>(nullptr);
        else if constexpr (hxjmodel_detail::RecordListOf<F>::value)
            return static_cast<typename hxjmodel_detail::RecordListOf<F>::Type *>(nullptr);
        else if constexpr (hxjmodel_detail::Optional<F>::value)
            return recordTypeOf<typename hxjmodel_detail::Optional<F>::Type>();
        else
            return static_cast<HXJModel *>(nullptr);
    }
    using RecordType = std::remove_pointer_t<decltype(recordTypeOf<Field>())>;

    template <class F>
    static const F *recordList(const F &field) { return &field; }
    // Preferred over the overload above for optional fields, being more specialized; a null result
    // tells records() that there is no list.
    template <class F>
    static const F *recordList(const std::optional<F> &field) { return field ? &*field : nullptr; }

    Field Owner::*m_member;
};
