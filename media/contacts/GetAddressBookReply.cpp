// The reply reader of GetAddressBookRequest, apart from the request so that it links
// without the settings store.

#include "media/contacts/GetAddressBookRequest.h"

#include "core/foundation/HXJModel.h"

#include <QJsonDocument>

// Starts from a refused, empty reply and fills it step by step, so each early return hands back a
// valid value.
GetAddressBookRequest::Reply GetAddressBookRequest::parseReply(const QByteArray &body)
{
    Reply reply;
    const std::optional<QVariantMap> json = HXJModel::toDictionaryWithJsonValue(QJsonDocument::fromJson(body).toVariant());
    // A body that is not JSON ends here too, with code 0 and no message.
    if (!json || json->isEmpty())
        return reply;
    reply.code = HXJModel::toIntegerWithJsonValue(json->value(QStringLiteral("code")));
    reply.msg = HXJModel::toStringWithJsonValue(json->value(QStringLiteral("msg")));
    // Code and message are already stored, so a refusal still carries the server's text.
    if (reply.code != 200)
        return reply;
    reply.accepted = true;
    for (const QVariant &contact : HXJModel::toArrayWithJsonValue(json->value(QStringLiteral("result"))).value_or(QVariantList()))
        reply.contacts.append(QXAddressBookInfo::initWithJson(contact));
    return reply;
}

// An empty result lets startRun() leave the URL empty instead of calling a wrong path.
QString GetAddressBookRequest::pathForType(quint64 type)
{
    switch (type) {
    case Teachers:
        return QStringLiteral("/contact/getTeacherV4");
    case Children:
        return QStringLiteral("/contact/getStudentV4");
    case Parents:
        return QStringLiteral("/contact/getParentsV4");
    }
    return {};
}
