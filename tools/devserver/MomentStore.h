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

class SeedClock;

// The class moments for one run, seeded from data/moments.json around the moment the
// server starts: posts newest first, each with its replies in the order written. The
// moment routes, praise, replies and publishing all work on this one store. Thread-safe;
// hands out copies.
class MomentStore {
public:
    bool load(const QString &dataDir, const SeedClock &clock, QString *error);

    // (post id, user id) pairs of the seeded praise, for the praise store.
    QList<QPair<QString, QString>> seededPraise() const;
    // The classes of a school, and the class of a child, from school.json.
    QStringList classesOfSchool(const QString &schoolId) const;
    QString classOfChild(const QString &childId) const;

    // Posts newest first that pass `keep`.
    QList<QJsonObject> posts(const std::function<bool(const QJsonObject &)> &keep) const;
    std::optional<QJsonObject> post(const QString &postId) const;
    // Puts a new post first, under a new "id" and the time now; answers that id.
    QString addPost(QJsonObject post, const QDateTime &now);
    // The post as the reply thread reads it: its replies under "topic", each clip's URL
    // under "vieopath".
    std::optional<QJsonObject> threadPost(const QString &postId) const;
    // The post's reply with that "topicid".
    std::optional<QJsonObject> reply(const QString &postId, const QString &topicId) const;
    // Appends a reply written in the thread's form to a post and answers it as stored, with
    // its new "topicid"; nothing when there is no such post.
    std::optional<QJsonObject> addReply(const QString &postId, QJsonObject reply);

    enum class RemoveReply { Removed, NotFound, NotOwner };
    // Removes the reply with that "topicid" when `userId` (bare or "id$province") wrote it.
    RemoveReply removeReply(const QString &topicId, const QString &userId);
    // Removes the post when `userId` (bare or "id$province") published it; answers as
    // removeReply does.
    RemoveReply removePost(const QString &postId, const QString &userId);

private:
    mutable std::mutex m_mutex;
    QList<QJsonObject> m_posts;
    int m_published = 0;
    QList<QPair<QString, QString>> m_praise;
    QHash<QString, QString> m_classSchool;
    QHash<QString, QString> m_childClass;
    int m_nextReply = 97001;
};

} // namespace devserver
