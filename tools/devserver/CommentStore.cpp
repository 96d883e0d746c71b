#include "tools/devserver/CommentStore.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <algorithm>

namespace devserver {

namespace {

const QMap<QString, CommentStore::Kind> &commentStoreKinds()
{
    // Moment posts and their replies are the moment store's.
    static const QMap<QString, CommentStore::Kind> kinds = {{QStringLiteral("comments"), CommentStore::Kind::Comment},
                                                             {QStringLiteral("albums"), CommentStore::Kind::Album}};
    return kinds;
}

// A seed reply says how long ago it was written; the store writes its date as the
// services do.
QJsonObject commentStoreReply(QJsonObject reply, const QDateTime &now)
{
    const int minutesAgo = reply.take(QStringLiteral("minutesAgo")).toInt();
    reply.insert(QStringLiteral("parentdate"), now.addSecs(-60LL * minutesAgo).toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    return reply;
}

} // namespace

bool CommentStore::load(const QString &dataDir, const QDateTime &now, QString *error)
{
    QFile file(QDir(dataDir).filePath(QStringLiteral("comments.json")));
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read ") + file.fileName();
        return false;
    }
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    QMap<Kind, QMap<QString, QJsonObject>> loaded;
    for (auto kind = commentStoreKinds().begin(); kind != commentStoreKinds().end(); ++kind) {
        for (const QJsonValue &value : root.value(kind.key()).toArray()) {
            QJsonObject post = value.toObject();
            QJsonArray topic;
            for (const QJsonValue &reply : post.value(QStringLiteral("topic")).toArray())
                topic.append(commentStoreReply(reply.toObject(), now));
            post.insert(QStringLiteral("topic"), topic);
            loaded[kind.value()].insert(post.value(QStringLiteral("id")).toString(), post);
        }
    }
    const std::lock_guard lock(m_mutex);
    m_posts = std::move(loaded);
    return true;
}

std::optional<QJsonObject> CommentStore::post(Kind kind, const QString &id) const
{
    const std::lock_guard lock(m_mutex);
    const auto posts = m_posts.value(kind);
    const auto it = posts.constFind(id);
    if (it == posts.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<QJsonObject> CommentStore::addReply(Kind kind, const QString &postId, QJsonObject reply)
{
    const std::lock_guard lock(m_mutex);
    auto &posts = m_posts[kind];
    const auto it = posts.find(postId);
    if (it == posts.end())
        return std::nullopt;
    const QString id = QString::number(m_nextReply++);
    reply.insert(QStringLiteral("id"), id);
    reply.insert(QStringLiteral("topicid"), id);
    QJsonArray topic = it->value(QStringLiteral("topic")).toArray();
    topic.append(reply);
    it->insert(QStringLiteral("topic"), topic);
    return reply;
}

std::optional<QJsonObject> CommentStore::reply(Kind kind, const QString &postId, const QString &topicId) const
{
    const auto found = post(kind, postId);
    if (!found)
        return std::nullopt;
    for (const QJsonValue &value : found->value(QStringLiteral("topic")).toArray()) {
        if (value.toObject().value(QStringLiteral("topicid")).toString() == topicId)
            return value.toObject();
    }
    return std::nullopt;
}

QList<QJsonObject> CommentStore::postsOfClass(Kind kind, const QString &classId) const
{
    QList<QJsonObject> out;
    {
        const std::lock_guard lock(m_mutex);
        for (const QJsonObject &post : m_posts.value(kind)) {
            if (post.value(QStringLiteral("classId")).toString() == classId)
                out.append(post);
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const QJsonObject &a, const QJsonObject &b) {
        const int da = a.value(QStringLiteral("daysAgo")).toInt();
        const int db = b.value(QStringLiteral("daysAgo")).toInt();
        if (da != db)
            return da < db;
        // Posts published while the server runs come before the seeded ones, newest first.
        const int pa = a.value(QStringLiteral("published")).toInt();
        const int pb = b.value(QStringLiteral("published")).toInt();
        if (pa != pb)
            return pa > pb;
        return a.value(QStringLiteral("time")).toString() > b.value(QStringLiteral("time")).toString();
    });
    return out;
}

QString CommentStore::addPost(Kind kind, QJsonObject post)
{
    const std::lock_guard lock(m_mutex);
    const int number = ++m_published;
    const QString id = QStringLiteral("P%1").arg(number);
    post.insert(QStringLiteral("id"), id);
    post.insert(QStringLiteral("published"), number);
    post.insert(QStringLiteral("daysAgo"), 0);
    if (!post.contains(QStringLiteral("topic")))
        post.insert(QStringLiteral("topic"), QJsonArray());
    m_posts[kind].insert(id, post);
    return id;
}

QString CommentStore::addPost(Kind kind, QJsonObject post, const QDateTime &now)
{
    const std::lock_guard lock(m_mutex);
    const QString id = QStringLiteral("P%1").arg(m_nextPost++);
    post.insert(QStringLiteral("id"), id);
    // Ahead of the seeded posts of the day whatever the hour (a seeded "09:00" is later
    // than a post made before nine as text), the newest first.
    post.insert(QStringLiteral("published"), ++m_published);
    post.insert(QStringLiteral("daysAgo"), 0);
    post.insert(QStringLiteral("date"), now.toString(QStringLiteral("yyyy-MM-dd")));
    post.insert(QStringLiteral("time"), now.toString(QStringLiteral("HH:mm:ss.zzz")));
    if (!post.contains(QStringLiteral("topic")))
        post.insert(QStringLiteral("topic"), QJsonArray());
    m_posts[kind].insert(id, post);
    return id;
}

std::optional<QString> CommentStore::copyPost(Kind kind, const QString &id, const QString &classId, const QString &time)
{
    const std::lock_guard lock(m_mutex);
    auto &posts = m_posts[kind];
    const auto source = posts.constFind(id);
    if (source == posts.constEnd())
        return std::nullopt;
    QJsonObject copy = *source;
    const QString copyId = QStringLiteral("%1-R%2").arg(id).arg(m_nextCopy++);
    copy.insert(QStringLiteral("id"), copyId);
    copy.insert(QStringLiteral("classId"), classId);
    copy.insert(QStringLiteral("daysAgo"), 0);
    copy.insert(QStringLiteral("time"), time);
    copy.insert(QStringLiteral("topic"), QJsonArray());
    posts.insert(copyId, copy);
    return copyId;
}

bool CommentStore::removePost(Kind kind, const QString &id)
{
    const std::lock_guard lock(m_mutex);
    return m_posts[kind].remove(id) > 0;
}

std::optional<QJsonObject> CommentStore::replyById(Kind kind, const QString &replyId) const
{
    const std::lock_guard lock(m_mutex);
    for (const QJsonObject &post : m_posts.value(kind)) {
        for (const QJsonValue &value : post.value(QStringLiteral("topic")).toArray()) {
            if (value.toObject().value(QStringLiteral("id")).toString() == replyId)
                return value.toObject();
        }
    }
    return std::nullopt;
}

bool CommentStore::removeReply(Kind kind, const QString &replyId)
{
    const std::lock_guard lock(m_mutex);
    for (QJsonObject &post : m_posts[kind]) {
        QJsonArray topic = post.value(QStringLiteral("topic")).toArray();
        for (qsizetype i = 0; i < topic.size(); ++i) {
            if (topic.at(i).toObject().value(QStringLiteral("id")).toString() == replyId) {
                topic.removeAt(i);
                post.insert(QStringLiteral("topic"), topic);
                return true;
            }
        }
    }
    return false;
}

} // namespace devserver
