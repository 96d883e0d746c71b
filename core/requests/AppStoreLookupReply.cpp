/*
 * Takes the "results" list out of the JSON body without looking at any status code; a body that is
 * no JSON object ends as an empty list, and so as not found.
 */
#include "core/requests/AppStoreLookupReply.h"

#include "core/foundation/HXJModel.h"
#include "core/requests/JsonReplyEnvelope.h"

AppStoreLookupReply AppStoreLookupReply::read(const QByteArray &body)
{
    AppStoreLookupReply reply;
    const JsonReplyEnvelope envelope = JsonReplyEnvelope::read(body);
    const QVariantList results =
        HXJModel::toArrayWithJsonValue(envelope.object.value(QStringLiteral("results"))).value_or(QVariantList());
    // Each pass overwrites the version: entries "1.0" and "1.1" give "1.1", and a last entry
    // without a version clears the one before.
    for (const QVariant &entry : results) {
        const QVariantMap store = HXJModel::toDictionaryWithJsonValue(entry).value_or(QVariantMap());
        reply.version = HXJModel::toStringWithJsonValue(store.value(QStringLiteral("version")));
    }
    reply.found = !results.isEmpty();
    return reply;
}
