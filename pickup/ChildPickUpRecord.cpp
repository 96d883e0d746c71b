/*
 * Reads the teacher's pick-up reply and the fields of the child records in it. A body goes from
 * read, which takes the operation's result element out of it, to fromJson, which sorts it into one
 * of the three kinds. The map filter serves both the children of a reply and the events of a
 * child.
 */
#include "pickup/ChildPickUpRecord.h"

#include "core/requests/SoapCall.h"
#include "pickup/PickUpEvent.h"

#include <QMetaType>

namespace {

bool childPickUpIsMap(const QVariant &value)
{
    return value.typeId() == QMetaType::QVariantMap;
}

// Elements of another type are dropped, not kept as gaps, so positions can shift: a map, a string
// and a map give two entries.
QVariantList childPickUpMapsOf(const QVariant &value)
{
    QVariantList out;
    if (value.typeId() != QMetaType::QVariantList)
        return out;
    for (const QVariant &element : value.toList())
        if (childPickUpIsMap(element))
            out.append(element);
    return out;
}

} // namespace

QString ChildPickUpRecord::name(const QVariantMap &child)
{
    return PickUpEvent::text(child, QStringLiteral("name"));
}

QString ChildPickUpRecord::headPhoto(const QVariantMap &child)
{
    return PickUpEvent::text(child, QStringLiteral("headPhoto"));
}

QVariantList ChildPickUpRecord::events(const QVariantMap &child)
{
    return childPickUpMapsOf(child.value(QStringLiteral("attendanceInformationList")));
}

SafePickUpReply SafePickUpReply::read(const QByteArray &body)
{
    return fromJson(SoapCall::readResult(body, QString::fromLatin1(kOperation) + QStringLiteral("Result")));
}

SafePickUpReply SafePickUpReply::fromJson(const QVariant &json)
{
    SafePickUpReply reply;
    if (!childPickUpIsMap(json))
        return reply;
    const QVariantMap object = json.toMap();
    if (object.isEmpty())
        return reply;
    if (PickUpEvent::text(object, QStringLiteral("result")) != QLatin1String("success")) {
        reply.kind = Kind::Refused;
        return reply;
    }
    reply.kind = Kind::Loaded;
    // A "msg" that is absent or not a list still counts as Loaded, with no children.
    reply.children = childPickUpMapsOf(object.value(QStringLiteral("msg")));
    return reply;
}
