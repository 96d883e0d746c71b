/*
 * Pins NSDateCalendar's calendar arithmetic and QNCalendarDate's conversions to fixed dates in
 * local time. Most of the NSDateCalendar checks are tables: an entry holds an input or a finished
 * result beside what is expected, and one loop compares them. Dates come from at(), and the
 * arithmetic tables compare them as text through iso(), so that an invalid date can stand in a
 * table and a failure prints both sides readably. Weeks start on Sunday, and a week that crosses a
 * month's end counts as two rows, one in each month; many expectations follow from that cut.
 */
#include "widgets/NSDateCalendar.h"
#include "widgets/QNCalendarDate.h"

#include <QDate>
#include <QTime>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

using C = NSDateCalendar;

// The default time is not midnight, so a result that keeps the time of day can be told from one
// set back to 00:00:00.
QDateTime at(int y, int m, int d, int h = 10, int min = 20, int s = 30)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s), Qt::LocalTime);
}

// ISO text stops at whole seconds, so milliseconds take no part in a comparison. Two invalid dates
// both give "nil" and count as equal.
QString iso(const QDateTime &date) { return date.isValid() ? date.toString(Qt::ISODate) : QStringLiteral("nil"); }

} // namespace

TEST(NSDateCalendar, WeeksOfAMonth)
{
    // The weeks of a month are the Sunday-first rows it touches: the blank days before the 1st
    // plus the month's length, divided by 7 and rounded up. August 2015 starts on a Saturday, so 6
    // + 31 = 37 needs six rows; February 2015 starts on a Sunday, so its 28 days fill exactly
    // four.
    struct Case {
        int year, month, weeks;
    } cases[] = {{2015, 2, 4}, {2015, 3, 5}, {2015, 8, 6}, {2026, 2, 4}, {2016, 1, 6}, {2015, 11, 5}};
    for (const Case &c : cases)
        EXPECT_EQ(C::numberOfWeeksInMonth(at(c.year, c.month, 15)), c.weeks) << c.year << "-" << c.month;

    // Rows of August 2015 (1 August a Saturday): day -> row, days of that row in the month.
    struct Row {
        // Cut rows count only their days inside August: row 1 is the 1st alone, row 6 the 30th and
        // 31st. The step from the 8th to the 9th is Saturday to Sunday, where a new row begins.
        int day, row, daysInRow;
    } rows[] = {{1, 1, 1}, {2, 2, 7}, {8, 2, 7}, {9, 3, 7}, {29, 5, 7}, {30, 6, 2}, {31, 6, 2}};
    for (const Row &r : rows) {
        EXPECT_EQ(C::weekOfDayInMonth(at(2015, 8, r.day)), r.row) << r.day;
        EXPECT_EQ(C::numberOfDaysInTheWeekInMonth(at(2015, 8, r.day)), r.daysInRow) << r.day;
    }
    // February 2015 runs from a Sunday to a Saturday, so no row is cut and each day reports a full
    // seven.
    for (int day = 1; day <= 28; ++day)
        EXPECT_EQ(C::numberOfDaysInTheWeekInMonth(at(2015, 2, day)), 7) << day;
}

