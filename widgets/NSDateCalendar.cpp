/*
 * Works out days, weeks and months by splitting a QDateTime into its day and its time, doing the
 * arithmetic on the plain QDate and joining the result with a time of day again. The joining goes
 * through localDateTime, so clock times that do not exist are dealt with in one place. Week
 * results rest on weekdayOf and sundayOfWeek, and several of the functions that step between week
 * rows start from firstDayOfTheWeekInTheMonth, which cuts a week off at the first of the month.
 */
#include "widgets/NSDateCalendar.h"

#include "platform/foundation/WallTime.h"

#include <QTime>

namespace {

// A date with another day but the receiver's time of day.
QDateTime withDay(const QDateTime &date, const QDate &day)
{
    return NSDateCalendar::localDateTime(day, date.time());
}

// Not QDateTime::addDays, which moves a time the clock skips on by the gap's length.
QDateTime movedByDays(const QDateTime &date, qint64 days)
{
    return withDay(date, date.date().addDays(days));
}

QDate nsFirstOfMonth(const QDate &d) { return QDate(d.year(), d.month(), 1); }

// Rounds up for values from 0 on: 28 gives 4, 29 gives 5.
int ceilDiv7(int value) { return (value + 6) / 7; }

} // namespace

QDateTime NSDateCalendar::localDateTime(const QDate &date, const QTime &time)
{
    return platform::WallTime::local(date, time);
}

int NSDateCalendar::weekdayOf(const QDate &date)
{
    // Qt counts Monday 1 to Sunday 7. The remainder turns Sunday into 0, so Sunday gives 1 and
    // Saturday 6 + 1 = 7.
    return date.dayOfWeek() % 7 + 1;
}

QDate NSDateCalendar::sundayOfWeek(const QDate &date)
{
    return date.addDays(1 - weekdayOf(date));
}

int NSDateCalendar::weekOfYearOrdinal(const QDate &date)
{
    // The weekday of 1 January tells how far into its week the year starts. 2021 began on a Friday
    // (6), so 2 January gives (1 + 5) / 7 + 1 = 1 and Sunday 3 January gives (2 + 5) / 7 + 1 = 2.
    const int jan1Weekday = weekdayOf(QDate(date.year(), 1, 1));
    return (date.dayOfYear() - 1 + jan1Weekday - 1) / 7 + 1;
}

int NSDateCalendar::weeksInMonth(int year, int month)
{
    const QDate first(year, month, 1);
    // The empty places before day 1 take up room too: May 2021 starts on a Saturday, so 7 + 31 - 1
    // = 37 places need 6 rows.
    return ceilDiv7(weekdayOf(first) + first.daysInMonth() - 1);
}

NSDateCalendar::Components NSDateCalendar::componentsOfDay(const QDateTime &date)
{
    Components c;
    const QDate d = date.date();
    const QTime t = date.time();
    c.year = d.year();
    c.month = d.month();
    c.day = d.day();
    c.hour = t.hour();
    c.minute = t.minute();
    c.second = t.second();
    // Taken from week(), so 29 December 2020 has year 2020 together with week 1.
    c.week = week(date);
    c.weekday = weekdayOf(d);
    c.weekdayOrdinal = (d.day() - 1) / 7 + 1;
    return c;
}

int NSDateCalendar::year(const QDateTime &date) { return date.date().year(); }
int NSDateCalendar::month(const QDateTime &date) { return date.date().month(); }
int NSDateCalendar::day(const QDateTime &date) { return date.date().day(); }
int NSDateCalendar::hour(const QDateTime &date) { return date.time().hour(); }
int NSDateCalendar::minute(const QDateTime &date) { return date.time().minute(); }
int NSDateCalendar::second(const QDateTime &date) { return date.time().second(); }
int NSDateCalendar::weekday(const QDateTime &date) { return weekdayOf(date.date()); }
int NSDateCalendar::weekdayOrdinal(const QDateTime &date) { return (date.date().day() - 1) / 7 + 1; }

