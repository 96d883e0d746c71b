/*
 * Converts one calendar day between date-times, QDate, stored dictionaries and plain year, month
 * and day numbers. The other factories pass through dateWithYearMonthDay, which copies the numbers
 * unchecked, so an impossible day shows up only when toQDate() answers an invalid date.
 * dictionary() writes the same three keys that initWithDictionary() reads, which lets a day
 * survive a trip through a cache file.
 */
#include "widgets/QNCalendarDate.h"

#include "widgets/NSDateCalendar.h"

#include "core/foundation/HXJModel.h"

#include <QTime>

QNCalendarDate QNCalendarDate::dateWithYearMonthDay(qint64 year, qint64 month, qint64 day)
{
    QNCalendarDate d;
    d.m_year = year;
    d.m_month = month;
    d.m_day = day;
    return d;
}

QNCalendarDate QNCalendarDate::dateFromNSDate(const QDateTime &date)
{
    // Takes the day as the date-time's own time zone shows it; nothing is converted to local time
    // first.
    return dateFromQDate(date.date());
}

QNCalendarDate QNCalendarDate::dateFromQDate(const QDate &date)
{
    return dateWithYearMonthDay(date.year(), date.month(), date.day());
}

QNCalendarDate QNCalendarDate::dateFromNSDictionary(const QVariantMap &dictionary)
{
    return initWithDictionary(dictionary);
}

QNCalendarDate QNCalendarDate::initWithDictionary(const QVariantMap &dictionary)
{
    // Numbers or decimal texts, read as every stored record's fields are.
    return dateWithYearMonthDay(HXJModel::toInt64WithJsonValue(dictionary.value(QStringLiteral("year"))),
                                HXJModel::toInt64WithJsonValue(dictionary.value(QStringLiteral("month"))),
                                HXJModel::toInt64WithJsonValue(dictionary.value(QStringLiteral("day"))));
}

QVariantMap QNCalendarDate::dictionary() const
{
    return {{QStringLiteral("year"), m_year},
            {QStringLiteral("month"), m_month},
            {QStringLiteral("day"), m_day}};
}

QDate QNCalendarDate::toQDate() const
{
    return QDate(int(m_year), int(m_month), int(m_day));
}

QDateTime QNCalendarDate::nsDate() const
{
    return NSDateCalendar::localDateTime(toQDate(), QTime(0, 0, 0));
}

int QNCalendarDate::compare(const std::optional<QNCalendarDate> &other) const
{
    if (!other)
        return 1;
    // The most significant field comes first and the first difference decides: 2024-12-31 against
    // 2025-01-01 gives -1 on the year alone, although its month and day are larger.
    for (auto [mine, theirs] : {std::pair{m_year, other->m_year}, std::pair{m_month, other->m_month},
                                std::pair{m_day, other->m_day}}) {
        if (mine != theirs)
            return mine < theirs ? -1 : 1;
    }
    return 0;
}

QString QNCalendarDate::description() const
{
    return QStringLiteral("year:%1, month:%2, day:%3").arg(m_year).arg(m_month).arg(m_day);
}
