/*
 * Reads the "getDeviceResult" value and keeps an unreadable result (nullopt) apart from a readable
 * one whose text is empty.
 */
#include "notices/messages/MessageCentreDeviceReply.h"

#include "core/requests/SoapCall.h"

std::optional<QString> MessageCentreDeviceReply::read(const QByteArray &body)
{
    const QVariant json = SoapCall::readResult(body, QString::fromLatin1(kOperation) + QStringLiteral("Result"));
    if (!json.isValid())
        return std::nullopt;
    return json.toString();
}
