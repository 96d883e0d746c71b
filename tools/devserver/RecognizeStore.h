#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include <mutex>
#include <optional>

namespace devserver {

// The persons each child may be picked up by ({"pkid", "name", "smallPhotoUrl",
// "bigPhotoUrl"}) and each child's registered face photo, seeded from data/recognize.json.
// Thread-safe; hands out copies.
class RecognizeStore {
public:
    bool load(const QString &dataDir, QString *error);

    QJsonArray persons(const QString &childId) const;
    // Adds a person and answers its "pkid".
    QString add(const QString &childId, const QString &name, const QString &smallPhotoUrl, const QString &bigPhotoUrl);
    // Removes the person of that "pkid" whoever's child it is; false when there is none.
    bool remove(const QString &pkid);
    QString headPhoto(const QString &childId) const;
    void setHeadPhoto(const QString &childId, const QString &url);
    // The sample pictures the seed refers to, by picture name: (name, person's name).
    QList<QPair<QString, QString>> seedPictures() const;

private:
    mutable std::mutex m_mutex;
    QMap<QString, QJsonArray> m_persons;
    QMap<QString, QString> m_heads;
    QList<QPair<QString, QString>> m_seedPictures;
    int m_next = 5001;
};

} // namespace devserver
