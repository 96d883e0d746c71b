// Days whose midnight the clock skips (summer time starting at 00:00): the calendar's day and
// week starts on such a day are the first moment it has. Every case runs in Asia/Shanghai too,
// where nothing is skipped and the results are the plain wall times they always were.
#include "widgets/NSDateCalendar.h"
#include "widgets/QNCalendarDate.h"

#include "support/LocalZone.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using C = NSDateCalendar;
using testsupport::LocalZone;

// The control zone: each case is repeated here, where its plain wall time must exist and be the
// exact result.
const QByteArray kUnskippingZone = "Asia/Shanghai";

// Gives the round trip through QNCalendarDate the same signature as the static calendar functions,
// so it fits the case table. The cases pass noon and expect the start of the day, so the time of
// day must be dropped on the way.
QDateTime nsDateOfTheDay(const QDateTime &date) { return QNCalendarDate::dateFromNSDate(date).nsDate(); }

} // namespace

// Checks the premise of the next test against the time zone data in use. If a zone no longer
// skipped midnight on the listed day, the cases built on it would prove nothing about gaps.
TEST(SkippedMidnight, TheZonesReallySkipTheirDaysFirstHour)
{
    for (const LocalZone::SkippedMidnight &s : LocalZone::skippedMidnights2026()) {
        SCOPED_TRACE(s.zone.toStdString());
        const LocalZone zone(s.zone);
        EXPECT_FALSE(QDateTime(s.day, QTime(0, 0), Qt::LocalTime).isValid());
        // The last second of the day before exists, so the gap opens exactly at midnight and not
        // earlier.
        EXPECT_TRUE(QDateTime(s.day.addDays(-1), QTime(23, 59, 59), Qt::LocalTime).isValid());
        const QDateTime resumes = zone.resumesAfterGap(s.day);
        // Stops here on failure, because the checks below read the date and time of this moment.
        ASSERT_TRUE(resumes.isValid());
        EXPECT_EQ(resumes.date(), s.day);
        // The clock resumes on the same date but later than 00:00, so the day has a first moment
        // that isn't midnight.
        EXPECT_GT(resumes.time(), QTime(0, 0));
    }
}

