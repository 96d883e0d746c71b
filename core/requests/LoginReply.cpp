/*
 * Fills its fields whatever the code says and has no accepted flag, so the caller must test the
 * envelope and hasResult itself.
 */
#include "core/requests/LoginReply.h"

#include "core/foundation/HXJModel.h"

LoginReply LoginReply::read(const QByteArray &body)
{
    LoginReply reply;
    reply.envelope = JsonReplyEnvelope::read(body);
    const std::optional<QVariantMap> result =
        HXJModel::toDictionaryWithJsonValue(reply.envelope.object.value(QStringLiteral("result")));
    // An empty "result" object still counts as present; level 0 and no roles alone would not tell
    // it from a missing one.
    reply.hasResult = result.has_value();
    const QVariantMap values = result.value_or(QVariantMap());
    reply.securityLevel = HXJModel::toIntegerWithJsonValue(values.value(QStringLiteral("securityLevel")));
    reply.roles = HXJModel::toArrayWithJsonValue(values.value(QStringLiteral("roles"))).value_or(QVariantList());
    return reply;
}
