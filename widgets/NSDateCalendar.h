#pragma once

#include <QDate>
#include <QDateTime>

// Day, week and month arithmetic for the calendar component, on local-time dates.
//
// Weeks always run Sunday to Saturday and the first week of a year is the one holding
// 1 January, whatever the locale says: the weekday bar, the grids and the cache file names
// all rest on that. Unless stated otherwise a date result keeps the receiver's time of day;
// a "nil" result is a null QDateTime. A time of day the clock skips on the result's day (summer
// time starting, in some zones at midnight) gives the first moment after it that exists, so a
// day's or a week's start is the first moment that day has. Nothing is remembered between
// calls, so every function may run on any thread.
class NSDateCalendar {
public:
    struct Components {
        int year = 0;
        int month = 0;
        int day = 0;
        int hour = 0;
        int minute = 0;
        int second = 0;
        int week = 0;           // week of the year, see week()
        int weekday = 0;        // 1 Sunday .. 7 Saturday
        int weekdayOrdinal = 0; // 1 for days 1-7, 2 for days 8-14, ...
    };

    static Components componentsOfDay(const QDateTime &date);
    static int year(const QDateTime &date);
    static int month(const QDateTime &date);
    static int day(const QDateTime &date);
    static int hour(const QDateTime &date);
    static int minute(const QDateTime &date);
    static int second(const QDateTime &date);
    // Week of the year as a calendar names it: the week holding 1 January is week 1, so the
    // last days of December may already belong to week 1 of the next year.
    static int week(const QDateTime &date);
    static int weekday(const QDateTime &date);
    static int weekdayOrdinal(const QDateTime &date);

    static bool sameDayWithDate(const QDateTime &a, const QDateTime &b);
    // Same week row of the same month (a week that straddles two months is two rows).
    static bool sameWeekWithDate(const QDateTime &a, const QDateTime &b);
    static bool sameMonthWithDate(const QDateTime &a, const QDateTime &b);

    static QDateTime beginingOfDay(const QDateTime &date);
    static QDateTime endOfDay(const QDateTime &date);
    static QDateTime previousDay(const QDateTime &date);
    static QDateTime followingDay(const QDateTime &date);

    static int numberOfDaysInMonth(const QDateTime &date);
    static QDateTime firstDayOfTheMonth(const QDateTime &date);
    static QDateTime lastDayOfTheMonth(const QDateTime &date);
    static QDateTime firstDayOfThePreviousMonth(const QDateTime &date);
    static QDateTime firstDayOfTheFollowingMonth(const QDateTime &date);
    static QDateTime associateDayOfThePreviousMonth(const QDateTime &date);
    static QDateTime associateDayOfTheFollowingMonth(const QDateTime &date);
    static int numberOfWeeksInMonth(const QDateTime &date);
    static int weekOfDayInMonth(const QDateTime &date);

    static QDateTime firstDayOfTheWeek(const QDateTime &date);
    static QDateTime firstDayOfTheWeekInTheMonth(const QDateTime &date);
    static int numberOfDaysInTheWeekInMonth(const QDateTime &date);
    // Ordinal of the week within its own year (December days never wrap to 1 here).
    static int weekOfDayInYear(const QDateTime &date);
    static QDateTime associateDayOfThePreviousWeek(const QDateTime &date);
    static QDateTime associateDayOfTheFollowingWeek(const QDateTime &date);
    static QDateTime firstDayOfThePreviousWeekInTheMonth(const QDateTime &date);
    static QDateTime firstDayOfTheFollowingWeekInTheMonth(const QDateTime &date);
    static QDateTime firstDayOfTheLastWeekInPreviousMonth(const QDateTime &date);
    static QDateTime firstDayOfTheFirstWeekInFollowingMonth(const QDateTime &date);

    // The same rules on plain days, for code that has no time of day to keep.
    static int weekdayOf(const QDate &date);
    static int weekOfYearOrdinal(const QDate &date);
    static int weeksInMonth(int year, int month);
    static QDate sundayOfWeek(const QDate &date);
    // `time` on `date` in local time, or the first moment after it that exists.
    static QDateTime localDateTime(const QDate &date, const QTime &time);
};
