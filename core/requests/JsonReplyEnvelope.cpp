/*
 * Parses a body into the frame the reply readers share and hands its code and message on to a
 * request. The whole object is kept, so a reader can take its own fields from it without parsing
 * again.
 */
#include "core/requests/JsonReplyEnvelope.h"

#include "core/foundation/HXJModel.h"
#include "core/foundation/HXJModelJsonReader.h"
#include "core/requests/TolvaneRequest.h"

JsonReplyEnvelope JsonReplyEnvelope::read(const QByteArray &body, const QString &codeKey, const QString &messageKey)
{
    JsonReplyEnvelope envelope;
    // The one-pass reader every request reply takes, not Qt's parse and copy.
    const std::optional<QVariantMap> object =
        HXJModel::toDictionaryWithJsonValue(HXJModelJsonReader::documentVariant(body));
    // Malformed JSON, or JSON that is not an object, returns the defaults: parsed false, code 0
    // and an empty object in which a reader's lookups find nothing.
    if (!object)
        return envelope;
    envelope.parsed = true;
    envelope.object = *object;
    envelope.code = HXJModel::toIntegerWithJsonValue(envelope.object.value(codeKey));
    envelope.msg = HXJModel::toStringWithJsonValue(envelope.object.value(messageKey));
    return envelope;
}

void JsonReplyEnvelope::applyTo(TolvaneRequest &request) const
{
    // The default code 0 would otherwise replace the request's own.
    if (!parsed)
        return;
    request.setResultCode(code);
    request.setResultMsg(msg);
}
