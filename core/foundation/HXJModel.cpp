/*
 * Fills records from JSON and converts loose JSON values to fixed C++ types. A plain variant map
 * goes through the class's property table, a Qt JSON object through its fill order, and raw bytes
 * through a reader, with Qt's parser as the fallback; on each route the property's slot does the
 * writing. The converters first unwrap Qt's JSON types, then test for text, number or container,
 * and give a neutral or empty result instead of failing. Descriptions climb from the record's own
 * class towards the root. The registry of class tables is shared and guarded by a mutex.
 */
#include "core/foundation/HXJModel.h"

#include "core/foundation/HXJModelJsonReader.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QVarLengthArray>
#include <QVariantHash>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

#include <cxxabi.h>

namespace {

// Decoded JSON may still arrive wrapped in Qt's JSON types; the converters see plain variants.
QVariant normalized(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QJsonValue:
        return value.value<QJsonValue>().toVariant();
    case QMetaType::QJsonObject:
        return value.value<QJsonObject>().toVariantMap();
    case QMetaType::QJsonArray:
        return value.value<QJsonArray>().toVariantList();
    case QMetaType::QJsonDocument: {
        const QJsonDocument doc = value.value<QJsonDocument>();
        if (doc.isObject())
            return doc.object().toVariantMap();
        if (doc.isArray())
            return doc.array().toVariantList();
        // A document with neither an object nor an array becomes an invalid variant, which the
        // converters treat like an absent value.
        return {};
    }
    default:
        return value;
    }
}

// Covers both an absent value and an explicit JSON null: QJsonValue turns undefined into an
// invalid variant and null into a nullptr one.
bool isNullValue(const QVariant &value)
{
    return !value.isValid() || value.metaType().id() == QMetaType::Nullptr;
}

bool isText(const QVariant &value)
{
    return value.metaType().id() == QMetaType::QString;
}

bool isFloating(const QVariant &value)
{
    const int id = value.metaType().id();
    return id == QMetaType::Double || id == QMetaType::Float;
}

