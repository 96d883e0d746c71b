#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include <mutex>
#include <optional>

namespace devserver {

// The posts that have reply threads, seeded from data/comments.json: teacher comments and
// album posts (moment posts are the moment store's), each with its replies ("topic", oldest first) as the SOAP
// services send them. Thread-safe; hands out copies.
class CommentStore {
public:
    enum class Kind { Comment, Album, Moment };

    bool load(const QString &dataDir, const QDateTime &now, QString *error);

    std::optional<QJsonObject> post(Kind kind, const QString &id) const;
    // Appends a reply to the post and answers it; nothing when there is no such post.
    std::optional<QJsonObject> addReply(Kind kind, const QString &postId, QJsonObject reply);
    // The reply of that post whose "topicid" is `topicId`.
    std::optional<QJsonObject> reply(Kind kind, const QString &postId, const QString &topicId) const;

private:
    mutable std::mutex m_mutex;
    QMap<Kind, QMap<QString, QJsonObject>> m_posts;
    int m_nextReply = 90001;
};

} // namespace devserver
