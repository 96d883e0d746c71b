/*
 * Reads the envelope first and lets its success test decide whether "result" is looked at, so a
 * refused reply carries no activities even when it sends some.
 */
#include "core/requests/ActivityListReply.h"

#include "core/foundation/HXJModel.h"

ActivityListReply ActivityListReply::read(const QByteArray &body)
{
    ActivityListReply reply;
    reply.envelope = JsonReplyEnvelope::read(body);
    reply.accepted = reply.envelope.succeeded();
    if (reply.accepted)
        reply.activities = HXJModel::toArrayWithJsonValue(reply.envelope.object.value(QStringLiteral("result")))
                               .value_or(QVariantList());
    return reply;
}
