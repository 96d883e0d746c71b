#include "tools/devserver/SeedClock.h"

#include <algorithm>

namespace devserver {

SeedClock::SeedClock(const QDateTime &start)
    : m_start(start.addMSecs(-start.time().msec()))
{
}

QDateTime SeedClock::at(int daysAgo, const QTime &clock) const
{
    if (daysAgo != 0)
        return QDateTime(m_start.date().addDays(-daysAgo), clock);
    // Today's seeds keep their clock in the first half of the day gone by; from there on the
    // rest of the day is squeezed into the second half. One map for all of them keeps their
    // order whichever side of the start each clock lies on.
    const QDateTime midnight(m_start.date(), QTime(0, 0));
    const qint64 passed = midnight.secsTo(m_start);
    const qint64 kept = passed / 2;
    const qint64 second = clock.msecsSinceStartOfDay() / 1000;
    if (second <= kept)
        return midnight.addSecs(second);
    return midnight.addSecs(kept + (second - kept) * (passed - kept) / (86400 - kept));
}

QDateTime SeedClock::replyAt(const QDateTime &post, int index, int count, int minutesAgo) const
{
    // A minute after the post (and after the replies before it) at the earliest, early
    // enough for the replies after it at the latest.
    const QDateTime earliest = post.addSecs(60LL * (index + 1));
    const QDateTime latest = m_start.addSecs(-60LL * (count - 1 - index));
    if (earliest > latest) {
        // A post just before the start: its replies share the time between.
        return post.addSecs(std::max<qint64>(0, post.secsTo(m_start)) * (index + 1) / (count + 1));
    }
    return std::clamp(m_start.addSecs(-60LL * minutesAgo), earliest, latest);
}

QString SeedClock::text(const QDateTime &moment)
{
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace devserver
