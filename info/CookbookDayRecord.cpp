/*
 * Wraps one day's value; one that cannot be turned into a dictionary leaves m_record empty, so
 * food() returns no dishes.
 */
#include "info/CookbookDayRecord.h"

#include "core/foundation/HXJModel.h"

CookbookDayRecord::CookbookDayRecord(const QVariant &record)
    : m_record(HXJModel::toDictionaryWithJsonValue(record).value_or(QVariantMap()))
{
}

QVariantList CookbookDayRecord::food() const
{
    return HXJModel::toArrayWithJsonValue(m_record.value(QStringLiteral("food"))).value_or(QVariantList());
}
