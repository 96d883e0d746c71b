// The reply reader of DeleteNotifacationsRequest, kept apart from the request so that it links
// without the settings store and the screens behind it.

#include "notices/DeleteNotifacationsRequest.h"

#include "core/foundation/HXJModel.h"

#include <QJsonDocument>

DeleteNotifacationsRequest::Reply DeleteNotifacationsRequest::parseReply(const QByteArray &body)
{
    Reply reply;
    const std::optional<QVariantMap> json = HXJModel::toDictionaryWithJsonValue(QJsonDocument::fromJson(body).toVariant());
    if (!json)
        return reply;
    reply.code = HXJModel::toIntegerWithJsonValue(json->value(QStringLiteral("code")));
    reply.msg = HXJModel::toStringWithJsonValue(json->value(QStringLiteral("msg")));
    reply.accepted = reply.code == 200;
    return reply;
}
