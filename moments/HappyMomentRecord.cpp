/*
 * Turns a page reply into a list of posts and reads single values out of a post. readPage checks
 * the reply step by step and hands each entry of "lists" to readPost, which cleans the post's
 * three arrays; the other readers then work on such a map. Nothing is kept between calls, so a
 * post changed by its screen is read as it stands.
 */
#include "moments/HappyMomentRecord.h"

#include "core/foundation/HXJModel.h"

#include <QJsonDocument>

namespace {

const QString happyMomentPicsKey = QStringLiteral("pics");
const QString happyMomentAttachmentsKey = QStringLiteral("attachments");
const QString happyMomentCommentsKey = QStringLiteral("comments");

// The array's object entries; a value that is no array stays as it was (readers treat it
// as empty).
QVariant happyMomentObjectsOnly(const QVariant &value)
{
    // A non-array is returned unchanged, not replaced by an empty list; pics(), attachments() and
    // comments() turn it into an empty list when they read it.
    const auto array = HXJModel::toArrayWithJsonValue(value);
    if (!array)
        return value;
    QVariantList objects;
    for (const QVariant &entry : *array) {
        if (const auto object = HXJModel::toDictionaryWithJsonValue(entry))
            objects.append(*object);
    }
    return objects;
}

// One string is appended for each entry, even where the key is missing, so index i here is entry i
// of the list.
QStringList happyMomentUrls(const QVariantList &entries, const QString &key)
{
    QStringList urls;
    for (const QVariant &entry : entries)
        urls.append(HXJModel::toStringWithJsonValue(entry.toMap().value(key)));
    return urls;
}

} // namespace

HappyMomentRecord::Page HappyMomentRecord::readPage(const QByteArray &body)
{
    Page page;
    // A body that is no JSON object returns the default page: isObject false and code 0.
    const auto json = HXJModel::toDictionaryWithJsonValue(QJsonDocument::fromJson(body).toVariant());
    if (!json)
        return page;
    page.isObject = true;
    page.code = HXJModel::toIntegerWithJsonValue(json->value(QStringLiteral("code")));
    page.msg = HXJModel::toStringWithJsonValue(json->value(QStringLiteral("msg")));
    // A refused page still carries its code and msg, so the caller can show the reason.
    if (page.code != 200)
        return page;
    page.accepted = true;
    const auto result = HXJModel::toDictionaryWithJsonValue(json->value(QStringLiteral("result")));
    const auto lists = result ? HXJModel::toArrayWithJsonValue(result->value(QStringLiteral("lists"))) : std::nullopt;
    if (!lists)
        return page;
    QVariantList posts;
    // Dropped entries leave no gap: with a non-object second of three, the third becomes index 1.
    for (const QVariant &entry : *lists) {
        if (const auto post = readPost(entry))
            posts.append(*post);
    }
    // An empty array is stored as an empty list, which differs from no list at all.
    page.lists = posts;
    return page;
}

std::optional<QVariantMap> HappyMomentRecord::readPost(const QVariant &entry)
{
    auto post = HXJModel::toDictionaryWithJsonValue(entry);
    if (!post)
        return std::nullopt;
    // Only keys the post has are rewritten, so cleaning does not add an array the server left out.
    for (const QString &key : {happyMomentPicsKey, happyMomentAttachmentsKey, happyMomentCommentsKey}) {
        if (post->contains(key))
            post->insert(key, happyMomentObjectsOnly(post->value(key)));
    }
    return post;
}

QString HappyMomentRecord::postId(const QVariantMap &post)
{
    return HXJModel::toStringWithJsonValue(post.value(QStringLiteral("id")));
}

QString HappyMomentRecord::title(const QVariantMap &post)
{
    return HXJModel::toStringWithJsonValue(post.value(QStringLiteral("title")));
}

QVariantList HappyMomentRecord::pics(const QVariantMap &post)
{
    return HXJModel::toArrayWithJsonValue(post.value(happyMomentPicsKey)).value_or(QVariantList());
}

QVariantList HappyMomentRecord::attachments(const QVariantMap &post)
{
    return HXJModel::toArrayWithJsonValue(post.value(happyMomentAttachmentsKey)).value_or(QVariantList());
}

QVariantList HappyMomentRecord::comments(const QVariantMap &post)
{
    return HXJModel::toArrayWithJsonValue(post.value(happyMomentCommentsKey)).value_or(QVariantList());
}

QStringList HappyMomentRecord::pictureUrls(const QVariantMap &post)
{
    return happyMomentUrls(pics(post), QStringLiteral("picurl"));
}

QStringList HappyMomentRecord::attachmentUrls(const QVariantMap &post)
{
    return happyMomentUrls(attachments(post), QStringLiteral("atturl"));
}

bool HappyMomentRecord::isVideoPost(const QVariantMap &post)
{
    // Only the first attachment decides. The search is case-sensitive and not tied to the end:
    // "a.mp4?x=1" counts, "A.MP4" does not.
    const QStringList urls = attachmentUrls(post);
    return !urls.isEmpty() && urls.first().contains(QLatin1String(".mp4"));
}

QString HappyMomentRecord::isClick(const QVariantMap &post)
{
    return HXJModel::toStringWithJsonValue(post.value(QStringLiteral("isclick")));
}

qint64 HappyMomentRecord::clickCount(const QVariantMap &post)
{
    return HXJModel::toIntegerWithJsonValue(post.value(QStringLiteral("clickcount")));
}

bool HappyMomentRecord::hasClickCount(const QVariantMap &post)
{
    return post.contains(QStringLiteral("clickcount"));
}
