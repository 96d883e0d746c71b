// The {"result", "msg"} reader of the SOAP operations that answer so (the password screens,
// sharing, the comment publisher): the same body answers the same twice; an unanswered
// reply carries nothing. A reply written with any result and message is answered, a
// success exactly when the result is "success", and brings that message, or that list.
//
// Input: any body; its texts (cut at 0x00) are the result and the message items.

#include "fuzz/FuzzTarget.h"
#include "fuzz/ReplyFuzzValues.h"

#include "app/requests/SoapResultReply.h"

#include <QJsonArray>

BW_FUZZ_TARGET(soap_result_reply)
{
    fuzzsupport::ensureApplication();
    const QByteArray input = fuzzsupport::bytes(data, size);
    const QStringList texts = fuzzsupport::replyTexts(input, 3);
    const QString result = size % 2 ? QStringLiteral("success") : texts[0];
    for (const char *name : {"getVerification", "userSendInitPwd", "userEditPwd", "share", "getAllStudentByClassId",
                             "publishTheComments"}) {
        const QString operation = QString::fromLatin1(name);
        const QString element = operation + QStringLiteral("Result");
        const SoapResultReply reply = SoapResultReply::read(input, operation);
        BW_FUZZ_CHECK(SoapResultReply::read(input, operation) == reply);
        if (!reply.answered)
            BW_FUZZ_CHECK(reply == SoapResultReply());
        BW_FUZZ_CHECK(reply.msg.isEmpty() || reply.msgList.isEmpty());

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
        BW_FUZZ_CHECK(list.msgList == expected);
    }
    return 0;
}
