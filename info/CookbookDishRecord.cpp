/*
 * Looks up a dish's texts by key in a dictionary left empty when the value cannot be turned into
 * one.
 */
#include "info/CookbookDishRecord.h"

#include "core/foundation/HXJModel.h"

CookbookDishRecord::CookbookDishRecord(const QVariant &record)
    : m_record(HXJModel::toDictionaryWithJsonValue(record).value_or(QVariantMap()))
{
}

QString CookbookDishRecord::text(const char *key) const
{
    return HXJModel::toStringWithJsonValue(m_record.value(QString::fromLatin1(key)));
}
