/*
 * Keeps the moments in memory as JSON objects, with their replies nested inside them, behind one
 * mutex. Loading builds posts, praise and class maps from two seed files and puts them in place
 * together at the end. Reads scan the list and return copies; changes edit the list itself and are
 * not written back to the files. The newest-first order comes from the sort at load and is kept by
 * putting new posts in front. A reply's clip is stored under "videopath" and renamed to or from
 * the thread's "vieopath" on the way in and out.
 */
#include "tools/devserver/MomentStore.h"

#include "tools/devserver/DataStore.h"
#include "tools/devserver/SeedClock.h"

#include <QDir>
#include <QTime>

namespace devserver {

// Works on locals until both files are read, so a failure returns false and leaves the store as it
// was.
bool MomentStore::load(const QString &dataDir, const SeedClock &clock, QString *error)
{
    QJsonObject seed, school;
    if (!DataStore::readJson(QDir(dataDir).filePath(QStringLiteral("moments.json")), &seed, error)
        || !DataStore::readJson(QDir(dataDir).filePath(QStringLiteral("school.json")), &school, error))
        return false;
    QList<QJsonObject> posts;
    for (const QJsonValue &value : seed.value(QStringLiteral("posts")).toArray()) {
        QJsonObject post = value.toObject();
        // take() also removes "daysAgo" and "hour", so these seed keys do not stay in the post. A
        // missing "daysAgo" counts as 0 and a missing "hour" as 9.
        const int daysAgo = post.take(QStringLiteral("daysAgo")).toInt();
        const QDateTime at = clock.at(daysAgo, QTime(post.take(QStringLiteral("hour")).toInt(9), 0));
        post.insert(QStringLiteral("createtime"), SeedClock::text(at));
        // Replies come an hour apart after the post, and never after the start.
        const QJsonArray seeded = post.value(QStringLiteral("comments")).toArray();
        QJsonArray comments;
        for (const QJsonValue &reply : seeded) {
            QJsonObject r = reply.toObject();
            const int index = int(comments.size());
            // The last argument is the minutes from the post to the server's start, less one hour
            // for each reply up to this one. For a post 300 minutes old the first reply passes 240
            // and the second 180; for one 30 minutes old the first passes -30.
            r.insert(QStringLiteral("parentdate"),
                     SeedClock::text(clock.replyAt(at, index, int(seeded.size()), int(at.secsTo(clock.start()) / 60) - 60 * (index + 1))));
            comments.append(r);
        }
        post.insert(QStringLiteral("comments"), comments);
        posts.append(post);
    }
    // Times are compared as text, so the order holds only while SeedClock::text writes them in a
    // form that sorts by time. Posts with equal times keep their seed order.
    std::stable_sort(posts.begin(), posts.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QStringLiteral("createtime")).toString() > b.value(QStringLiteral("createtime")).toString();
    });
    QList<QPair<QString, QString>> praise;
    const QJsonObject praiseSeed = seed.value(QStringLiteral("praise")).toObject();
    // Flattens a map of post id to user ids into pairs: {"a": ["1", "2"]} becomes (a, 1) and (a,
    // 2).
    for (auto it = praiseSeed.begin(); it != praiseSeed.end(); ++it) {
        for (const QJsonValue &user : it.value().toArray())
            praise.append({it.key(), user.toString()});
    }
    QHash<QString, QString> classSchool, childClass;
    for (const QJsonValue &klass : school.value(QStringLiteral("classes")).toArray())
        classSchool.insert(klass[QStringLiteral("classId")].toString(), klass[QStringLiteral("schoolId")].toString());
    for (const QJsonValue &child : school.value(QStringLiteral("children")).toArray())
        childClass.insert(child[QStringLiteral("studentId")].toString(), child[QStringLiteral("classId")].toString());

    // The lock is taken only now, so reading files does not hold up other callers, and no call can
    // see new posts beside old class maps.
    const std::lock_guard lock(m_mutex);
    m_posts = std::move(posts);
    m_praise = std::move(praise);
    m_classSchool = std::move(classSchool);
    m_childClass = std::move(childClass);
    return true;
}

QList<QPair<QString, QString>> MomentStore::seededPraise() const
{
    const std::lock_guard lock(m_mutex);
    return m_praise;
}

// The classes come in no fixed order, since they are read out of a hash. An empty school id
// matches none, not even a class seeded without a school.
QStringList MomentStore::classesOfSchool(const QString &schoolId) const
{
    const std::lock_guard lock(m_mutex);
    QStringList classes;
    for (auto it = m_classSchool.begin(); it != m_classSchool.end(); ++it) {
        if (!schoolId.isEmpty() && it.value() == schoolId)
            classes.append(it.key());
    }
    return classes;
}

QString MomentStore::classOfChild(const QString &childId) const
{
    const std::lock_guard lock(m_mutex);
    // An unknown child gives an empty string.
    return m_childClass.value(childId);
}

// `keep` is called with the mutex held, and the mutex is not recursive: a filter that calls back
// into this store would hang.
QList<QJsonObject> MomentStore::posts(const std::function<bool(const QJsonObject &)> &keep) const
{
    const std::lock_guard lock(m_mutex);
    QList<QJsonObject> kept;
    for (const QJsonObject &post : m_posts) {
        if (keep(post))
            kept.append(post);
    }
    return kept;
}