TEST(NSDateCalendar, ComponentsUseSundayWeeks)
{
    const auto c = C::componentsOfDay(at(2015, 3, 17));
    EXPECT_EQ(c.year, 2015);
    EXPECT_EQ(c.month, 3);
    EXPECT_EQ(c.day, 17);
    EXPECT_EQ(c.hour, 10);
    EXPECT_EQ(c.minute, 20);
    EXPECT_EQ(c.second, 30);
    // Weekdays count from Sunday as 1, so a Tuesday is 3. The ordinal is 3 for another reason: the
    // 17th is the month's third Tuesday, after the 3rd and the 10th.
    EXPECT_EQ(c.weekday, 3);
    EXPECT_EQ(c.weekdayOrdinal, 3);

    // Sunday-first weeks, 1 January always in week 1; the ISO numbers differ on these days.
    struct Week {
        QDate day;
        // The two numbers part only at the year's end. The week of 31 December 2015 also holds 1
        // January 2016, so `week` already answers 1, while `weekInYear` goes on counting within
        // 2015 and answers 53.
        int week, weekInYear;
    } weeks[] = {
        {QDate(2015, 1, 1), 1, 1},    {QDate(2015, 1, 4), 2, 2},    {QDate(2015, 3, 29), 14, 14},
        {QDate(2015, 3, 31), 14, 14}, {QDate(2015, 4, 2), 14, 14},  {QDate(2016, 1, 3), 2, 2},
        {QDate(2015, 12, 31), 1, 53}, {QDate(2015, 12, 26), 52, 52}, {QDate(2017, 1, 1), 1, 1},
    };
    for (const Week &w : weeks) {
        const QDateTime date(w.day, QTime(12, 0), Qt::LocalTime);
        EXPECT_EQ(C::week(date), w.week) << w.day.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(C::weekOfDayInYear(date), w.weekInYear) << w.day.toString(Qt::ISODate).toStdString();
    }
}

TEST(NSDateCalendar, SameDayWeekAndMonth)
{
    // Only the calendar date counts, not the time between: almost 24 hours apart is still one day.
    EXPECT_TRUE(C::sameDayWithDate(at(2015, 3, 9, 0, 0, 0), at(2015, 3, 9, 23, 59, 59)));
    EXPECT_FALSE(C::sameDayWithDate(at(2015, 3, 9), at(2014, 3, 9)));
    EXPECT_TRUE(C::sameWeekWithDate(at(2015, 3, 29), at(2015, 3, 31)));
    // One calendar week, but two rows: the months differ.
    EXPECT_FALSE(C::sameWeekWithDate(at(2015, 3, 31), at(2015, 4, 1)));
    // Neighbouring days, but a Saturday and a Sunday, so a new week starts between them.
    EXPECT_FALSE(C::sameWeekWithDate(at(2015, 3, 28), at(2015, 3, 29)));
    EXPECT_TRUE(C::sameMonthWithDate(at(2015, 3, 1), at(2015, 3, 31)));
    EXPECT_FALSE(C::sameMonthWithDate(at(2015, 3, 1), at(2016, 3, 1)));
}

