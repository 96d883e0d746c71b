#pragma once

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <mutex>

namespace devserver {

class SeedClock;

// The class notices for one run, seeded from data/notices.json around the day the server
// starts: per class a list of day entries, newest first, each with its notices newest first.
// A seed day marked "splitAfter" is listed as two entries with the same label, so that a
// page edge can fall inside it. Thread-safe; hands out copies.
class NoticeStore {
public:
    bool load(const QString &dataDir, const SeedClock &clock, QString *error);

    // The page's days as the notices reply carries them ({"dateOfFormat", "infoDetails"});
    // an empty array past the last page or for a class without notices.
    QJsonArray page(const QString &classId, int pageNum, int pageSize) const;
    // Removes the notice when `userId` wrote it in that class; false otherwise.
    bool remove(const QString &classId, const QString &userId, const QString &infoId);
    // Puts a new notice at the top of the class's day `today` (a new first day when the
    // newest day is another), with the next free "infoId", which it answers.
    QString publish(const QString &classId, const QDate &today, QJsonObject notice);
    // Records that the notice was shared to the classes; false when no class has it.
    bool share(const QString &infoId, const QStringList &classIds);
    // The classes a notice was shared to, in the order of the shares (for tests).
    QStringList sharedTo(const QString &infoId) const;
    // All notices of a class, newest first (for tests).
    QList<QJsonObject> notices(const QString &classId) const;

private:
    struct DayEntry {
        QString label;
        QList<QJsonObject> notices;
    };
    mutable std::mutex m_mutex;
    QMap<QString, QList<DayEntry>> m_classes;
    QMap<QString, QStringList> m_shares;
    int m_lastPublishedId = 0;
};

} // namespace devserver
