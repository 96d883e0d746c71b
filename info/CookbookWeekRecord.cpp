/*
 * Looks up a week's texts by key in a dictionary left empty when the value cannot be turned into
 * one.
 */
#include "info/CookbookWeekRecord.h"

#include "core/foundation/HXJModel.h"

CookbookWeekRecord::CookbookWeekRecord(const QVariant &record)
    : m_record(HXJModel::toDictionaryWithJsonValue(record).value_or(QVariantMap()))
{
}

QString CookbookWeekRecord::text(const char *key) const
{
    return HXJModel::toStringWithJsonValue(m_record.value(QString::fromLatin1(key)));
}
