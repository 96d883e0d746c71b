// The model's JSON converters and record filling: every converter is total and answers the
// same twice; a container comes back as itself; two records filled from the same reply
// describe themselves alike; records read straight from the bytes are the ones the parsed
// object fills, and bytes that are no JSON object fill nothing; the requests' road from
// bytes to values gives exactly what Qt's parser and toVariant() give.

#include "fuzz/FuzzTarget.h"

#include "core/foundation/HXJModel.h"
#include "core/foundation/HXJModelJsonReader.h"
#include "core_foundation/JsonSupport.h"
#include "core_foundation/TestRecords.h"

#include <QJsonDocument>

#include <cmath>
#include <cstring>

namespace {

bool jsonFuzzSameBits(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

// Every converter, twice, on one value.
void jsonFuzzConvert(const QVariant &value)
{
    BW_FUZZ_CHECK(HXJModel::toStringWithJsonValue(value) == HXJModel::toStringWithJsonValue(value));
    BW_FUZZ_CHECK(HXJModel::toIntegerWithJsonValue(value) == HXJModel::toIntegerWithJsonValue(value));
    BW_FUZZ_CHECK(HXJModel::toBoolWithJsonValue(value) == HXJModel::toBoolWithJsonValue(value));
    BW_FUZZ_CHECK(HXJModel::toInt16WithJsonValue(value) == HXJModel::toInt16WithJsonValue(value));
    BW_FUZZ_CHECK(HXJModel::toInt32WithJsonValue(value) == HXJModel::toInt32WithJsonValue(value));
    BW_FUZZ_CHECK(HXJModel::toInt64WithJsonValue(value) == HXJModel::toInt64WithJsonValue(value));
    BW_FUZZ_CHECK(jsonFuzzSameBits(HXJModel::toFloatWithJsonValue(value), HXJModel::toFloatWithJsonValue(value)));
    BW_FUZZ_CHECK(jsonFuzzSameBits(HXJModel::toDoubleWithJsonValue(value), HXJModel::toDoubleWithJsonValue(value)));
    BW_FUZZ_CHECK(HXJModel::describeJsonValue(value) == HXJModel::describeJsonValue(value));
    const int type = value.metaType().id();
    const std::optional<QVariantList> list = HXJModel::toArrayWithJsonValue(value);
    const std::optional<QVariantMap> map = HXJModel::toDictionaryWithJsonValue(value);
    BW_FUZZ_CHECK(list.has_value() == (type == QMetaType::QVariantList));
    BW_FUZZ_CHECK(map.has_value() == (type == QMetaType::QVariantMap));
    if (list) {
        BW_FUZZ_CHECK(*list == value.toList());
        for (const QVariant &element : *list)
            jsonFuzzConvert(element);
    }
    if (map) {
        BW_FUZZ_CHECK(*map == value.toMap());
        for (const QVariant &element : *map)
            jsonFuzzConvert(element);
    }
    HXJModel::deepMutableCopyWithJson(value);
}

} // namespace

BW_FUZZ_TARGET(json_model)
{
    fuzzsupport::ensureApplication();
    const QByteArray bytes = fuzzsupport::bytes(data, size);
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    BW_FUZZ_CHECK(sameJsonVariant(HXJModelJsonReader::documentVariant(bytes),
                                  error.error == QJsonParseError::NoError && !document.isNull() ? document.toVariant() : QVariant()));
    KitChild fromBytes, fromObject;
    BW_FUZZ_CHECK(fromBytes.fillWithJsonBytes(bytes) == document.isObject());
    fromObject.fillWithJsonObject(document.object());
    BW_FUZZ_CHECK(fromBytes.description() == fromObject.description());
    KitAliased aliasedFromBytes, aliasedFromObject;
    aliasedFromBytes.fillWithJsonBytes(bytes);
    aliasedFromObject.fillWithJsonObject(document.object());
    BW_FUZZ_CHECK(aliasedFromBytes.description() == aliasedFromObject.description());
    if (document.isNull())
        return 0;
    const QVariant value = document.toVariant();
    jsonFuzzConvert(value);
    // The model tests' record with a field of every kind, nested records included.
    const auto first = HXJModel::initWithJsonDict<KitChild>(value);
    const auto second = HXJModel::initWithJsonDict<KitChild>(value);
    BW_FUZZ_CHECK(first->description() == second->description());
    // Filling again with the same reply changes nothing.
    first->fillWithJsonDict(value);
    BW_FUZZ_CHECK(first->description() == second->description());
    return 0;
}
