/*
 * Turns the JSON of one day into a record of its notices and date label. Two reply formats differ
 * only in the capitalisation of their keys, so both initialisers go through fromKeys.
 */
#include "notices/QXEveryDayRecord.h"

#include "core/foundation/HXJModel.h"

QXEveryDayRecord QXEveryDayRecord::fromKeys(const QVariant &json, const QString &detailsKey, const QString &dateKey)
{
    QXEveryDayRecord day;
    const QVariantMap map = HXJModel::toDictionaryWithJsonValue(json).value_or(QVariantMap());
    // A missing list gives a day without notices. An element that yields no dictionary still adds
    // a notice, built from an empty map.
    for (const QVariant &notice : HXJModel::toArrayWithJsonValue(map.value(detailsKey)).value_or(QVariantList()))
        day.InfoDetails.append(QXNewsInfo::initWithJson(HXJModel::toDictionaryWithJsonValue(notice).value_or(QVariantMap())));
    day.DateOfFormat = HXJModel::toStringWithJsonValue(map.value(dateKey));
    return day;
}

QXEveryDayRecord QXEveryDayRecord::initWithJsonV1(const QVariant &json)
{
    return fromKeys(json, QStringLiteral("infoDetails"), QStringLiteral("dateOfFormat"));
}

QXEveryDayRecord QXEveryDayRecord::initWithJson(const QVariant &json)
{
    return fromKeys(json, QStringLiteral("InfoDetails"), QStringLiteral("DateOfFormat"));
}

QXEveryDayRecord QXEveryDayRecord::initWithJsonInfoDetailsArray()
{
    QXEveryDayRecord day;
    day.DateOfFormat = QStringLiteral("刚刚");
    return day;
}
