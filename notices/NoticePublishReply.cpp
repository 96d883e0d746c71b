/*
 * Reads a publish reply in stages and stops at the first that fails, so the fields filled so far
 * tell how far it got.
 */
#include "notices/NoticePublishReply.h"

#include "core/foundation/HXJModel.h"

#include <QJsonDocument>

NoticePublishReply NoticePublishReply::read(const QByteArray &body)
{
    NoticePublishReply reply;
    const std::optional<QVariantMap> json = HXJModel::toDictionaryWithJsonValue(QJsonDocument::fromJson(body).toVariant());
    if (!json)
        return reply;
    // Set before the code is looked at, so that NoticePublisher can tell an unreadable body from a
    // refusal with its own message.
    reply.isObject = true;
    reply.code = HXJModel::toIntegerWithJsonValue(json->value(QStringLiteral("code")));
    reply.msg = HXJModel::toStringWithJsonValue(json->value(QStringLiteral("msg")));
    if (reply.code != 200)
        return reply;
    reply.accepted = true;
    if (const std::optional<QVariantMap> result = HXJModel::toDictionaryWithJsonValue(json->value(QStringLiteral("result"))))
        reply.infoId = HXJModel::toStringWithJsonValue(result->value(QStringLiteral("infoId")));
    return reply;
}
