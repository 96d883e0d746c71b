/*
 * Keeps the class notices in memory behind one mutex: load fills the store from the seed file,
 * page and notices hand out copies, and publish and remove change the day entries in place.
 * Nothing is sorted here, so the newest-first order rests on the order of the seed file and on
 * publish adding at the front. Share records live in a map of their own, keyed by infoId. Every
 * method locks the non-recursive mutex itself, so none may call another while holding it.
 */
#include "tools/devserver/NoticeStore.h"

#include "tools/devserver/SeedClock.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTime>

namespace devserver {

bool NoticeStore::load(const QString &dataDir, const SeedClock &clock, QString *error)
{
    // The file is read into a local map and swapped in at the end, so a failed open leaves the
    // present notices as they are.
    QFile file(QDir(dataDir).filePath(QStringLiteral("notices.json")));
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read ") + file.fileName();
        return false;
    }
    const QJsonObject classes = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("classes")).toObject();
    QMap<QString, QList<DayEntry>> loaded;
    for (auto it = classes.begin(); it != classes.end(); ++it) {
        QList<DayEntry> &entries = loaded[it.key()];
        for (const QJsonValue &dayValue : it.value().toArray()) {
            const QJsonObject day = dayValue.toObject();
            const int daysAgo = day.value(QStringLiteral("daysAgo")).toInt();
            const QDate date = clock.start().date().addDays(-daysAgo);
            QList<QJsonObject> notices;
            for (const QJsonValue &noticeValue : day.value(QStringLiteral("notices")).toArray()) {
                QJsonObject notice = noticeValue.toObject();
                // "hour" is taken out of the notice, so replies carry only the "time" made from
                // it; a notice without one is set at 9:00.
                const QDateTime at = clock.at(daysAgo, QTime(notice.take(QStringLiteral("hour")).toInt(9), 0));
                notice.insert(QStringLiteral("time"), SeedClock::text(at));
                notices.append(notice);
            }
            const QString label = date.toString(QStringLiteral("yyyy-MM-dd"));
            const int split = day.value(QStringLiteral("splitAfter")).toInt(0);
            // With "splitAfter" 2, five notices become entries of two and three under one label;
            // 0, or a number not below the count, keeps the day whole.
            if (split > 0 && split < notices.size()) {
                entries.append({label, notices.mid(0, split)});
                entries.append({label, notices.mid(split)});
            } else {
                entries.append({label, notices});
            }
        }
    }
    const std::lock_guard lock(m_mutex);
    m_classes = std::move(loaded);
    return true;
}

QJsonArray NoticeStore::page(const QString &classId, int pageNum, int pageSize) const
{
    const std::lock_guard lock(m_mutex);
    // A day whose notices were all deleted is no longer listed.
    QList<DayEntry> entries;
    for (const DayEntry &entry : m_classes.value(classId)) {
        if (!entry.notices.isEmpty())
            entries.append(entry);
    }
    QJsonArray days;
    if (pageNum < 1 || pageSize < 1)
        return days;
    // Counted after emptied days are dropped, so deletions leave no gaps in a page. Page 2 of 8
    // starts at index 8; the 64-bit product cannot overflow for large page numbers.
    const qint64 first = qint64(pageNum - 1) * pageSize;
    for (qint64 i = first; i < entries.size() && i < first + pageSize; ++i) {
        const DayEntry &entry = entries.at(int(i));
        QJsonArray notices;
        for (const QJsonObject &notice : entry.notices)
            notices.append(notice);
        days.append(QJsonObject{{QStringLiteral("dateOfFormat"), entry.label}, {QStringLiteral("infoDetails"), notices}});
    }
    return days;
}

bool NoticeStore::remove(const QString &classId, const QString &userId, const QString &infoId)
{
    const std::lock_guard lock(m_mutex);
    auto found = m_classes.find(classId);
    // An empty user is refused here because a notice lacking "userId" also reads as an empty
    // string and would match it.
    if (found == m_classes.end() || userId.isEmpty())
        return false;
    for (DayEntry &entry : *found) {
        for (qsizetype i = 0; i < entry.notices.size(); ++i) {
            const QJsonObject &notice = entry.notices.at(i);
            if (notice.value(QStringLiteral("infoId")).toString() != infoId)
                continue;
            if (notice.value(QStringLiteral("userId")).toString() != userId)
                return false;
            // The day entry stays even when this empties it; page skips it, and publish can fill
            // it again if it is still the first.
            entry.notices.removeAt(i);
            return true;
        }
    }
    return false;
}

QString NoticeStore::publish(const QString &classId, const QDate &today, QJsonObject notice)
{
    const std::lock_guard lock(m_mutex);
    // New ids start above the seeded ones ("3xxxx") so that none is handed out twice.
    const QString infoId = QString::number(90000 + ++m_lastPublishedId);
    notice.insert(QStringLiteral("infoId"), infoId);
    QList<DayEntry> &entries = m_classes[classId];
    const QString label = today.toString(QStringLiteral("yyyy-MM-dd"));
    if (entries.isEmpty() || entries.first().label != label)
        entries.prepend({label, {}});
    entries.first().notices.prepend(notice);
    return infoId;
}

bool NoticeStore::share(const QString &infoId, const QStringList &classIds)
{
    const std::lock_guard lock(m_mutex);
    for (const QList<DayEntry> &entries : std::as_const(m_classes)) {
        for (const DayEntry &entry : entries) {
            for (const QJsonObject &notice : entry.notices) {
                if (notice.value(QStringLiteral("infoId")).toString() == infoId) {
                    // Appended without a check for repeats, so sharing twice to one class lists it
                    // twice. The record outlives the removal of the notice.
                    m_shares[infoId] += classIds;
                    return true;
                }
            }
        }
    }
    return false;
}

QStringList NoticeStore::sharedTo(const QString &infoId) const
{
    const std::lock_guard lock(m_mutex);
    return m_shares.value(infoId);
}

QList<QJsonObject> NoticeStore::notices(const QString &classId) const
{
    const std::lock_guard lock(m_mutex);
    QList<QJsonObject> all;
    for (const DayEntry &entry : m_classes.value(classId))
        all += entry.notices;
    return all;
}

} // namespace devserver
