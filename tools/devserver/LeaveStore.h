#pragma once

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <mutex>
#include <optional>

namespace devserver {

// One leave note of a child.
struct LeaveNote {
    qint64 pkid = 0;
    QString studentId;
    QDateTime begin;
    QDateTime stop;
    QString content;
};

// The children's leave notes for one run, seeded from data/leaves.json around the day the
// server starts and changed by the leave requests. The pick-up records read it for the
// children on leave. Thread-safe: every member takes the lock and hands out copies.
class LeaveStore {
public:
    // The server's time form, "yyyy-MM-dd HH:mm:ss.0".
    static QString serverTime(const QDateTime &time);
    // A time as the app sends it, "yyyy-MM-dd HH:mm:ss"; nothing when it is not one.
    static std::optional<QDateTime> parseTime(const QString &text);
    // A note as the list reply carries it: "pkid", "startTime", "endTime", "leaveContent".
    static QJsonObject toJson(const LeaveNote &note);

    bool load(const QString &dataDir, const QDate &today, QString *error);

    // The child's notes that overlap [from, to], earliest first.
    QList<LeaveNote> notes(const QString &studentId, const QDateTime &from, const QDateTime &to) const;
    // The child's notes that cover some part of `day`.
    QList<LeaveNote> notesOn(const QString &studentId, const QDate &day) const;
    qint64 add(const QString &studentId, const QDateTime &begin, const QDateTime &stop, const QString &content);
    // False when the child has no note with that id.
    bool update(const QString &studentId, qint64 pkid, const QDateTime &begin, const QDateTime &stop,
                const QString &content);
    bool remove(const QString &studentId, qint64 pkid);

private:
    mutable std::mutex m_mutex;
    QList<LeaveNote> m_notes;
    qint64 m_lastId = 0;
};

} // namespace devserver
