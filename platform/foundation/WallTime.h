#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

class QTimeZone;

namespace platform {

// A time of day on a given day as a moment. Where summer time begins the clock skips an hour
// (in some zones the first hour of that day), and a QDateTime made of a skipped time is
// invalid; here it becomes the first moment after it that exists, so 00:00 of any day gives
// the first moment that day has. A time the clock shows is kept as it is.
//
//   const QDateTime dayStart = platform::WallTime::local(day, QTime(0, 0));
//
// Invalid only for an invalid day or time, or where the rest of the day never came (a zone
// that moved across the date line).
class WallTime {
public:
    // In the process's local time.
    static QDateTime local(const QDate &day, const QTime &time);
    static QDateTime inZone(const QDate &day, const QTime &time, const QTimeZone &zone);
};

} // namespace platform
