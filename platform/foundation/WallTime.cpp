#include "platform/foundation/WallTime.h"

#include <QTimeZone>

#include <algorithm>

namespace platform {

namespace {

constexpr int kWallTimeDayMs = 24 * 3600 * 1000;

// `at` makes the moment of a time on `day`. The times the clock skips run from `time` to the
// end of its gap, so the first that exists lies between `time` and any later time that does.
template <typename At>
QDateTime firstExistingFrom(const QDate &day, const QTime &time, At at)
{
    const QDateTime exact = at(time);
    if (exact.isValid() || !day.isValid() || !time.isValid())
        return exact;
    const auto exists = [&](int ms) {
        const QDateTime probe = at(QTime::fromMSecsSinceStartOfDay(ms));
        return probe.isValid() && probe.date() == day;
    };
    int skipped = time.msecsSinceStartOfDay();
    // A gap lasts an hour or two; a zone moving across the date line skips the rest of a day.
    int existing = -1;
    for (const int span : {2 * 3600 * 1000, 12 * 3600 * 1000, kWallTimeDayMs}) {
        const int probe = std::min(skipped + span, kWallTimeDayMs - 1);
        if (exists(probe)) {
            existing = probe;
            break;
        }
    }
    if (existing < 0)
        return {};
    while (existing - skipped > 1) {
        const int middle = skipped + (existing - skipped) / 2;
        (exists(middle) ? existing : skipped) = middle;
    }
    return at(QTime::fromMSecsSinceStartOfDay(existing));
}

} // namespace

QDateTime WallTime::local(const QDate &day, const QTime &time)
{
    return firstExistingFrom(day, time, [&day](const QTime &t) { return QDateTime(day, t, Qt::LocalTime); });
}

QDateTime WallTime::inZone(const QDate &day, const QTime &time, const QTimeZone &zone)
{
    return firstExistingFrom(day, time, [&day, &zone](const QTime &t) { return QDateTime(day, t, zone); });
}

} // namespace platform
