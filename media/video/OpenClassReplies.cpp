/*
 * Turns the raw bytes of the two camera replies into plain values and touches no shared state.
 * Each read starts from a reply that means failure and upgrades it only as the body proves
 * readable, then accepted, then filled.
 */
#include "media/video/OpenClassReplies.h"

#include "core/foundation/HXJModel.h"

#include <QJsonDocument>
#include <QJsonObject>

OpenClassListReply OpenClassListReply::read(const QByteArray &body)
{
    OpenClassListReply reply;
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return reply;
    const QVariantMap object = document.object().toVariantMap();
    // From here on a refusal by the server can be told from a body that is no JSON object.
    reply.parsed = true;
    reply.code = HXJModel::toIntegerWithJsonValue(object.value(QStringLiteral("code")));
    reply.msg = HXJModel::toStringWithJsonValue(object.value(QStringLiteral("msg")));
    reply.accepted = reply.code == 200;
    if (reply.accepted)
        reply.cameras = HXJModel::toArrayWithJsonValue(object.value(QStringLiteral("result"))).value_or(QVariantList());
    return reply;
}

OpenClassUrlReply OpenClassUrlReply::read(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    // A body such as "[]" or broken text becomes an empty map, which fromJson reports as
    // Unreadable, just like "{}".
    return fromJson(document.isObject() ? document.object().toVariantMap() : QVariantMap());
}

OpenClassUrlReply OpenClassUrlReply::fromJson(const QVariantMap &json)
{
    OpenClassUrlReply reply;
    reply.json = json;
    if (json.isEmpty())
        return reply;
    reply.msg = HXJModel::toStringWithJsonValue(json.value(QStringLiteral("msg")));
    if (HXJModel::toIntegerWithJsonValue(json.value(QStringLiteral("code"))) != 200) {
        reply.kind = Kind::Refused;
        return reply;
    }
    // An empty "result" carries no address (never the first of nothing).
    const QVariantList result = HXJModel::toArrayWithJsonValue(json.value(QStringLiteral("result"))).value_or(QVariantList());
    const QVariantMap first = result.isEmpty() ? QVariantMap() : result.first().toMap();
    reply.videoUrl = HXJModel::toStringWithJsonValue(first.value(QStringLiteral("videoUrl")));
    // With code 200, a "result" of [] ends as NoAddress, and so does a first element without
    // "videoUrl"; later elements are not looked at.
    reply.kind = reply.videoUrl.isEmpty() ? Kind::NoAddress : Kind::Address;
    return reply;
}