bool isNumber(const QVariant &value)
{
    switch (value.metaType().id()) {
    // Bool counts as a number, so true converts to 1, 1.0 or "1" and false to their zero forms.
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

qsizetype skipSpace(QStringView text, qsizetype i)
{
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    return i;
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Leading white space, an optional sign, the longest run of decimal digits; the rest is
// ignored. Values beyond the range stick to its ends, as the platform's text scanning does.
qint64 textToInteger(QStringView text, qint64 lowest, qint64 highest)
{
    qsizetype i = skipSpace(text, 0);
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    // Accumulate as a negative number: its range is one larger.
    const qint64 floor = negative ? lowest : -highest;
    qint64 value = 0;
    for (; i < text.size() && isDigit(text.at(i)); ++i) {
        const int digit = text.at(i).unicode() - '0';
        // Checks before multiplying, so the value cannot overflow. For 32 bits and "2147483648",
        // floor is -2147483647: at -214748364 the digit 8 gives -8 < -7, so the value sticks at
        // floor and the result is 2147483647. With a minus sign floor ends in 8, and the same
        // digits fit exactly. Once at floor, further digits leave it there.
        if (value < floor / 10 || (value == floor / 10 && -digit < floor % 10))
            value = floor;
        else
            value = value * 10 - digit;
    }
    return negative ? value : -value;
}

// The longest prefix that reads as a decimal floating number, in C syntax.
QByteArray floatingPrefix(QStringView text)
{
    qsizetype i = skipSpace(text, 0);
    QByteArray out;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        out += char(text.at(i++).unicode());
    int digits = 0;
    for (; i < text.size() && isDigit(text.at(i)); ++i, ++digits)
        out += char(text.at(i).unicode());
    if (i < text.size() && text.at(i) == QLatin1Char('.')) {
        out += '.';
        for (++i; i < text.size() && isDigit(text.at(i)); ++i, ++digits)
            out += char(text.at(i).unicode());
    }
    // Digits on both sides of the dot are counted together, so "5." and ".5" are numbers while a
    // lone sign or dot is not.
    if (digits == 0)
        return {};
    if (i < text.size() && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        // The exponent is collected apart and joined only once it has a digit, so "2e+" reads as
        // 2.
        qsizetype j = i + 1;
        QByteArray exponent("e");
        if (j < text.size() && (text.at(j) == QLatin1Char('+') || text.at(j) == QLatin1Char('-')))
            exponent += char(text.at(j++).unicode());
        if (j < text.size() && isDigit(text.at(j))) {
            for (; j < text.size() && isDigit(text.at(j)); ++j)
                exponent += char(text.at(j).unicode());
            out += exponent;
        }
    }
    return out;
}

locale_t cLocale()
{
    // Made once and kept for the life of the process. The C locale fixes the dot as decimal
    // separator; under a process locale with a comma, plain strtod would read "1.5" as 1.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

double textToDouble(QStringView text)
{
    const QByteArray prefix = floatingPrefix(text);
    return prefix.isEmpty() ? 0.0 : strtod_l(prefix.constData(), nullptr, cLocale());
}

// Parses straight to float, because going through double first would round twice.
float textToFloat(QStringView text)
{
    const QByteArray prefix = floatingPrefix(text);
    return prefix.isEmpty() ? 0.0f : strtof_l(prefix.constData(), nullptr, cLocale());
}

// The first character after white space, one optional sign and any zeros decides. "007" and "yes"
// are true; "000" runs out of characters and is false, and "0.5" is false because a dot follows
// the zero.
bool textToBool(QStringView text)
{
    qsizetype i = skipSpace(text, 0);
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    while (i < text.size() && text.at(i) == QLatin1Char('0'))
        ++i;
    if (i >= text.size())
        return false;
    const QChar c = text.at(i);
    return c == QLatin1Char('Y') || c == QLatin1Char('y') || c == QLatin1Char('T') || c == QLatin1Char('t')
        || (c >= QLatin1Char('1') && c <= QLatin1Char('9'));
}

// A floating number cut toward zero into 64 bits; NaN and values beyond the range are
// pinned rather than left to undefined behaviour.
qint64 doubleToInteger(double value)
{
    if (std::isnan(value))
        return 0;
    // As a double this literal rounds up to 2^63, the first value that does not fit, so the
    // comparison must include equality to keep it away from the cast.
    if (value >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(value);
}

qint64 numberToInteger(const QVariant &value)
{
    if (isFloating(value))
        return doubleToInteger(value.toDouble());
    // Values above the signed range wrap round: 18446744073709551615 becomes -1.
    if (value.metaType().id() == QMetaType::ULongLong || value.metaType().id() == QMetaType::ULong)
        return static_cast<qint64>(value.toULongLong());
    return value.toLongLong();
}

QString numberText(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    // Sixteen digits drop the binary noise, so the sum of 0.1 and 0.2 prints as 0.3. A float gets
    // seven, since 0.1f widened to double would otherwise print as 0.1000000014901161.
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'g', 16);
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', 7);
    // Printed as unsigned, because the signed route below would not show the upper half of the
    // range correctly.
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        return QString::number(value.toULongLong());
    default:
        return QString::number(value.toLongLong());
    }
}

// Shifts each line but the first by four spaces; the caller has already placed the first one after
// its own indent or key.
QString indented(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('\n'), QStringLiteral("\n    "));
    return out;
}

// Guards the map behind registry(); the reader and the writer below both take it.
QMutex registryLock;

// Built on first use, so it exists even for a call made while static objects are still being set
// up. Hold registryLock for as long as the reference is in use.
QHash<QString, QHash<QString, HXJModelPropertyInfo>> &registry()
{
    static QHash<QString, QHash<QString, HXJModelPropertyInfo>> infos;
    return infos;
}

} // namespace

namespace hxjmodel_detail {

// A class gives T@ and its name in quotes, another type T and its name, as in "Tint" for int. The
// mangled name is used when demangling fails.
QString typeAttribute(const std::type_info &type, bool isClass)
{
    int status = 0;
    char *demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    const QString name = QString::fromUtf8(status == 0 && demangled ? demangled : type.name());
    // The demangler allocates with malloc, so the buffer is ours to free; after a failure the
    // pointer is null, which free accepts.
    std::free(demangled);
    return isClass ? QStringLiteral("T@\"%1\"").arg(name) : QStringLiteral("T") + name;
}

} // namespace hxjmodel_detail

// The top of the class chain, with no superclass. Filling returns at once for it, and descriptions
// stop on reaching it.
const HXJModelClass &HXJModel::staticModelClass()
{
    static const HXJModelClass root(hxjClassName, nullptr, {});
    return root;
}

// Input that is not a dictionary changes nothing, and keys the class does not map are passed over.
// A plain map is walked in its sorted key order, so when two keys share a field, the one that
// sorts later is filled last.
void HXJModel::fillWithJsonDict(const QVariant &dict)
{
    const HXJModelClass &cls = modelClass();
    if (cls.isRoot())
        return;
    // Qt's own JSON objects are read as they are, not copied into variants first.
    switch (dict.metaType().id()) {
    case QMetaType::QJsonObject:
        fillWithJsonObject(dict.value<QJsonObject>());
        return;
    case QMetaType::QJsonValue: {
        const QJsonValue value = dict.value<QJsonValue>();
        if (value.isObject())
            fillWithJsonObject(value.toObject());
        return;
    }
    case QMetaType::QJsonDocument: {
        const QJsonDocument document = dict.value<QJsonDocument>();
        if (document.isObject())
            fillWithJsonObject(document.object());
        return;
    }
    default:
        break;
    }
    const std::optional<QVariantMap> map = toDictionaryWithJsonValue(dict);
    if (!map)
        return;
    const QHash<QString, HXJModelPropertyInfo> &table = cls.propertyTable();
    for (auto it = map->cbegin(); it != map->cend(); ++it) {
        const auto found = table.constFind(it.key());
        if (found == table.cend())
            continue;
        const HXJModelPropertyType type = found->type();
        // The fillable types must stay contiguous in the enumeration, from BOOL to Model; a type
        // outside that range is not filled from this route.
        if (type < HXJModelPropertyTypeBOOL || type > HXJModelPropertyTypeModel)
            continue;
        found->slot().fill(*this, it.value(), type);
    }
}

void HXJModel::fillWithJsonObject(const QJsonObject &object)
{
    // The class's few keys are looked up in the object (no text made per key of the reply),
    // in the order the object lists them.
    for (const auto &[key, info] : modelClass().fillOrder()) {
        // An absent key leaves its field as it was, whereas a JSON null is found and handed to the
        // slot.
        const auto found = object.constFind(key);
        if (found != object.constEnd())
            info.slot().fillJson(*this, *found, info.type());
    }
}

// Answers false only when neither parser finds an object, and then the record is unchanged,
// because no field is written before a check has passed.
bool HXJModel::fillWithJsonBytes(const QByteArray &json)
{
    HXJModelJsonReader reader(json);
    // The whole document is checked first. Filling while checking could leave the record half
    // written when an error turns up late in the text.
    if (reader.checkObjectDocument()) {
        fillRead(reader);
        return true;
    }
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return false;
    fillWithJsonObject(document.object());
    return true;
}

void HXJModel::fillRead(HXJModelJsonReader &reader)
{
    const HXJModelClass &cls = modelClass();
    const auto &order = cls.fillOrder();
    const auto &keys = cls.fillKeysUtf8();
    // Values are filled as their keys come when no two keys share a field. Otherwise the
    // order matters: note where each mapped key's value starts (the last one when a key
    // repeats, as in the parsed object) and fill in key order, as from the parsed object.
    const bool atOnce = cls.fillsInAnyOrder();
    // Holds, for each entry of order, where its value starts, or -1 while its key has not been
    // met. It is empty when values are filled at once.
    QVarLengthArray<qsizetype, 32> at(atOnce ? 0 : qsizetype(order.size()), -1);
    reader.enterObject();
    QByteArrayView raw;
    bool escaped = false;
    while (reader.nextMember(&raw, &escaped)) {
        qsizetype found = -1;
        // A key without escapes can be compared as raw UTF-8 bytes, with no text made for it. The
        // index found in keys is then used on order, so the two lists must run in parallel.
        if (!escaped) {
            for (size_t i = 0; i < keys.size(); ++i) {
                if (QByteArrayView(keys[i]) == raw) {
                    found = qsizetype(i);
                    break;
                }
            }
        } else {
            const QString key = HXJModelJsonReader::keyText(raw, true);
            for (size_t i = 0; i < order.size(); ++i) {
                if (order[i].first == key) {
                    found = qsizetype(i);
                    break;
                }
            }
        }
        if (found >= 0 && atOnce) {
            // The slot has to consume the whole value, since the loop goes straight on to the next
            // member.
            order[size_t(found)].second.slot().fillRead(*this, reader, order[size_t(found)].second.type());
            continue;
        }
        // A repeated key overwrites the earlier position, so its last value wins.
        if (found >= 0)
            at[found] = reader.position();
        // Postponed and unmapped values alike must be stepped over, or the reader would not stand
        // at the next key.
        reader.skip();
    }
    if (atOnce)
        return;
    // The fills below jump back into the object, so its end is noted here and restored afterwards
    // for whoever goes on reading from it.
    const qsizetype end = reader.position();
    for (size_t i = 0; i < order.size(); ++i) {
        if (at[qsizetype(i)] < 0)
            continue;
        reader.seek(at[qsizetype(i)]);
        order[i].second.slot().fillRead(*this, reader, order[i].second.type());
    }
    reader.seek(end);
}

QString HXJModel::description() const
{
    QString buffer;
    descriptionWithBuffer(buffer, 0);
    return buffer;
}

// Appends to one shared buffer, so nested records write in place, each one tab deeper. Properties
// come class by class, the record's own class first; unmapped ones are marked P and mapped ones
// JP.
void HXJModel::descriptionWithBuffer(QString &buffer, qint64 indent) const
{
    const HXJModelClass &cls = modelClass();
    const QString indentText(indent > 0 ? indent : 0, QLatin1Char('\t'));
    const QString lineBreak = QLatin1Char('\n') + indentText;
    for (const HXJModelClass *level = &cls; level && !level->isRoot(); level = level->superclass()) {
        for (const HXJModelPropertyInfo &info : level->declaredProperties()) {
            const HXJModelSlot &slot = info.slot();
            if (!info.isMapped()) {
                // All values go into a single arg call, which replaces the markers in one pass;
                // with chained calls a name or value containing "%1" would itself be replaced.
                buffer += QStringLiteral("\n%1 P name:%2 value:%3")
                              .arg(indentText, info.name(), slot.describeValue(*this).replace(QLatin1Char('\n'), lineBreak));
                continue;
            }
            const QString head = QStringLiteral("\n%1JP name:%2 type:%3 map:%4 value:")
                                     .arg(indentText, info.name(),
                                          QString::fromLatin1(HXJModelPropertyInfo::typeName(info.type())),
                                          info.mapName());
            buffer += head;
            switch (info.type()) {
            // A nested record starts its own lines with a break and its deeper indent, so nothing
            // but the head is written here, and the head stands alone when there is no record.
            case HXJModelPropertyTypeModel:
                for (const HXJModel *nested : slot.records(*this))
                    nested->descriptionWithBuffer(buffer, indent + 1);
                break;
            case HXJModelPropertyTypeModelArray:
            case HXJModelPropertyTypeMutableModelArray:
                for (const HXJModel *element : slot.records(*this)) {
                    buffer += QStringLiteral("\n\t%1-").arg(indentText);
                    element->descriptionWithBuffer(buffer, indent + 1);
                }
                break;
            default:
                // Later lines of a value get this level's indent, so that they stay under their
                // property.
                buffer += slot.describeValue(*this).replace(QLatin1Char('\n'), lineBreak);
                break;
            }
        }
    }
}

// The copy is taken under the lock. Qt's hashes share their data until one side writes, so this is
// cheap, and later registrations do not show in it.
QHash<QString, QHash<QString, HXJModelPropertyInfo>> HXJModel::modelInfos()
{
    QMutexLocker locker(&registryLock);
    return registry();
}

// Registering a class name again replaces its earlier table.
void HXJModel::registerModelInfos(const char *className, const QHash<QString, HXJModelPropertyInfo> &table)
{
    QMutexLocker locker(&registryLock);
    registry().insert(QString::fromUtf8(className), table);
}

bool HXJModel::isNilOrNull(const QVariant &value)
{
    return isNullValue(normalized(value));
}

// Null, lists and dictionaries all give the empty text, so the result cannot tell them from a text
// that was empty; isNilOrNull() can tell a null.
QString HXJModel::toStringWithJsonValue(const QVariant &raw)
{
    const QVariant value = normalized(raw);
    if (isText(value)) {
        // A null QString is still a text; callers get the empty one, never a null.
        const QString text = value.toString();
        return text.isNull() ? QString(QLatin1String("")) : text;
    }
    if (isNumber(value))
        return numberText(value);
    return QString(QLatin1String(""));
}

qint64 HXJModel::toIntegerWithJsonValue(const QVariant &value)
{
    return toInt64WithJsonValue(value);
}

bool HXJModel::toBoolWithJsonValue(const QVariant &raw)
{
    const QVariant value = normalized(raw);
    if (isText(value))
        return textToBool(value.toString());
    if (isNumber(value))
        return isFloating(value) ? value.toDouble() != 0.0 : numberToInteger(value) != 0;
    return false;
}

qint16 HXJModel::toInt16WithJsonValue(const QVariant &value)
{
    // The low 16 bits of the 32-bit value: "70000" gives 4464.
    return static_cast<qint16>(static_cast<quint32>(toInt32WithJsonValue(value)) & 0xFFFFu);
}

qint32 HXJModel::toInt32WithJsonValue(const QVariant &raw)
{
    const QVariant value = normalized(raw);
    if (isText(value)) {
        // Text beyond the range sticks to its ends: "4294967297" gives 2147483647. The number
        // 4294967297 below keeps its low 32 bits instead and gives 1.
        return static_cast<qint32>(textToInteger(value.toString(), std::numeric_limits<qint32>::min(),
                                                 std::numeric_limits<qint32>::max()));
    }
    if (isNumber(value))
        return static_cast<qint32>(static_cast<quint32>(static_cast<quint64>(numberToInteger(value))));
    return 0;
}

qint64 HXJModel::toInt64WithJsonValue(const QVariant &raw)
{
    const QVariant value = normalized(raw);
    if (isText(value)) {
        // Reading stops at the first character that is not a digit, so the text "1e3" gives 1
        // while the number 1e3 gives 1000.
        return textToInteger(value.toString(), std::numeric_limits<qint64>::min(),
                             std::numeric_limits<qint64>::max());
    }
    if (isNumber(value))
        return numberToInteger(value);
    return 0;
}

float HXJModel::toFloatWithJsonValue(const QVariant &raw)
{
    const QVariant value = normalized(raw);
    if (isText(value))
        return textToFloat(value.toString());
    if (isNumber(value))
        return isFloating(value) ? value.toFloat() : static_cast<float>(numberToInteger(value));
    return 0.0f;
}

double HXJModel::toDoubleWithJsonValue(const QVariant &raw)
{
    const QVariant value = normalized(raw);
    if (isText(value))
        return textToDouble(value.toString());
    if (isNumber(value))
        return isFloating(value) ? value.toDouble() : static_cast<double>(numberToInteger(value));
    return 0.0;
}

// An empty list is still a list; nothing is returned only for values of another kind, so callers
// should test the optional and not the size. Text is not parsed as JSON.
std::optional<QVariantList> HXJModel::toArrayWithJsonValue(const QVariant &raw)
{
    const QVariant value = normalized(raw);
    switch (value.metaType().id()) {
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return value.toList();
    default:
        return std::nullopt;
    }
}

std::optional<QVariantMap> HXJModel::toDictionaryWithJsonValue(const QVariant &raw)
{
    const QVariant value = normalized(raw);
    switch (value.metaType().id()) {
    case QMetaType::QVariantMap:
        return value.toMap();
    // Hashes are rebuilt as maps, which gives callers one container type and a sorted key order.
    case QMetaType::QVariantHash: {
        QVariantMap map;
        const QVariantHash hash = value.toHash();
        for (auto it = hash.cbegin(); it != hash.cend(); ++it)
            map.insert(it.key(), it.value());
        return map;
    }
    default:
        return std::nullopt;
    }
}

// Nulls become empty texts at every depth, so {"a": [null, 1]} turns into {"a": ["", 1]}. Numbers,
// texts and other single values are kept with their types.
QVariant HXJModel::deepMutableCopyWithJson(const QVariant &raw)
{
    const QVariant value = normalized(raw);
    if (isNullValue(value))
        return QString(QLatin1String(""));
    if (auto list = toArrayWithJsonValue(value)) {
        QVariantList copy;
        copy.reserve(list->size());
        for (const QVariant &element : std::as_const(*list))
            copy.append(deepMutableCopyWithJson(element));
        return copy;
    }
    if (auto map = toDictionaryWithJsonValue(value)) {
        QVariantMap copy;
        for (auto it = map->cbegin(); it != map->cend(); ++it)
            copy.insert(it.key(), deepMutableCopyWithJson(it.value()));
        return copy;
    }
    return value;
}

// Lists print in round brackets and dictionaries in braces, one entry per line. Nested text is
// indented again at each level: in [1, [2]] the 2 stands eight spaces in and its closing bracket
// four.
QString HXJModel::describeJsonValue(const QVariant &raw)
{
    const QVariant value = normalized(raw);
    if (!value.isValid())
        return QStringLiteral("(null)");
    if (value.metaType().id() == QMetaType::Nullptr)
        return QStringLiteral("<null>");
    if (isText(value))
        return value.toString();
    if (isNumber(value))
        return numberText(value);
    if (auto list = toArrayWithJsonValue(value)) {
        QStringList parts;
        for (const QVariant &element : std::as_const(*list))
            parts << indented(describeJsonValue(element));
        return parts.isEmpty() ? QStringLiteral("(\n)")
                               : QStringLiteral("(\n    ") + parts.join(QStringLiteral(",\n    ")) + QStringLiteral("\n)");
    }
    if (auto map = toDictionaryWithJsonValue(value)) {
        QString out = QStringLiteral("{\n");
        for (auto it = map->cbegin(); it != map->cend(); ++it)
            out += QStringLiteral("    %1 = %2;\n").arg(it.key(), indented(describeJsonValue(it.value())));
        return out + QLatin1Char('}');
    }
    // Reached by types that are not JSON, such as dates. What cannot become text is shown by its
    // type name in angle brackets.
    if (value.canConvert<QString>())
        return value.toString();
    return QStringLiteral("<%1>").arg(QString::fromLatin1(value.metaType().name()));
}