int NSDateCalendar::week(const QDateTime &date)
{
    const QDate d = date.date();
    // A week holding the next 1 January is that year's first week.
    if (sundayOfWeek(d).addDays(6).year() > d.year())
        return 1;
    return weekOfYearOrdinal(d);
}

bool NSDateCalendar::sameDayWithDate(const QDateTime &a, const QDateTime &b)
{
    return a.date() == b.date();
}

bool NSDateCalendar::sameWeekWithDate(const QDateTime &a, const QDateTime &b)
{
    // The month test splits a straddling week into its two rows and keeps equal week numbers of
    // different years apart.
    return sameMonthWithDate(a, b) && weekOfDayInYear(a) == weekOfDayInYear(b);
}

bool NSDateCalendar::sameMonthWithDate(const QDateTime &a, const QDateTime &b)
{
    const QDate x = a.date(), y = b.date();
    return x.year() == y.year() && x.month() == y.month();
}

QDateTime NSDateCalendar::beginingOfDay(const QDateTime &date)
{
    return localDateTime(date.date(), QTime(0, 0, 0));
}

QDateTime NSDateCalendar::endOfDay(const QDateTime &date)
{
    return localDateTime(date.date(), QTime(23, 59, 59));
}

// Steps by calendar day, not by 24 hours, so 09:00 stays 09:00 across a clock change.
QDateTime NSDateCalendar::previousDay(const QDateTime &date) { return movedByDays(date, -1); }
QDateTime NSDateCalendar::followingDay(const QDateTime &date) { return movedByDays(date, 1); }

int NSDateCalendar::numberOfDaysInMonth(const QDateTime &date) { return date.date().daysInMonth(); }

QDateTime NSDateCalendar::firstDayOfTheMonth(const QDateTime &date)
{
    return withDay(date, nsFirstOfMonth(date.date()));
}

QDateTime NSDateCalendar::lastDayOfTheMonth(const QDateTime &date)
{
    const QDate d = date.date();
    return withDay(date, QDate(d.year(), d.month(), d.daysInMonth()));
}

QDateTime NSDateCalendar::firstDayOfThePreviousMonth(const QDateTime &date)
{
    return withDay(date, nsFirstOfMonth(date.date()).addMonths(-1));
}

QDateTime NSDateCalendar::firstDayOfTheFollowingMonth(const QDateTime &date)
{
    return withDay(date, nsFirstOfMonth(date.date()).addMonths(1));
}

QDateTime NSDateCalendar::associateDayOfThePreviousMonth(const QDateTime &date)
{
    // addMonths falls back to the last day of a shorter month: 31 March gives 28 or 29 February.
    return withDay(date, date.date().addMonths(-1));
}

QDateTime NSDateCalendar::associateDayOfTheFollowingMonth(const QDateTime &date)
{
    return withDay(date, date.date().addMonths(1));
}

int NSDateCalendar::numberOfWeeksInMonth(const QDateTime &date)
{
    return weeksInMonth(date.date().year(), date.date().month());
}

int NSDateCalendar::weekOfDayInMonth(const QDateTime &date)
{
    const QDate d = date.date();
    return ceilDiv7(weekdayOf(nsFirstOfMonth(d)) + d.day() - 1);
}

QDateTime NSDateCalendar::firstDayOfTheWeek(const QDateTime &date)
{
    if (!date.isValid())
        return {};
    return localDateTime(sundayOfWeek(date.date()), QTime(0, 0, 0));
}

QDateTime NSDateCalendar::firstDayOfTheWeekInTheMonth(const QDateTime &date)
{
    const QDateTime start = firstDayOfTheWeek(date);
    if (!start.isValid())
        return {};
    // When the week's Sunday lies in the previous month, the row starts on the 1st. That result
    // keeps the time of day of `date`, while the Sunday comes as the start of its day.
    return sameMonthWithDate(start, date) ? start : firstDayOfTheMonth(date);
}

