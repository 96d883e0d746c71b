#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

// One calendar day with no time of day. The grids and tiles name their days with it and the
// calendar logic stores it in its cache files (as a dictionary with "year", "month", "day").
// Values are not checked: a fresh one holds 0, 0, 0. Two values name the same day when
// compare() answers 0.
class QNCalendarDate {
public:
    QNCalendarDate() = default;

    static QNCalendarDate dateWithYearMonthDay(qint64 year, qint64 month, qint64 day);
    static QNCalendarDate dateFromNSDate(const QDateTime &date);
    static QNCalendarDate dateFromQDate(const QDate &date);
    static QNCalendarDate dateFromNSDictionary(const QVariantMap &dictionary);
    // Reads each key as an integer number or a decimal text; anything else gives 0.
    static QNCalendarDate initWithDictionary(const QVariantMap &dictionary);

    QVariantMap dictionary() const;
    // The first moment of the day in local time: 00:00:00, or where the clock skips midnight
    // the moment it goes on from.
    QDateTime nsDate() const;
    // The day as a QDate; invalid when the fields name no day.
    QDate toQDate() const;
    // 0 same day, -1 this one lies earlier, 1 later or `other` is missing.
    int compare(const std::optional<QNCalendarDate> &other) const;
    QString description() const;

    qint64 year() const { return m_year; }
    qint64 month() const { return m_month; }
    qint64 day() const { return m_day; }
    void setYear(qint64 v) { m_year = v; }
    void setMonth(qint64 v) { m_month = v; }
    void setDay(qint64 v) { m_day = v; }

private:
    qint64 m_year = 0;
    qint64 m_month = 0;
    qint64 m_day = 0;
};
