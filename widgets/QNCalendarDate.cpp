#include "widgets/QNCalendarDate.h"

#include <QTime>

namespace {

qint64 integerValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return value.toLongLong();
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        // A decimal text counts by its leading integer part, as a number reader would take it.
        bool ok = false;
        const QString text = value.toString().trimmed();
        const qint64 whole = text.toLongLong(&ok);
        if (ok)
            return whole;
        const double d = text.toDouble(&ok);
        return ok ? static_cast<qint64>(d) : 0;
    }
    default:
        return 0;
    }
}

} // namespace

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
    return dateWithYearMonthDay(integerValue(dictionary.value(QStringLiteral("year"))),
                                integerValue(dictionary.value(QStringLiteral("month"))),
                                integerValue(dictionary.value(QStringLiteral("day"))));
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
    return QDateTime(toQDate(), QTime(0, 0, 0), Qt::LocalTime);
}

int QNCalendarDate::compare(const std::optional<QNCalendarDate> &other) const
{
    if (!other)
        return 1;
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
