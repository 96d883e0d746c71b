/*
 * Turns the bytes of two SOAP replies into typed results. parentPickUpResult does the step both
 * share, from the body to a JSON object and its success flag, and each read() then takes "msg" out
 * of that object. A reply starts as Unreadable and its kind is raised as the checks pass, so an
 * early return already carries the right kind.
 */
#include "pickup/ParentPickUpReply.h"

#include "core/requests/SoapCall.h"
#include "pickup/PickUpEvent.h"

namespace {

// The result object of a reply and whether it said "success"; nothing when unreadable.
std::optional<std::pair<QVariantMap, bool>> parentPickUpResult(const QByteArray &body, const char *operation)
{
    // The result element is named after the operation: "getIdentification" is looked up as
    // "getIdentificationResult".
    const QVariant json = SoapCall::readResult(body, QString::fromLatin1(operation) + QStringLiteral("Result"));
    if (json.typeId() != QMetaType::QVariantMap || json.toMap().isEmpty())
        return std::nullopt;
    const QVariantMap object = json.toMap();
    return std::make_pair(object, PickUpEvent::text(object, QStringLiteral("result")) == QLatin1String("success"));
}

// Elements that are no maps are dropped: a list of map, text, map gives two entries. A value that
// is no list gives none.
QVariantList parentPickUpMaps(const QVariant &value)
{
    QVariantList maps;
    if (value.typeId() != QMetaType::QVariantList)
        return maps;
    for (const QVariant &item : value.toList()) {
        if (item.typeId() == QMetaType::QVariantMap)
            maps.append(item);
    }
    return maps;
}

} // namespace

ParentPickUpReply ParentPickUpReply::read(const QByteArray &body)
{
    ParentPickUpReply reply;
    const auto result = parentPickUpResult(body, kOperation);
    if (!result)
        return reply;
    if (!result->second) {
        reply.kind = Kind::Refused;
        return reply;
    }
    reply.kind = Kind::Loaded;
    reply.events = parentPickUpMaps(result->first.value(QStringLiteral("msg")));
    return reply;
}

RecognizeChildReply RecognizeChildReply::read(const QByteArray &body)
{
    RecognizeChildReply reply;
    const auto result = parentPickUpResult(body, kOperation);
    if (!result)
        return reply;
    if (!result->second) {
        reply.kind = Kind::Refused;
        return reply;
    }
    const QVariant msg = result->first.value(QStringLiteral("msg"));
    // Set ahead of the two checks so that either early return reports it.
    reply.kind = Kind::Unusable;
    if (msg.typeId() != QMetaType::QVariantList)
        return reply;
    const QVariantList list = msg.toList();
    // An empty list passes as Loaded; child() and persons() then return empty results.
    if (!list.isEmpty() && list.first().typeId() != QMetaType::QVariantMap)
        return reply;
    reply.kind = Kind::Loaded;
    reply.msg = list;
    return reply;
}

QVariantMap RecognizeChildReply::child(const QVariantList &msg)
{
    return msg.isEmpty() ? QVariantMap() : msg.first().toMap();
}

QVariantList RecognizeChildReply::persons(const QVariantList &msg)
{
    return parentPickUpMaps(child(msg).value(QStringLiteral("parents")));
}