std::optional<QJsonObject> MomentStore::post(const QString &postId) const
{
    const std::lock_guard lock(m_mutex);
    for (const QJsonObject &post : m_posts) {
        if (post.value(QStringLiteral("id")).toString() == postId)
            return post;
    }
    return std::nullopt;
}

QString MomentStore::addPost(QJsonObject post, const QDateTime &now)
{
    const std::lock_guard lock(m_mutex);
    // The counter is raised first and padded to three digits, so the ids start at "98001". After
    // "98999" comes "981000", longer but still distinct.
    const QString id = QStringLiteral("98%1").arg(++m_published, 3, 10, QLatin1Char('0'));
    post.insert(QStringLiteral("id"), id);
    // Like "id" and "comments", this replaces whatever the caller put under the key.
    post.insert(QStringLiteral("createtime"), now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    post.insert(QStringLiteral("comments"), QJsonArray());
    m_posts.prepend(post);
    return id;
}

std::optional<QJsonObject> MomentStore::threadPost(const QString &postId) const
{
    // post() takes the lock itself, so it must not be held here. What follows changes only the
    // copy.
    auto found = post(postId);
    if (!found)
        return std::nullopt;
    QJsonArray topic;
    for (const QJsonValue &value : found->take(QStringLiteral("comments")).toArray()) {
        QJsonObject reply = value.toObject();
        // Moves the value to the other key. A reply without "videopath" gets no "vieopath" either,
        // as inserting an undefined value adds nothing.
        reply.insert(QStringLiteral("vieopath"), reply.take(QStringLiteral("videopath")));
        topic.append(reply);
    }
    found->insert(QStringLiteral("topic"), topic);
    return found;
}

std::optional<QJsonObject> MomentStore::reply(const QString &postId, const QString &topicId) const
{
    const auto found = post(postId);
    // A reply lacking a "topicid" reads as an empty string, so an empty id would otherwise match
    // it.
    if (!found || topicId.isEmpty())
        return std::nullopt;
    for (const QJsonValue &value : found->value(QStringLiteral("comments")).toArray()) {
        if (value[QStringLiteral("topicid")].toString() == topicId)
            return value.toObject();
    }
    return std::nullopt;
}

std::optional<QJsonObject> MomentStore::addReply(const QString &postId, QJsonObject reply)
{
    const std::lock_guard lock(m_mutex);
    for (QJsonObject &post : m_posts) {
        if (post.value(QStringLiteral("id")).toString() != postId)
            continue;
        // A number is used up only once the post is found. Seeded replies need ids outside this
        // running range, because lookups take the first match.
        const QString id = QString::number(m_nextReply++);
        reply.insert(QStringLiteral("topicid"), id);
        // The lists spell the clip's key "videopath".
        reply.insert(QStringLiteral("videopath"), reply.take(QStringLiteral("vieopath")));
        // toArray() gives a copy, so the longer array has to be put back into the post below.
        QJsonArray comments = post.value(QStringLiteral("comments")).toArray();
        comments.append(reply);
        post.insert(QStringLiteral("comments"), comments);
        return reply;
    }
    return std::nullopt;
}

MomentStore::RemoveReply MomentStore::removeReply(const QString &topicId, const QString &userId)
{
    // Keeps what stands before the first "$": "12$3" becomes "12", and a bare id stays whole.
    const QString bareUser = userId.section(QLatin1Char('$'), 0, 0);
    const std::lock_guard lock(m_mutex);
    for (QJsonObject &post : m_posts) {
        QJsonArray comments = post.value(QStringLiteral("comments")).toArray();
        for (int i = 0; i < comments.size(); ++i) {
            if (topicId.isEmpty() || comments.at(i)[QStringLiteral("topicid")].toString() != topicId)
                continue;
            // The first reply with the id settles the answer; a wrong or empty user ends the
            // search without a change.
            if (bareUser.isEmpty() || comments.at(i)[QStringLiteral("userid")].toString() != bareUser)
                return RemoveReply::NotOwner;
            comments.removeAt(i);
            post.insert(QStringLiteral("comments"), comments);
            return RemoveReply::Removed;
        }
    }
    return RemoveReply::NotFound;
}

// Checks in the same order as removeReply: the id first, then the owner, so a stranger gets
// NotOwner only for a post that exists.
MomentStore::RemoveReply MomentStore::removePost(const QString &postId, const QString &userId)
{
    const QString bareUser = userId.section(QLatin1Char('$'), 0, 0);
    const std::lock_guard lock(m_mutex);
    for (qsizetype i = 0; i < m_posts.size(); ++i) {
        if (postId.isEmpty() || m_posts.at(i).value(QStringLiteral("id")).toString() != postId)
            continue;
        if (bareUser.isEmpty() || m_posts.at(i).value(QStringLiteral("userid")).toString() != bareUser)
            return RemoveReply::NotOwner;
        // The replies go with the post, since they are stored inside it. The function returns at
        // once, so the shifted indexes are not used.
        m_posts.removeAt(i);
        return RemoveReply::Removed;
    }
    return RemoveReply::NotFound;
}

} // namespace devserver
