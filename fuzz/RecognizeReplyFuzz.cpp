// The pick-up persons' and face photo's reply reader: the same body, or its compact
// rewrite, answers the same; acceptance is exactly a parsed code of 200, and a result
// comes only with it. A face photo written with any address reads back with it.
//
// Input: any body; its first bytes give the code, its first text (cut at 0x00) the address.

#include "fuzz/FuzzTarget.h"
#include "fuzz/ReplyFuzzValues.h"

#include "pickup/RecognizeReply.h"

BW_FUZZ_TARGET(recognize_reply)
{
    const QByteArray input = fuzzsupport::bytes(data, size);
    const RecognizeReply reply = fuzzsupport::readJsonReply(input, &RecognizeReply::read);
    BW_FUZZ_CHECK(reply.accepted == reply.envelope.succeeded());
    BW_FUZZ_CHECK(reply.accepted || reply.result.isEmpty());

    const qint64 code = size % 3 ? 200 : fuzzsupport::replyNumber(input);
    const QString photo = fuzzsupport::replyTexts(input, 1).first();
    const RecognizeReply back = RecognizeReply::read(fuzzsupport::replyJson(
        {{QStringLiteral("code"), code}, {QStringLiteral("msg"), QStringLiteral("成功")}, {QStringLiteral("result"), photo}}));
    BW_FUZZ_CHECK(back.accepted == (code == 200) && back.result == (code == 200 ? photo : QString()));
    return 0;
}
