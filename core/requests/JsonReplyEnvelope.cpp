#include "core/requests/JsonReplyEnvelope.h"

#include "core/foundation/HXJModel.h"
#include "core/requests/TolvaneRequest.h"

#include <QJsonDocument>

JsonReplyEnvelope JsonReplyEnvelope::read(const QByteArray &body, const QString &codeKey, const QString &messageKey)
{
    JsonReplyEnvelope envelope;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return envelope;
    envelope.parsed = true;
    envelope.object = document.toVariant().toMap();
    envelope.code = HXJModel::toIntegerWithJsonValue(envelope.object.value(codeKey));
    envelope.msg = HXJModel::toStringWithJsonValue(envelope.object.value(messageKey));
    return envelope;
}

void JsonReplyEnvelope::applyTo(TolvaneRequest &request) const
{
    if (!parsed)
        return;
    request.setResultCode(code);
    request.setResultMsg(msg);
}
