#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>
#include <optional>

namespace devserver {

// The class moments for one run, seeded from data/moments.json around the moment the
// server starts: posts newest first, each with its replies in the order written. The
// moment routes, praise, replies and publishing all work on this one store. Thread-safe;
// hands out copies.
class MomentStore {
public:
    bool load(const QString &dataDir, const QDateTime &now, QString *error);

    // (post id, user id) pairs of the seeded praise, for the praise store.
    QList<QPair<QString, QString>> seededPraise() const;
    // The classes of a school, and the class of a child, from school.json.
    QStringList classesOfSchool(const QString &schoolId) const;
    QString classOfChild(const QString &childId) const;

    // Posts newest first that pass `keep`.
    QList<QJsonObject> posts(const std::function<bool(const QJsonObject &)> &keep) const;
    std::optional<QJsonObject> post(const QString &postId) const;
    // Appends a reply to a post; false when there is no such post.
    bool addReply(const QString &postId, const QJsonObject &reply);

    enum class RemoveReply { Removed, NotFound, NotOwner };
    // Removes the reply with that "topicid" when `userId` (bare or "id$province") wrote it.
    RemoveReply removeReply(const QString &topicId, const QString &userId);

private:
    mutable std::mutex m_mutex;
    QList<QJsonObject> m_posts;
    QList<QPair<QString, QString>> m_praise;
    QHash<QString, QString> m_classSchool;
    QHash<QString, QString> m_childClass;
};

} // namespace devserver
