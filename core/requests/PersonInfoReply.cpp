/*
 * Accepts a reply by its envelope and its list, then takes name and picture from the first record;
 * further records are ignored.
 */
#include "core/requests/PersonInfoReply.h"

#include "core/foundation/HXJModel.h"

PersonInfoReply PersonInfoReply::read(const QByteArray &body)
{
    PersonInfoReply reply;
    reply.envelope = JsonReplyEnvelope::read(body);
    const QVariantList result = HXJModel::toArrayWithJsonValue(reply.envelope.object.value(QStringLiteral("result")))
                                    .value_or(QVariantList());
    // Code 200 with an empty list is not accepted, and this test also keeps first() below from
    // running on an empty list.
    if (!reply.envelope.succeeded() || result.isEmpty())
        return reply;
    reply.accepted = true;
    // A first element that is no object still leaves the reply accepted, with an empty record,
    // name and picture.
    reply.record = HXJModel::toDictionaryWithJsonValue(result.first()).value_or(QVariantMap());
    reply.userName = HXJModel::toStringWithJsonValue(reply.record.value(QStringLiteral("userName")));
    reply.headUrl = HXJModel::toStringWithJsonValue(reply.record.value(QStringLiteral("headUrl")));
    if (reply.headUrl.isEmpty())
        reply.headUrl = HXJModel::toStringWithJsonValue(reply.record.value(QStringLiteral("thumbUrl")));
    return reply;
}
