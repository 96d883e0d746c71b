#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include <mutex>
#include <optional>

namespace devserver {

class SeedClock;

// The posts that have reply threads, seeded from data/comments.json: teacher comments and
// album posts (moment posts are the moment store's), each with its replies ("topic", oldest first) as the SOAP
// services send them. Thread-safe; hands out copies.
class CommentStore {
public:
    enum class Kind { Comment, Album, Moment };

    // Seed posts name their day ("daysAgo") and clock time ("time"), replies how long before
    // the start they were written ("minutesAgo"); each gets its fixed "date" and time here.
    bool load(const QString &dataDir, const SeedClock &clock, QString *error);

    std::optional<QJsonObject> post(Kind kind, const QString &id) const;
    // Appends a reply to the post and answers it; nothing when there is no such post.
    std::optional<QJsonObject> addReply(Kind kind, const QString &postId, QJsonObject reply);
    // The posts of a kind whose "classId" is `classId`, newest first.
    QList<QJsonObject> postsOfClass(Kind kind, const QString &classId) const;
    // Adds a post published at `now` ("date" and "time" "HH:mm"), first among its class's
    // posts, under a new id ("P" and a number); answers the id.
    QString addPost(Kind kind, QJsonObject post, const QDateTime &now);
    // A copy of the post, without its replies, as the class's post of `now`; the copy's id,
    // or nothing when there is no such post.
    std::optional<QString> copyPost(Kind kind, const QString &id, const QString &classId, const QDateTime &now);
    // Removes the post; false when there is none.
    bool removePost(Kind kind, const QString &id);
    // Removes the reply with that "id" from whichever post holds it; false when none does.
    bool removeReply(Kind kind, const QString &replyId);
    // The reply with that "id" in any post of the kind.
    std::optional<QJsonObject> replyById(Kind kind, const QString &replyId) const;
    // The reply of that post whose "topicid" is `topicId`.
    std::optional<QJsonObject> reply(Kind kind, const QString &postId, const QString &topicId) const;

private:
    mutable std::mutex m_mutex;
    QMap<Kind, QMap<QString, QJsonObject>> m_posts;
    int m_published = 0;
    int m_nextReply = 90001;
    int m_nextCopy = 1;
};

} // namespace devserver