// Runs each function in the case's own zone and again in the control zone. The table gives plain
// wall times, and whether such a time exists is worked out at run time, so one row serves both
// zones.
TEST(SkippedMidnight, DayAndWeekStartsAreTheFirstMomentThatExists)
{
    using Function = QDateTime (*)(const QDateTime &);
    // The pair from and at is the input, day and time the plain wall time expected back. That time
    // may fall inside the gap, in which case the test asks the zone for the moment to expect
    // instead.
    struct Case {
        QByteArray zone;
        const char *name;
        Function function;
        QDate from;
        QTime at;
        QDate day;
        QTime time;
    };
    const QTime noon(12, 0);
    const QTime midnight(0, 0);
    // Weeks start on Sunday, so in Santiago, Havana and Beirut the skipped day also begins a week.
    // Cairo's is a Friday, so its week start goes back to 19 April, whose midnight exists. That
    // case, endOfDay and the row starting 13 September check that ordinary results near a gap stay
    // plain. Times such as 00:15 or 00:45 lie inside the skipped hour, for functions that carry
    // the time of day over.
    const Case cases[] = {
        // Sunday 6 September.
        {"America/Santiago", "nsDate", nsDateOfTheDay, QDate(2026, 9, 6), noon, QDate(2026, 9, 6), midnight},
        {"America/Santiago", "beginingOfDay", C::beginingOfDay, QDate(2026, 9, 6), noon, QDate(2026, 9, 6), midnight},
        {"America/Santiago", "endOfDay", C::endOfDay, QDate(2026, 9, 6), noon, QDate(2026, 9, 6), QTime(23, 59, 59)},
        {"America/Santiago", "firstDayOfTheWeek", C::firstDayOfTheWeek, QDate(2026, 9, 9), noon, QDate(2026, 9, 6), midnight},
        {"America/Santiago", "firstDayOfTheWeekInTheMonth", C::firstDayOfTheWeekInTheMonth, QDate(2026, 9, 9), noon,
         QDate(2026, 9, 6), midnight},
        {"America/Santiago", "firstDayOfThePreviousWeekInTheMonth", C::firstDayOfThePreviousWeekInTheMonth,
         QDate(2026, 9, 16), noon, QDate(2026, 9, 6), midnight},
        {"America/Santiago", "firstDayOfTheFollowingWeekInTheMonth", C::firstDayOfTheFollowingWeekInTheMonth,
         QDate(2026, 9, 2), noon, QDate(2026, 9, 6), midnight},
        {"America/Santiago", "the row after the one the skipped day begins", C::firstDayOfTheFollowingWeekInTheMonth,
         QDate(2026, 9, 9), noon, QDate(2026, 9, 13), midnight},
        {"America/Santiago", "associateDayOfTheFollowingMonth at 00:30", C::associateDayOfTheFollowingMonth,
         QDate(2026, 8, 6), QTime(0, 30), QDate(2026, 9, 6), QTime(0, 30)},
        {"America/Santiago", "associateDayOfThePreviousWeek at 00:30", C::associateDayOfThePreviousWeek,
         QDate(2026, 9, 13), QTime(0, 30), QDate(2026, 9, 6), QTime(0, 30)},
        // Sunday 8 March.
        {"America/Havana", "nsDate", nsDateOfTheDay, QDate(2026, 3, 8), noon, QDate(2026, 3, 8), midnight},
        {"America/Havana", "firstDayOfTheWeek", C::firstDayOfTheWeek, QDate(2026, 3, 12), noon, QDate(2026, 3, 8), midnight},
        {"America/Havana", "associateDayOfThePreviousMonth", C::associateDayOfThePreviousMonth, QDate(2026, 4, 8),
         midnight, QDate(2026, 3, 8), midnight},
        {"America/Havana", "followingDay at 00:30", C::followingDay, QDate(2026, 3, 7), QTime(0, 30), QDate(2026, 3, 8),
         QTime(0, 30)},
        // Friday 24 April.
        {"Africa/Cairo", "nsDate", nsDateOfTheDay, QDate(2026, 4, 24), noon, QDate(2026, 4, 24), midnight},
        {"Africa/Cairo", "beginingOfDay", C::beginingOfDay, QDate(2026, 4, 24), QTime(18, 0), QDate(2026, 4, 24), midnight},
        {"Africa/Cairo", "associateDayOfTheFollowingMonth at 00:15", C::associateDayOfTheFollowingMonth,
         QDate(2026, 3, 24), QTime(0, 15), QDate(2026, 4, 24), QTime(0, 15)},
        {"Africa/Cairo", "firstDayOfTheWeek from the skipped day", C::firstDayOfTheWeek, QDate(2026, 4, 24), noon,
         QDate(2026, 4, 19), midnight},
        {"Africa/Cairo", "associateDayOfTheFollowingWeek at 00:45", C::associateDayOfTheFollowingWeek,
         QDate(2026, 4, 17), QTime(0, 45), QDate(2026, 4, 24), QTime(0, 45)},
        // Sunday 29 March, in the last row of its month.
        {"Asia/Beirut", "nsDate", nsDateOfTheDay, QDate(2026, 3, 29), noon, QDate(2026, 3, 29), midnight},
        {"Asia/Beirut", "firstDayOfTheWeek", C::firstDayOfTheWeek, QDate(2026, 3, 31), noon, QDate(2026, 3, 29), midnight},
        {"Asia/Beirut", "firstDayOfTheWeekInTheMonth", C::firstDayOfTheWeekInTheMonth, QDate(2026, 3, 31), noon,
         QDate(2026, 3, 29), midnight},
        {"Asia/Beirut", "firstDayOfTheLastWeekInPreviousMonth", C::firstDayOfTheLastWeekInPreviousMonth,
         QDate(2026, 4, 15), noon, QDate(2026, 3, 29), midnight},
        {"Asia/Beirut", "previousDay at 00:20", C::previousDay, QDate(2026, 3, 30), QTime(0, 20), QDate(2026, 3, 29),
         QTime(0, 20)},
    };
    // Counts, per zone, the cases whose plain result doesn't exist. The loop at the end reads it
    // with operator[], so a zone without such a case yields 0 and fails.
    std::map<QByteArray, int> skippedResults;
    for (const Case &c : cases) {
        for (const QByteArray &zoneName : {c.zone, kUnskippingZone}) {
            SCOPED_TRACE(zoneName.toStdString() + " " + c.name);
            // Has to come before any date is built in this pass, because Qt::LocalTime is resolved
            // against the zone in force.
            const LocalZone zone(zoneName);
            const QDateTime from(c.from, c.at, Qt::LocalTime);
            // The input itself must exist, otherwise the function would be judged on an invalid
            // date. A failed ASSERT leaves the whole test, not just this case.
            ASSERT_TRUE(from.isValid());
            const QDateTime result = c.function(from);
            // For beginingOfDay in Santiago this is 6 September 00:00, which is invalid there but
            // valid in the control zone.
            const QDateTime plain(c.day, c.time, Qt::LocalTime);
            if (zoneName == kUnskippingZone) {
                ASSERT_TRUE(plain.isValid());
                EXPECT_EQ(LocalZone::shown(result), LocalZone::shown(plain));
                continue;
            }
            if (!plain.isValid())
                ++skippedResults[zoneName];
            // Used for results outside the gap as well, so both kinds of case share one
            // comparison.
            const QDateTime expected = zone.moment(c.day, c.time);
            ASSERT_TRUE(expected.isValid());
            EXPECT_EQ(LocalZone::shown(result), LocalZone::shown(expected));
            // Checked separately so that a result can't slip back to the evening before, which is
            // the usual way a skipped midnight goes wrong.
            EXPECT_EQ(result.date(), c.day);
        }
    }
    // Each zone's cases reach a moment its clock skips.
    for (const LocalZone::SkippedMidnight &s : LocalZone::skippedMidnights2026())
        EXPECT_GT(skippedResults[s.zone], 0) << s.zone.toStdString();
}