int NSDateCalendar::numberOfDaysInTheWeekInMonth(const QDateTime &date)
{
    const QDateTime s = firstDayOfTheWeek(date);
    const QDateTime m = firstDayOfTheWeekInTheMonth(date);
    // The row begins on a Sunday of this month, so only the month's end can shorten it: 30 May
    // 2021 gives 31 + 1 - 30 = 2.
    if (sameMonthWithDate(s, m)) {
        const int k = numberOfDaysInMonth(date) + 1 - day(s);
        return k <= 6 ? k : 7;
    }
    // Here m is the 1st and the row runs from it to Saturday: 1 May 2021, a Saturday, gives 8 - 7
    // = 1.
    return 8 - weekday(m);
}

int NSDateCalendar::weekOfDayInYear(const QDateTime &date)
{
    return weekOfYearOrdinal(date.date());
}

QDateTime NSDateCalendar::associateDayOfThePreviousWeek(const QDateTime &date)
{
    const int d = day(date);
    if (d >= 8)
        return movedByDays(date, -7);
    // The week's Sunday falls on day 2 or later, so a shorter row precedes it in this month.
    // Tuesday 4 May 2021 (4 > 3) goes to 1 May, as seven days back would leave the month.
    if (d > weekday(date))
        return firstDayOfTheMonth(date);
    // The day is in the month's first row, which starts on the 1st, so one day back is the last
    // day of the previous month.
    return movedByDays(firstDayOfTheWeekInTheMonth(date), -1);
}

QDateTime NSDateCalendar::associateDayOfTheFollowingWeek(const QDateTime &date)
{
    const int d = day(date);
    const int n = numberOfDaysInMonth(date);
    if (d + 7 <= n)
        return movedByDays(date, 7);
    // d - weekday + 8 is the date of the next Sunday. For Friday 28 May 2021 it is 30, still in
    // the month, so the result is the 31st; for Monday 31 May it is 37, so the result is 1 June.
    if (d - weekday(date) + 8 <= n)
        return movedByDays(date, n - d);
    return firstDayOfTheFollowingMonth(date);
}

QDateTime NSDateCalendar::firstDayOfThePreviousWeekInTheMonth(const QDateTime &date)
{
    const QDateTime p = firstDayOfTheWeekInTheMonth(date);
    // A row that starts on another weekday than Sunday, or on the 1st, is the month's first and
    // has no predecessor.
    if (!p.isValid() || weekday(p) != 1 || day(p) == 1)
        return {};
    // Built from the day rather than moved from p: where the clock skips p's midnight, p
    // begins at a later time of day than the row a week earlier.
    if (day(p) >= 8)
        return localDateTime(p.date().addDays(-7), QTime(0, 0, 0));
    // p is a Sunday from the 2nd to the 7th, so the row before it is the partial one that starts
    // on the 1st.
    return firstDayOfTheMonth(date);
}

QDateTime NSDateCalendar::firstDayOfTheFollowingWeekInTheMonth(const QDateTime &date)
{
    const QDateTime p = firstDayOfTheWeekInTheMonth(date);
    // The row reaches the month's last day, so no further row follows.
    if (!p.isValid() || day(p) + 6 >= numberOfDaysInMonth(date))
        return {};
    // Counted from the week's real Sunday, because p may be the 1st in midweek: for Saturday 1 May
    // 2021, 25 April + 7 is 2 May, whereas p + 7 would be 8 May.
    return localDateTime(sundayOfWeek(date.date()).addDays(7), QTime(0, 0, 0));
}

QDateTime NSDateCalendar::firstDayOfTheLastWeekInPreviousMonth(const QDateTime &date)
{
    const QDate lastOfPrevious = nsFirstOfMonth(date.date()).addDays(-1);
    return firstDayOfTheWeekInTheMonth(localDateTime(lastOfPrevious, QTime(0, 0, 0)));
}

QDateTime NSDateCalendar::firstDayOfTheFirstWeekInFollowingMonth(const QDateTime &date)
{
    return firstDayOfTheWeekInTheMonth(firstDayOfTheFollowingMonth(date));
}
