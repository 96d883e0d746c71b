/*
 * Turns the body of an album answer into a page whose posts hold, under "topic", a list of reply
 * maps alone; their other keys stay as read.
 */
#include "album/BabyAlbumPage.h"

#include "core/foundation/HXJModel.h"

TeacherCommentsReply BabyAlbumPage::fromBody(const QByteArray &body, const char *operation)
{
    TeacherCommentsReply page = TeacherCommentsReply::fromBody(body, QString::fromLatin1(operation));
    const QString topicKey = QStringLiteral("topic");
    for (QVariantMap &post : page.posts) {
        if (!post.contains(topicKey))
            continue;
        QVariantList replies;
        for (const QVariant &entry : HXJModel::toArrayWithJsonValue(post.value(topicKey)).value_or(QVariantList())) {
            if (const auto reply = HXJModel::toDictionaryWithJsonValue(entry))
                replies.append(*reply);
        }
        // A "topic" that is no array ends as an empty list.
        post.insert(topicKey, replies);
    }
    return page;
}
