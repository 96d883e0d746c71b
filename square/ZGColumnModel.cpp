/*
 * Turns a loosely typed value into a column record; a value that yields no dictionary counts as an
 * empty map, so each field still goes through the text converter instead of failing.
 */
#include "square/ZGColumnModel.h"

#include "core/foundation/HXJModel.h"

#include <QVariantMap>

ZGColumnModel ZGColumnModel::initWithJson(const QVariant &dict)
{
    const QVariantMap map = HXJModel::toDictionaryWithJsonValue(dict).value_or(QVariantMap());
    ZGColumnModel column;
    column.name = HXJModel::toStringWithJsonValue(map.value(QStringLiteral("name")));
    column.gradeId = HXJModel::toStringWithJsonValue(map.value(QStringLiteral("gradeId")));
    column.type = HXJModel::toStringWithJsonValue(map.value(QStringLiteral("type")));
    column.ResourceSpeciesId = HXJModel::toStringWithJsonValue(map.value(QStringLiteral("ResourcesId")));
    return column;
}
