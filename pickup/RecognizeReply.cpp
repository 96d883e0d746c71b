/*
 * Parses a reply body through its envelope and takes the result text only after success, so a
 * refused reply's stays empty.
 */
#include "pickup/RecognizeReply.h"

#include "core/foundation/HXJModel.h"

RecognizeReply RecognizeReply::read(const QByteArray &body)
{
    RecognizeReply reply;
    reply.envelope = JsonReplyEnvelope::read(body);
    reply.accepted = reply.envelope.succeeded();
    if (reply.accepted)
        reply.result = HXJModel::toStringWithJsonValue(reply.envelope.object.value(QStringLiteral("result")));
    return reply;
}
