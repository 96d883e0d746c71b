// The reply reader of GetNotificationsRequest, kept apart from the request so that it links
// without the settings store and the screens behind it.

#include "notices/GetNotificationsRequest.h"

#include "core/foundation/HXJModel.h"

#include <QJsonDocument>

GetNotificationsRequest::Reply GetNotificationsRequest::parseReply(const QByteArray &body)
{
    Reply reply;
    const std::optional<QVariantMap> json = HXJModel::toDictionaryWithJsonValue(QJsonDocument::fromJson(body).toVariant());
    if (!json || json->isEmpty())
        return reply;
    reply.code = HXJModel::toIntegerWithJsonValue(json->value(QStringLiteral("code")));
    reply.msg = HXJModel::toStringWithJsonValue(json->value(QStringLiteral("msg")));
    reply.exceptionDesc = HXJModel::toStringWithJsonValue(json->value(QStringLiteral("ExceptionDesc")));
    if (reply.code != 200)
        return reply;
    reply.accepted = true;
    for (const QVariant &day : HXJModel::toArrayWithJsonValue(json->value(QStringLiteral("result"))).value_or(QVariantList()))
        reply.records.append(QXEveryDayRecord::initWithJsonV1(day));
    return reply;
}
