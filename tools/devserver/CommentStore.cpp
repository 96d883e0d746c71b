/*
 * Keeps teacher comments and album posts in memory as JSON objects, one map per kind keyed by post
 * id, with a post's replies held inside it as its "topic" array. load() turns the seeds' relative
 * days and minutes into fixed dates and replaces whatever was held; later writes change the maps
 * in memory only. One mutex guards the maps and the id counters. Stored posts carry two ordering
 * keys, "moment" and "published", which are stripped before a whole post is handed out.
 */
#include "tools/devserver/CommentStore.h"

#include "tools/devserver/SeedClock.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <algorithm>

namespace devserver {

namespace {

// Maps the keys of comments.json to kinds. load() reads no other keys, so it puts nothing under
// Kind::Moment.
const QMap<QString, CommentStore::Kind> &commentStoreKinds()
{
    // Moment posts and their replies are the moment store's.
    static const QMap<QString, CommentStore::Kind> kinds = {{QStringLiteral("comments"), CommentStore::Kind::Comment},
                                                             {QStringLiteral("albums"), CommentStore::Kind::Album}};
    return kinds;
}

// The moment a post was made, kept to order the lists; the services never send it.
const QString kCommentStoreMoment = QStringLiteral("moment");

// Derives day, clock time and sort key from the same `at`, so what is shown and the order agree.
// Values already present are overwritten, which is how copyPost() gives a copy its new time.
QJsonObject commentStoreDated(QJsonObject post, const QDateTime &at)
{
    post.insert(QStringLiteral("date"), at.toString(QStringLiteral("yyyy-MM-dd")));
    post.insert(QStringLiteral("time"), at.toString(QStringLiteral("HH:mm")));
    post.insert(kCommentStoreMoment, SeedClock::text(at));
    return post;
}

// A post as the services send it.
QJsonObject commentStoreShown(QJsonObject post)
{
    post.remove(kCommentStoreMoment);
    post.remove(QStringLiteral("published"));
    return post;
}

} // namespace

// Builds the new maps aside and takes the lock only to put them in place, so an unreadable file
// leaves the store as it was. `error` may be null.
bool CommentStore::load(const QString &dataDir, const SeedClock &clock, QString *error)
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
            const QTime clockTime = QTime::fromString(post.value(QStringLiteral("time")).toString(), QStringLiteral("HH:mm"));
            // take() also removes "daysAgo", so it is not sent with the post. A missing or
            // malformed "time" counts as 09:00.
            const QDateTime at = clock.at(post.take(QStringLiteral("daysAgo")).toInt(), clockTime.isValid() ? clockTime : QTime(9, 0));
            const QJsonArray seeded = post.value(QStringLiteral("topic")).toArray();
            QJsonArray topic;
            for (const QJsonValue &replyValue : seeded) {
                QJsonObject reply = replyValue.toObject();
                // topic.size() is the count of replies already dated, hence this reply's index: 0,
                // 1, 2 in a thread of three.
                const QDateTime written = clock.replyAt(at, int(topic.size()), int(seeded.size()),
                                                        reply.take(QStringLiteral("minutesAgo")).toInt());
                reply.insert(QStringLiteral("parentdate"), written.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
                topic.append(reply);
            }
            post.insert(QStringLiteral("topic"), topic);
            loaded[kind.value()].insert(post.value(QStringLiteral("id")).toString(), commentStoreDated(post, at));
        }
    }
    const std::lock_guard lock(m_mutex);
    m_posts = std::move(loaded);
    return true;
}

std::optional<QJsonObject> CommentStore::post(Kind kind, const QString &id) const
{
    const std::lock_guard lock(m_mutex);
    // value() gives an empty map for a kind without posts, and the local copy keeps `it` valid.
    const auto posts = m_posts.value(kind);
    const auto it = posts.constFind(id);
    if (it == posts.constEnd())
        return std::nullopt;
    return commentStoreShown(*it);
}

std::optional<QJsonObject> CommentStore::addReply(Kind kind, const QString &postId, QJsonObject reply)
{
    const std::lock_guard lock(m_mutex);
    auto &posts = m_posts[kind];
    const auto it = posts.find(postId);
    if (it == posts.end())
        return std::nullopt;
    // One counter serves all kinds: the first reply gets "90001" as both "id" and "topicid", the
    // next "90002". Values the caller set under these keys are replaced.
    const QString id = QString::number(m_nextReply++);
    reply.insert(QStringLiteral("id"), id);
    reply.insert(QStringLiteral("topicid"), id);
    QJsonArray topic = it->value(QStringLiteral("topic")).toArray();
    topic.append(reply);
    // toArray() gave a copy, so without putting it back the new reply would be lost.
    it->insert(QStringLiteral("topic"), topic);
    return reply;
}

std::optional<QJsonObject> CommentStore::reply(Kind kind, const QString &postId, const QString &topicId) const
{
    // post() locks and unlocks the mutex itself; holding it here as well would deadlock, since
    // std::mutex is not recursive.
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
    // Newest first; of one second the one published last ("published" counts up).
    std::stable_sort(out.begin(), out.end(), [](const QJsonObject &a, const QJsonObject &b) {
        const QString ma = a.value(kCommentStoreMoment).toString();
        const QString mb = b.value(kCommentStoreMoment).toString();
        if (ma != mb)
            return ma > mb;
        // A post without "published" counts as 0 and so follows those published in the same
        // second.
        return a.value(QStringLiteral("published")).toInt() > b.value(QStringLiteral("published")).toInt();
    });
    // Must come after the sort, which reads the keys removed here.
    for (QJsonObject &post : out)
        post = commentStoreShown(post);
    return out;
}

QString CommentStore::addPost(Kind kind, QJsonObject post, const QDateTime &now)
{
    const std::lock_guard lock(m_mutex);
    // Serves as both id and tie-breaker. copyPost() draws on the same counter, so after "P1" and
    // one copy the next post is "P3".
    const int number = ++m_published;
    const QString id = QStringLiteral("P%1").arg(number);
    post.insert(QStringLiteral("id"), id);
    post.insert(QStringLiteral("published"), number);
    if (!post.contains(QStringLiteral("topic")))
        post.insert(QStringLiteral("topic"), QJsonArray());
    m_posts[kind].insert(id, commentStoreDated(post, now));
    return id;
}

std::optional<QString> CommentStore::copyPost(Kind kind, const QString &id, const QString &classId, const QDateTime &now)
{
    const std::lock_guard lock(m_mutex);
    auto &posts = m_posts[kind];
    const auto source = posts.constFind(id);
    if (source == posts.constEnd())
        return std::nullopt;
    QJsonObject copy = *source;
    // The first copy, made of "15", is "15-R1"; the counter is shared by all sources, so a copy of
    // "20" made next is "20-R2".
    const QString copyId = QStringLiteral("%1-R%2").arg(id).arg(m_nextCopy++);
    copy.insert(QStringLiteral("id"), copyId);
    copy.insert(QStringLiteral("classId"), classId);
    // Keeping the source's number could sort the copy behind earlier posts of the same second.
    copy.insert(QStringLiteral("published"), ++m_published);
    copy.insert(QStringLiteral("topic"), QJsonArray());
    posts.insert(copyId, commentStoreDated(copy, now));
    return copyId;
}

bool CommentStore::removePost(Kind kind, const QString &id)
{
    const std::lock_guard lock(m_mutex);
    // The replies are stored inside the post and go with it.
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
    // The reference lets the insert below change the stored post. Returning right after the
    // removal means `i` is not used again on the shortened array.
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
