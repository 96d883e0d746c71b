// The message centre's "getDevice" reader: the same body answers the same twice, and there
// is a text exactly when the result element's text, cleaned as SoapCall cleans every
// result, parses as JSON. A reply written as the service writes it (an object) reads back
// as the empty text, whatever it holds.
//
// Input: any body; its first text (cut at 0x00) is the device named in the object.

#include "fuzz/FuzzTarget.h"
#include "fuzz/ReplyFuzzValues.h"

#include "notices/messages/MessageCentreDeviceReply.h"

#include <QJsonArray>

BW_FUZZ_TARGET(message_centre_device_reply)
{
    fuzzsupport::ensureApplication();
    const QByteArray input = fuzzsupport::bytes(data, size);
    const std::optional<QString> text = MessageCentreDeviceReply::read(input);
    BW_FUZZ_CHECK(MessageCentreDeviceReply::read(input) == text);
    const QString element = QString::fromLatin1(MessageCentreDeviceReply::kOperation) + QStringLiteral("Result");
    BW_FUZZ_CHECK(text.has_value() == fuzzsupport::replySoapResultJson(input, element).has_value());

    const QString written = fuzzsupport::replyTexts(input, 1).first();
    const std::optional<QString> object = MessageCentreDeviceReply::read(fuzzsupport::replySoap(
        element, fuzzsupport::replyJson({{QStringLiteral("result"), QStringLiteral("success")},
                                         {QStringLiteral("msg"), QJsonObject{{QStringLiteral("device"), written}}}})));
    BW_FUZZ_CHECK(object == QString());
    return 0;
}
