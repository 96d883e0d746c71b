#include "tools/devserver/SeedClock.h"

#include <algorithm>

namespace devserver {

SeedClock::SeedClock(const QDateTime &start)
    : m_start(start.addMSecs(-start.time().msec()))
{
}

QDateTime SeedClock::at(int daysAgo, const QTime &clock) const
{
    const QDateTime moment(m_start.date().addDays(-daysAgo), clock);
    if (moment <= m_start)
        return moment;
    const QDateTime midnight(m_start.date(), QTime(0, 0));
    const qint64 passed = midnight.secsTo(m_start);
    return midnight.addSecs(qint64(clock.msecsSinceStartOfDay() / 1000) * passed / 86400);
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
