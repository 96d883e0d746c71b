#pragma once

// Days of a cookbook week are numbered 0 (Monday) to 6 (Sunday); the weekday strip's tab of
// day i carries the tag 100 + i.

#include <QDate>
#include <QStringList>

namespace CookbookWeekday {

inline constexpr int kDayCount = 7;
inline constexpr int kFirstTabTag = 100;

// The day index of a date: the calendar weekday (1 Sunday ... 7 Saturday) plus 5, mod 7.
inline int dayIndex(const QDate &date)
{
    const int calendarWeekday = date.dayOfWeek() % 7 + 1;
    return (calendarWeekday + 5) % 7;
}

// Today's day index by the application's clock.
int todayIndex();

// "周一" ... "周日".
QStringList names();

} // namespace CookbookWeekday
