// The {"result", "msg"} reader of the SOAP operations that answer so (the older login and
// its version check, the password screens, sharing, the comment publisher): the same body
// answers the same twice; an unanswered reply carries nothing. A reply written with any
// result and message is answered, a success exactly when the result is "success", and
// brings that message, that list or that object.
//
// Input: any body; its texts (cut at 0x00) are the result and the message items.

#include "fuzz/FuzzTarget.h"
#include "fuzz/ReplyFuzzValues.h"

#include "core/requests/SoapResultReply.h"

#include <QJsonArray>

BW_FUZZ_TARGET(soap_result_reply)
{
    fuzzsupport::ensureApplication();
    const QByteArray input = fuzzsupport::bytes(data, size);
    const QStringList texts = fuzzsupport::replyTexts(input, 3);
    const QString result = size % 2 ? QStringLiteral("success") : texts[0];
    for (const char *name : {"userLoginV1", "versionUpdate", "getVerification", "userSendInitPwd", "userEditPwd", "share",
                             "getAllStudentByClassId", "publishTheComments"}) {
        const QString operation = QString::fromLatin1(name);
        const QString element = operation + QStringLiteral("Result");
        const SoapResultReply reply = SoapResultReply::read(input, operation);
        BW_FUZZ_CHECK(SoapResultReply::read(input, operation) == reply);
        if (!reply.answered)
            BW_FUZZ_CHECK(reply == SoapResultReply());
        BW_FUZZ_CHECK(reply.msg.isEmpty() || (reply.msgList.isEmpty() && reply.msgObject.isEmpty()));

        const SoapResultReply text = SoapResultReply::read(
            fuzzsupport::replySoap(element, fuzzsupport::replyJson({{QStringLiteral("result"), result},
                                                                    {QStringLiteral("msg"), texts[1]}})),
            operation);
        BW_FUZZ_CHECK(text.answered && text.msg == texts[1] && text.msgList.isEmpty());
        BW_FUZZ_CHECK(text.success == (result == QLatin1String("success")));

        const QJsonArray children{QJsonObject{{QStringLiteral("id"), texts[1]}, {QStringLiteral("name"), texts[2]}}};
        const SoapResultReply list = SoapResultReply::read(
            fuzzsupport::replySoap(element, fuzzsupport::replyJson({{QStringLiteral("result"), result},
                                                                    {QStringLiteral("msg"), children}})),
            operation);
        BW_FUZZ_CHECK(list.answered && list.msg.isEmpty());
        const QVariantList expected{QVariantMap{{QStringLiteral("id"), texts[1]}, {QStringLiteral("name"), texts[2]}}};
        BW_FUZZ_CHECK(list.msgList == expected && list.msgObject.isEmpty());

        const SoapResultReply object = SoapResultReply::read(
            fuzzsupport::replySoap(element, fuzzsupport::replyJson({{QStringLiteral("result"), result},
                                                                    {QStringLiteral("msg"), children.first()}})),
            operation);
        BW_FUZZ_CHECK(object.answered && object.msg.isEmpty() && object.msgList.isEmpty());
        BW_FUZZ_CHECK(object.msgObject == expected.first().toMap());
    }
    return 0;
}