TEST(NSDateCalendar, DayAndMonthArithmeticKeepsTheTimeOfDay)
{
    const QDateTime receiver = at(2015, 3, 17);
    struct Case {
        const char *name;
        // A step of one month keeps the day number where the other month has it and otherwise
        // stops at that month's last day: 31 March 2015 goes back to 28 February, 31 January 2016
        // on to 29 February. Apart from beginingOfDay and endOfDay, the results here keep
        // 10:20:30.
        QDateTime result, expected;
    } cases[] = {
        {"beginingOfDay", C::beginingOfDay(receiver), at(2015, 3, 17, 0, 0, 0)},
        {"endOfDay", C::endOfDay(receiver), at(2015, 3, 17, 23, 59, 59)},
        {"previousDay", C::previousDay(at(2015, 3, 1)), at(2015, 2, 28)},
        {"followingDay", C::followingDay(at(2015, 12, 31)), at(2016, 1, 1)},
        {"firstDayOfTheMonth", C::firstDayOfTheMonth(receiver), at(2015, 3, 1)},
        {"lastDayOfTheMonth", C::lastDayOfTheMonth(at(2016, 2, 3)), at(2016, 2, 29)},
        {"firstDayOfThePreviousMonth", C::firstDayOfThePreviousMonth(at(2015, 1, 31)), at(2014, 12, 1)},
        {"firstDayOfTheFollowingMonth", C::firstDayOfTheFollowingMonth(at(2015, 12, 31)), at(2016, 1, 1)},
        {"associate previous month of 31 March", C::associateDayOfThePreviousMonth(at(2015, 3, 31)), at(2015, 2, 28)},
        {"associate following month of 31 January", C::associateDayOfTheFollowingMonth(at(2016, 1, 31)), at(2016, 2, 29)},
        {"associate following month of 31 December", C::associateDayOfTheFollowingMonth(at(2015, 12, 31)), at(2016, 1, 31)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(iso(c.result), iso(c.expected)) << c.name;
    // The receiver is a value: asking it again still gives its own parts.
    EXPECT_EQ(C::hour(receiver), 10);
    EXPECT_EQ(C::day(receiver), 17);
    EXPECT_EQ(C::numberOfDaysInMonth(at(2015, 2, 1)), 28);
    // 2000 divides by 400 and is a leap year; 1900 divides by 100 but not by 400 and is not.
    EXPECT_EQ(C::numberOfDaysInMonth(at(2000, 2, 1)), 29);
    EXPECT_EQ(C::numberOfDaysInMonth(at(1900, 2, 1)), 28);
}

TEST(NSDateCalendar, WeekArithmetic)
{
    // Expected where the month has no row before or after the one asked about.
    const QDateTime nil;
    // The time of day depends on how a row begins. A row start that is a Sunday comes back at
    // 00:00:00, as 29 March 2015 does; a row cut by the month's start begins on the 1st and keeps
    // the receiver's time, as 1 April 2015 does.
    struct Case {
        const char *name;
        // A week's step does not jump over a cut row. 5 May 2015 less seven days would be in
        // April, so it stops at 1 May; 2 May is already in the first row and goes to 30 April.
        // Forwards, 28 November stops at the 30th, and the 30th, in the last row, goes to 1
        // December.
        QDateTime result, expected;
    } cases[] = {
        {"week start of Tue 31 Mar 2015", C::firstDayOfTheWeek(at(2015, 3, 31)), at(2015, 3, 29, 0, 0, 0)},
        {"week start across a year", C::firstDayOfTheWeek(at(2016, 1, 1)), at(2015, 12, 27, 0, 0, 0)},
        {"week in month, week begun in March", C::firstDayOfTheWeekInTheMonth(at(2015, 4, 2)), at(2015, 4, 1)},
        {"week in month, Sunday inside", C::firstDayOfTheWeekInTheMonth(at(2015, 3, 31)), at(2015, 3, 29, 0, 0, 0)},
        // Previous week: row begins on day 1 (Sunday 1 March), on day 1 mid-week, and later.
        {"previous week of Tue 3 Mar 2015", C::associateDayOfThePreviousWeek(at(2015, 3, 3)), at(2015, 2, 28, 0, 0, 0)},
        {"previous week of Thu 5 Mar 2015", C::associateDayOfThePreviousWeek(at(2015, 3, 5)), at(2015, 2, 28, 0, 0, 0)},
        {"previous week of Tue 5 May 2015", C::associateDayOfThePreviousWeek(at(2015, 5, 5)), at(2015, 5, 1)},
        {"previous week of Sat 2 May 2015", C::associateDayOfThePreviousWeek(at(2015, 5, 2)), at(2015, 4, 30)},
        {"previous week of 20 May 2015", C::associateDayOfThePreviousWeek(at(2015, 5, 20)), at(2015, 5, 13)},
        {"following week of Sat 28 Nov 2015", C::associateDayOfTheFollowingWeek(at(2015, 11, 28)), at(2015, 11, 30)},
        {"following week of Mon 30 Nov 2015", C::associateDayOfTheFollowingWeek(at(2015, 11, 30)), at(2015, 12, 1)},
        {"following week of 10 Nov 2015", C::associateDayOfTheFollowingWeek(at(2015, 11, 10)), at(2015, 11, 17)},
        {"previous row of first row", C::firstDayOfThePreviousWeekInTheMonth(at(2015, 8, 1)), nil},
        {"previous row of row starting day 1", C::firstDayOfThePreviousWeekInTheMonth(at(2015, 3, 3)), nil},
        {"previous row of Sunday 2 Aug", C::firstDayOfThePreviousWeekInTheMonth(at(2015, 8, 4)), at(2015, 8, 1)},
        {"previous row of Sunday 9 Aug", C::firstDayOfThePreviousWeekInTheMonth(at(2015, 8, 12)), at(2015, 8, 2, 0, 0, 0)},
        {"following row of 1 Aug", C::firstDayOfTheFollowingWeekInTheMonth(at(2015, 8, 1)), at(2015, 8, 2, 0, 0, 0)},
        {"following row of last row", C::firstDayOfTheFollowingWeekInTheMonth(at(2015, 8, 30)), nil},
        {"last week in previous month", C::firstDayOfTheLastWeekInPreviousMonth(at(2015, 4, 15)), at(2015, 3, 29, 0, 0, 0)},
        {"first week in following month", C::firstDayOfTheFirstWeekInFollowingMonth(at(2015, 3, 15)), at(2015, 4, 1)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(iso(c.result), iso(c.expected)) << c.name;
}

TEST(QNCalendarDate, CompareDictionaryAndDescription)
{
    const auto march = QNCalendarDate::dateWithYearMonthDay(2015, 3, 1);
    const auto may2014 = QNCalendarDate::dateWithYearMonthDay(2014, 5, 1);
    // The year decides first, then the month, then the day: March 2015 is later than May 2014
    // although its month is smaller. No date at all sorts before a real one.
    EXPECT_EQ(march.compare(may2014), 1);
    EXPECT_EQ(may2014.compare(march), -1);
    EXPECT_EQ(march.compare(std::nullopt), 1);
    EXPECT_EQ(march.compare(QNCalendarDate::dateWithYearMonthDay(2015, 3, 2)), -1);
    EXPECT_EQ(march.compare(QNCalendarDate::dateWithYearMonthDay(2015, 2, 28)), 1);

    const auto day = QNCalendarDate::dateWithYearMonthDay(2015, 3, 9);
    EXPECT_EQ(day.description(), QStringLiteral("year:2015, month:3, day:9"));
    const QVariantMap dict = day.dictionary();
    // QVariantMap keeps its keys sorted, hence day before month before year.
    EXPECT_EQ(dict.keys(), (QStringList{"day", "month", "year"}));
    EXPECT_EQ(dict.value("year").toLongLong(), 2015);
    EXPECT_EQ(dict.value("month").toLongLong(), 3);
    EXPECT_EQ(dict.value("day").toLongLong(), 9);
    EXPECT_EQ(QNCalendarDate::dateFromNSDictionary(dict).compare(day), 0);

    // Numbers or decimal texts; anything missing or unreadable is 0.
    const QVariantMap texts{{"year", "2015"}, {"month", QVariant(3.0)}, {"day", "9"}};
    EXPECT_EQ(QNCalendarDate::initWithDictionary(texts).compare(day), 0);
    // Each part is read by itself: the list given as month and the absent day become 0 without
    // spoiling the year.
    const auto partial = QNCalendarDate::initWithDictionary({{"year", 2015}, {"month", QVariantList{}}});
    EXPECT_EQ(partial.description(), QStringLiteral("year:2015, month:0, day:0"));
    EXPECT_EQ(QNCalendarDate::initWithDictionary({}).description(), QStringLiteral("year:0, month:0, day:0"));
    EXPECT_EQ(QNCalendarDate().description(), QStringLiteral("year:0, month:0, day:0"));
}

TEST(QNCalendarDate, ConvertsToAndFromLocalDates)
{
    // The last second of the day shows that the time is dropped, not rounded up to the 10th. The
    // way back gives local midnight of the same day.
    const auto day = QNCalendarDate::dateFromNSDate(at(2015, 3, 9, 23, 59, 59));
    EXPECT_EQ(day.description(), QStringLiteral("year:2015, month:3, day:9"));
    EXPECT_EQ(iso(day.nsDate()), iso(at(2015, 3, 9, 0, 0, 0)));
    // Year, month and day of 0 name no real date, so the conversion answers an invalid QDateTime.
    EXPECT_FALSE(QNCalendarDate().nsDate().isValid());
}
