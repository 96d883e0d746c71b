// The frame of the JSON replies, all the moments publisher reads: the same body, or its
// compact rewrite, answers the same; a body that is no JSON object carries nothing, and
// success is exactly a parsed code of 200. A reply written with any code and message reads
// back with them.
//
// Input: any body; its first bytes give the code, its first text (cut at 0x00) the message.

#include "fuzz/FuzzTarget.h"
#include "fuzz/ReplyFuzzValues.h"

#include "core/requests/JsonReplyEnvelope.h"

BW_FUZZ_TARGET(json_reply_envelope)
{
    const QByteArray input = fuzzsupport::bytes(data, size);
    const JsonReplyEnvelope envelope =
        fuzzsupport::readJsonReply(input, [](const QByteArray &body) { return JsonReplyEnvelope::read(body); });
    BW_FUZZ_CHECK(envelope.parsed == QJsonDocument::fromJson(input).isObject());
    if (!envelope.parsed)
        BW_FUZZ_CHECK(envelope == JsonReplyEnvelope());
    BW_FUZZ_CHECK(envelope.succeeded() == (envelope.parsed && envelope.code == 200));

    const qint64 code = size % 3 ? 200 : fuzzsupport::replyNumber(input);
    const QString msg = fuzzsupport::replyTexts(input, 1).first();
    const JsonReplyEnvelope back =
        JsonReplyEnvelope::read(fuzzsupport::replyJson({{QStringLiteral("code"), code}, {QStringLiteral("msg"), msg}}));
    BW_FUZZ_CHECK(back.parsed && back.code == code && back.msg == msg && back.succeeded() == (code == 200));
    const JsonReplyEnvelope named = JsonReplyEnvelope::read(
        fuzzsupport::replyJson({{QStringLiteral("State"), code}, {QStringLiteral("ResMsg"), msg}}), QStringLiteral("State"),
        QStringLiteral("ResMsg"));
    BW_FUZZ_CHECK(named.code == code && named.msg == msg);
    return 0;
}
