/*
 * Holds the pick-up persons and face photos in memory, seeded by load and changed afterwards by
 * add, remove and setHeadPhoto, none of which writes back to the file. Every method takes the one
 * mutex before touching the members, and readers return values, so nothing outside can reach the
 * maps unlocked.
 */
#include "tools/devserver/RecognizeStore.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QUrl>

namespace devserver {

bool RecognizeStore::load(const QString &dataDir, QString *error)
{
    QFile file(QDir(dataDir).filePath(QStringLiteral("recognize.json")));
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read ") + file.fileName();
        return false;
    }
    // Text that does not parse as JSON gives an empty object here, so load then succeeds with no
    // children; only a file that cannot be opened returns false.
    const QJsonObject children = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("children")).toObject();
    QMap<QString, QJsonArray> persons;
    QMap<QString, QString> heads;
    QList<QPair<QString, QString>> pictures;
    // Ids are given out in iteration order, which QJsonObject sorts by key, so the same seed
    // yields the same ids. Three seeded persons get 5001 to 5003 and leave 5004 for the first add.
    int next = 5001;
    for (auto it = children.begin(); it != children.end(); ++it) {
        const QJsonObject child = it.value().toObject();
        const QString head = child.value(QStringLiteral("headPhoto")).toString();
        if (!head.isEmpty()) {
            heads.insert(it.key(), head);
            // The picture name is the file name up to its first dot: "/pictures/head-3.png" gives
            // "head-3".
            pictures.append({QUrl(head).fileName().section(QLatin1Char('.'), 0, 0), child.value(QStringLiteral("name")).toString()});
        }
        for (const QJsonValue &value : child.value(QStringLiteral("persons")).toArray()) {
            QJsonObject person = value.toObject();
            person.insert(QStringLiteral("pkid"), QString::number(next++));
            for (const char *key : {"smallPhotoUrl", "bigPhotoUrl"})
                pictures.append({QUrl(person.value(QLatin1String(key)).toString()).fileName().section(QLatin1Char('.'), 0, 0),
                                 person.value(QStringLiteral("name")).toString()});
            persons[it.key()].append(person);
        }
    }
    // Parsing is done on locals, so the lock covers just the hand-over and a failed load leaves
    // the earlier contents in place.
    const std::lock_guard lock(m_mutex);
    m_persons = std::move(persons);
    m_heads = std::move(heads);
    m_seedPictures = std::move(pictures);
    m_next = next;
    return true;
}

QJsonArray RecognizeStore::persons(const QString &childId) const
{
    const std::lock_guard lock(m_mutex);
    return m_persons.value(childId);
}

QString RecognizeStore::add(const QString &childId, const QString &name, const QString &smallPhotoUrl, const QString &bigPhotoUrl)
{
    const std::lock_guard lock(m_mutex);
    const QString pkid = QString::number(m_next++);
    m_persons[childId].append(QJsonObject{{QStringLiteral("pkid"), pkid},
                                          {QStringLiteral("name"), name},
                                          {QStringLiteral("smallPhotoUrl"), smallPhotoUrl},
                                          {QStringLiteral("bigPhotoUrl"), bigPhotoUrl}});
    return pkid;
}

bool RecognizeStore::remove(const QString &pkid)
{
    const std::lock_guard lock(m_mutex);
    // One counter numbers the persons of all children, so the first match is the only one.
    // Returning straight after removeAt also means the shifted indexes are not used again.
    for (auto it = m_persons.begin(); it != m_persons.end(); ++it) {
        for (qsizetype i = 0; i < it->size(); ++i) {
            if (it->at(i).toObject().value(QStringLiteral("pkid")).toString() == pkid) {
                it->removeAt(i);
                return true;
            }
        }
    }
    return false;
}

QString RecognizeStore::headPhoto(const QString &childId) const
{
    const std::lock_guard lock(m_mutex);
    return m_heads.value(childId);
}

void RecognizeStore::setHeadPhoto(const QString &childId, const QString &url)
{
    const std::lock_guard lock(m_mutex);
    m_heads.insert(childId, url);
}

QList<QPair<QString, QString>> RecognizeStore::seedPictures() const
{
    const std::lock_guard lock(m_mutex);
    return m_seedPictures;
}

} // namespace devserver
