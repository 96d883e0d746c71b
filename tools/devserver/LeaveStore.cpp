/*
 * Keeps the leave notes in memory under one mutex, so requests may read and change them at the
 * same time. load fills the list from the seed file, with dates counted back from a given day;
 * later changes are not written back. Lookups return copies, and changes need both the note's id
 * and its child to match.
 */
#include "tools/devserver/LeaveStore.h"

#include "tools/devserver/DataStore.h"

#include <QDir>
#include <QJsonArray>

#include <algorithm>

namespace devserver {

namespace {

// load sets the counter one below this, so the first seeded note gets exactly this id.
constexpr qint64 kLeaveStoreFirstId = 90001;

} // namespace

QString LeaveStore::serverTime(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(".0");
}

// Requests carry no fraction, whereas serverTime appends ".0"; a time taken from a reply doesn't
// parse here until that is cut off.
std::optional<QDateTime> LeaveStore::parseTime(const QString &text)
{
    const QDateTime time = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!time.isValid())
        return std::nullopt;
    return time;
}

QJsonObject LeaveStore::toJson(const LeaveNote &note)
{
    return {{QStringLiteral("pkid"), note.pkid},
            {QStringLiteral("startTime"), serverTime(note.begin)},
            {QStringLiteral("endTime"), serverTime(note.stop)},
            {QStringLiteral("leaveContent"), note.content}};
}

bool LeaveStore::load(const QString &dataDir, const QDate &today, QString *error)
{
    QJsonObject seed;
    // Read before the lock and the clearing, so a failed load leaves the present notes alone.
    if (!DataStore::readJson(QDir(dataDir).filePath(QStringLiteral("leaves.json")), &seed, error))
        return false;
    std::lock_guard lock(m_mutex);
    m_notes.clear();
    m_lastId = kLeaveStoreFirstId - 1;
    for (const QJsonValue &value : seed.value(QStringLiteral("leaves")).toArray()) {
        const QJsonObject entry = value.toObject();
        const QDate first = today.addDays(-entry.value(QStringLiteral("daysAgo")).toInt());
        // The first day counts: with today the 10th, daysAgo 3 and days 2 run from the 7th at
        // 00:00:00 to the 8th at 23:59:59. Missing, zero or negative days count as one.
        const QDate last = first.addDays(qMax(1, entry.value(QStringLiteral("days")).toInt(1)) - 1);
        m_notes.append({++m_lastId, entry.value(QStringLiteral("studentId")).toString(), QDateTime(first, QTime(0, 0)),
                        QDateTime(last, QTime(23, 59, 59)), entry.value(QStringLiteral("content")).toString()});
    }
    return true;
}

QList<LeaveNote> LeaveStore::notes(const QString &studentId, const QDateTime &from, const QDateTime &to) const
{
    std::lock_guard lock(m_mutex);
    QList<LeaveNote> found;
    for (const LeaveNote &note : m_notes) {
        // Overlap with both ends included: a note ending at 12:00:00 is found by a range starting
        // then.
        if (note.studentId == studentId && note.begin <= to && note.stop >= from)
            found.append(note);
    }
    std::stable_sort(found.begin(), found.end(), [](const LeaveNote &a, const LeaveNote &b) { return a.begin < b.begin; });
    return found;
}

QList<LeaveNote> LeaveStore::notesOn(const QString &studentId, const QDate &day) const
{
    return notes(studentId, QDateTime(day, QTime(0, 0)), QDateTime(day, QTime(23, 59, 59)));
}

qint64 LeaveStore::add(const QString &studentId, const QDateTime &begin, const QDateTime &stop, const QString &content)
{
    std::lock_guard lock(m_mutex);
    // Doesn't check the order of the times; callers do. Ids only count up between loads, so a
    // removed note's id isn't given out again.
    m_notes.append({++m_lastId, studentId, begin, stop, content});
    return m_lastId;
}

bool LeaveStore::update(const QString &studentId, qint64 pkid, const QDateTime &begin, const QDateTime &stop,
                        const QString &content)
{
    std::lock_guard lock(m_mutex);
    for (LeaveNote &note : m_notes) {
        if (note.pkid == pkid && note.studentId == studentId) {
            note.begin = begin;
            note.stop = stop;
            note.content = content;
            return true;
        }
    }
    return false;
}

bool LeaveStore::remove(const QString &studentId, qint64 pkid)
{
    std::lock_guard lock(m_mutex);
    const auto it = std::find_if(m_notes.begin(), m_notes.end(), [&](const LeaveNote &note) {
        return note.pkid == pkid && note.studentId == studentId;
    });
    if (it == m_notes.end())
        return false;
    m_notes.erase(it);
    return true;
}

} // namespace devserver
