/*
 * Reads the thread's two kinds of answer through one shared step. replyThreadResult() parses the
 * body, settles the kind and message and, on success, parks the raw "msg" value in `post`.
 * readLoad() takes that value out and unpacks the post and its replies, while readWrite() drops it
 * and keeps kind and message.
 */
#include "comments/reply/ReplyThreadReply.h"

#include "core/requests/SoapCall.h"

namespace {

// A dictionary or list where a text is expected counts as empty text; numbers and other plain
// values are converted.
QString replyThreadText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap:
    case QMetaType::QVariantList:
        return {};
    default:
        return value.toString();
    }
}

ReplyThreadReply replyThreadResult(const QByteArray &body, const QString &operation)
{
    ReplyThreadReply reply;
    const QVariant json = SoapCall::readResult(body, operation + QStringLiteral("Result"));
    if (json.typeId() != QMetaType::QVariantMap || json.toMap().isEmpty())
        return reply;
    const QVariantMap object = json.toMap();
    reply.message = replyThreadText(object.value(QStringLiteral("msg")));
    reply.kind = replyThreadText(object.value(QStringLiteral("result"))) == QLatin1String("success")
                     ? ReplyThreadReply::Kind::Succeeded
                     : ReplyThreadReply::Kind::Refused;
    if (reply.kind == ReplyThreadReply::Kind::Succeeded)
        reply.post.insert(QStringLiteral("msg"), object.value(QStringLiteral("msg")));
    return reply;
}

} // namespace

ReplyThreadReply ReplyThreadReply::readLoad(const QByteArray &body, const QString &operation)
{
    ReplyThreadReply reply = replyThreadResult(body, operation);
    // Taking the parked value leaves `post` empty, so the early returns below never hand it out as
    // a post.
    const QVariant msg = reply.post.take(QStringLiteral("msg"));
    if (reply.kind != Kind::Succeeded)
        return reply;
    // A load's "msg" is data, not a text to show.
    reply.message.clear();
    // A missing or wrongly typed level ends the read but leaves the kind Succeeded: an empty list
    // gives no post, and a post without a "topic" list gives no replies.
    const QVariantList posts = msg.typeId() == QMetaType::QVariantList ? msg.toList() : QVariantList();
    if (posts.isEmpty() || posts.first().typeId() != QMetaType::QVariantMap)
        return reply;
    reply.post = posts.first().toMap();
    const QVariant topic = reply.post.value(QStringLiteral("topic"));
    if (topic.typeId() != QMetaType::QVariantList)
        return reply;
    for (const QVariant &item : topic.toList()) {
        if (item.typeId() == QMetaType::QVariantMap)
            reply.replies.append(item);
    }
    return reply;
}

ReplyThreadReply ReplyThreadReply::readWrite(const QByteArray &body, const QString &operation)
{
    ReplyThreadReply reply = replyThreadResult(body, operation);
    reply.post.clear();
    return reply;
}
