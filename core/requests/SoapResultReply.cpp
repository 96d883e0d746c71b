/*
 * Reads a SOAP result whose "msg" may be a text, a list or an object. An answer is kept apart from
 * a success: any JSON object counts as answered, and a refusal keeps its message.
 */
#include "core/requests/SoapResultReply.h"

#include "core/foundation/HXJModel.h"
#include "core/requests/SoapCall.h"

SoapResultReply SoapResultReply::read(const QByteArray &body, const QString &operation)
{
    SoapResultReply reply;
    const std::optional<QVariantMap> object =
        HXJModel::toDictionaryWithJsonValue(SoapCall::readResult(body, operation + QStringLiteral("Result")));
    if (!object)
        return reply;
    reply.answered = true;
    reply.object = *object;
    reply.success = HXJModel::toStringWithJsonValue(object->value(QStringLiteral("result"))) == QLatin1String("success");
    // The same value goes through three converters; where it is no list or no object, that field
    // stays empty.
    const QVariant msg = object->value(QStringLiteral("msg"));
    reply.msg = HXJModel::toStringWithJsonValue(msg);
    reply.msgList = HXJModel::toArrayWithJsonValue(msg).value_or(QVariantList());
    reply.msgObject = HXJModel::toDictionaryWithJsonValue(msg).value_or(QVariantMap());
    return reply;
}
