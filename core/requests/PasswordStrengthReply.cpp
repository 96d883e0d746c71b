/*
 * Takes rating and description from the top level of the reply, not from a "result" object, and
 * does so for a refusal too, so its description can still be shown.
 */
#include "core/requests/PasswordStrengthReply.h"

#include "core/foundation/HXJModel.h"

PasswordStrengthReply PasswordStrengthReply::read(const QByteArray &body)
{
    PasswordStrengthReply reply;
    reply.envelope = JsonReplyEnvelope::read(body);
    reply.accepted = reply.envelope.succeeded();
    reply.desc = HXJModel::toStringWithJsonValue(reply.envelope.object.value(QStringLiteral("desc")));
    reply.securityLevel = HXJModel::toIntegerWithJsonValue(reply.envelope.object.value(QStringLiteral("securityLevel")));
    return reply;
}
