#pragma once

// The process's local time zone set to another for a scope, and put back after it.
//
//   const testsupport::LocalZone santiago("America/Santiago");
//
// Qt 6.4 reads TZ anew for each local date-time it makes (through the C library, and
// QTimeZone::systemTimeZone() too), so what is made inside the scope is in that zone. A date
// made before keeps the offset it was made with: make the dates a case needs inside the scope,
// and change zones only while no background work reads the clock.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QTime>
#include <QTimeZone>

#include <string>

#include <time.h>

namespace testsupport {

class LocalZone {
public:
    struct SkippedMidnight {
        QByteArray zone;
        QDate day;
    };
    // 2026's days whose first hour the clock skips, summer time starting at 00:00.
    static QList<SkippedMidnight> skippedMidnights2026()
    {
        return {{"America/Santiago", QDate(2026, 9, 6)},
                {"America/Havana", QDate(2026, 3, 8)},
                {"Africa/Cairo", QDate(2026, 4, 24)},
                {"Asia/Beirut", QDate(2026, 3, 29)}};
    }

    explicit LocalZone(const QByteArray &zone)
        : m_zone(zone)
        , m_hadZone(qEnvironmentVariableIsSet("TZ"))
        , m_oldZone(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }

    ~LocalZone()
    {
        if (m_hadZone)
            qputenv("TZ", m_oldZone);
        else
            qunsetenv("TZ");
        tzset();
    }

    LocalZone(const LocalZone &) = delete;
    LocalZone &operator=(const LocalZone &) = delete;

    // Where the clock goes on after skipping part of `day` (summer time beginning), read from
    // the zone's own transitions; null when it skips nothing that day.
    QDateTime resumesAfterGap(const QDate &day) const
    {
        const QTimeZone tz(m_zone);
        const QDateTime from(day.addDays(-1), QTime(0, 0), Qt::UTC);
        for (const QTimeZone::OffsetData &t : tz.transitions(from, from.addDays(3))) {
            const int before = tz.offsetFromUtc(t.atUtc.addSecs(-1));
            if (t.atUtc.toTimeZone(tz).date() == day && t.offsetFromUtc > before)
                return t.atUtc.toLocalTime();
        }
        return {};
    }

    // `time` on `day` as this zone has it: that wall time, or where the clock skips it the
    // moment it goes on from.
    QDateTime moment(const QDate &day, const QTime &time) const
    {
        const QDateTime exact(day, time, Qt::LocalTime);
        return exact.isValid() ? exact : resumesAfterGap(day);
    }

    // A moment as its wall time and offset, so that a failure shows both.
    static std::string shown(const QDateTime &date)
    {
        if (!date.isValid())
            return "invalid";
        return date.toString(Qt::ISODateWithMs).toStdString() + " UTC" + std::to_string(date.offsetFromUtc()) + "s";
    }

private:
    QByteArray m_zone;
    bool m_hadZone;
    QByteArray m_oldZone;
};

} // namespace testsupport
