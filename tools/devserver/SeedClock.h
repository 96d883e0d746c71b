#pragma once

#include <QDateTime>
#include <QString>

namespace devserver {

// The moments of the seeded records, fixed once when the devserver starts: a seed names its
// day by how many days before the start it lies and its clock time, and keeps both for the
// whole run, past midnight too. Nothing seeded lies after the start.
class SeedClock {
public:
    explicit SeedClock(const QDateTime &start);

    const QDateTime &start() const { return m_start; }
    // `daysAgo` days before the start, at `clock`. The start's own day is mapped into the part
    // of the day gone by, in the order of the clocks.
    QDateTime at(int daysAgo, const QTime &clock) const;
    // The `index`-th of `count` replies to a post made at `post`, written `minutesAgo` before
    // the start: never before the post nor after the start, in their order.
    QDateTime replyAt(const QDateTime &post, int index, int count, int minutesAgo) const;

    // "yyyy-MM-dd HH:mm:ss": the records' time form, without milliseconds.
    static QString text(const QDateTime &moment);

private:
    QDateTime m_start;
};

} // namespace devserver
