#include "platform/foundation/WallTime.h"

#include "support/LocalZone.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using platform::WallTime;
using testsupport::LocalZone;

// A time the clock shows stays as it is; one it skips becomes the moment the clock goes on
// from, read from the zone's transitions; a day skipped whole has no moment. In local time and
// in a given zone alike.
TEST(WallTime, ATimeTheClockSkipsIsTheFirstMomentAfterItThatExists)
{
    enum Expect { Kept, Resumes, None };
    struct Case {
        QByteArray zone;
        QDate day;
        QTime time;
        Expect expect;
    };
    const Case cases[] = {
        {"America/Santiago", QDate(2026, 9, 6), QTime(0, 0), Resumes},
        {"America/Santiago", QDate(2026, 9, 6), QTime(0, 30), Resumes},
        {"America/Santiago", QDate(2026, 9, 6), QTime(12, 0), Kept},
        {"America/Santiago", QDate(2026, 9, 5), QTime(23, 59, 59, 999), Kept},
        {"America/Havana", QDate(2026, 3, 8), QTime(0, 0), Resumes},
        {"Africa/Cairo", QDate(2026, 4, 24), QTime(0, 59, 59, 999), Resumes},
        {"Asia/Beirut", QDate(2026, 3, 29), QTime(0, 0), Resumes},
        // Summer time starting in the night rather than at midnight.
        {"America/New_York", QDate(2026, 3, 8), QTime(2, 30), Resumes},
        {"America/New_York", QDate(2026, 3, 8), QTime(0, 0), Kept},
        // Samoa moved across the date line and had no 30 December 2011.
        {"Pacific/Apia", QDate(2011, 12, 30), QTime(0, 0), None},
        {"Asia/Shanghai", QDate(2026, 9, 6), QTime(0, 0), Kept},
        {"Asia/Shanghai", QDate(2026, 3, 8), QTime(0, 30), Kept},
        {"Asia/Shanghai", QDate(2026, 4, 24), QTime(0, 0), Kept},
        {"Asia/Shanghai", QDate(2026, 3, 29), QTime(0, 0), Kept},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zone.toStdString() + " " + c.day.toString(Qt::ISODate).toStdString() + " "
                     + c.time.toString(Qt::ISODateWithMs).toStdString());
        const LocalZone zone(c.zone);
        const QTimeZone tz(c.zone);
        ASSERT_TRUE(tz.isValid());
        const QDateTime plain(c.day, c.time, Qt::LocalTime);
        // The clock skips the time, or shows it, in both readings of the zone.
        ASSERT_EQ(plain.isValid(), c.expect == Kept);
        ASSERT_EQ(QDateTime(c.day, c.time, tz).isValid(), c.expect == Kept);
        const QDateTime expected = c.expect == None ? QDateTime() : zone.moment(c.day, c.time);
        ASSERT_EQ(expected.isValid(), c.expect != None);
        const QDateTime local = WallTime::local(c.day, c.time);
        const QDateTime inZone = WallTime::inZone(c.day, c.time, tz);
        EXPECT_EQ(LocalZone::shown(local), LocalZone::shown(expected));
        EXPECT_EQ(LocalZone::shown(inZone), LocalZone::shown(expected.isValid() ? expected.toTimeZone(tz) : expected));
        EXPECT_EQ(local.timeSpec(), Qt::LocalTime);
    }
}
