// The person-info reader: the same body, or its compact rewrite, answers the same; only a
// JSON object with code 200 and a non-empty "result" list is accepted, and a name or head
// picture comes only with acceptance. A record written with any name and pictures reads
// back with that name and its head picture, or its thumbnail when the head is empty.
//
// Input: any body; its texts (cut at 0x00) are the name, the head and the thumbnail.

#include "fuzz/FuzzTarget.h"
#include "fuzz/ReplyFuzzValues.h"

#include "core/requests/PersonInfoReply.h"

#include <QJsonArray>

BW_FUZZ_TARGET(person_info_reply)
{
    const QByteArray input = fuzzsupport::bytes(data, size);
    const PersonInfoReply reply = fuzzsupport::readJsonReply(input, &PersonInfoReply::read);
    BW_FUZZ_CHECK(!reply.accepted || (reply.envelope.parsed && reply.envelope.code == 200));
    if (!reply.accepted)
        BW_FUZZ_CHECK(reply.record.isEmpty() && reply.userName.isEmpty() && reply.headUrl.isEmpty());

    const QStringList texts = fuzzsupport::replyTexts(input, 3);
    const QJsonObject record{{QStringLiteral("userName"), texts[0]},
                             {QStringLiteral("headUrl"), texts[1]},
                             {QStringLiteral("thumbUrl"), texts[2]}};
    const PersonInfoReply back = PersonInfoReply::read(fuzzsupport::replyJson(
        {{QStringLiteral("code"), 200}, {QStringLiteral("msg"), QString()}, {QStringLiteral("result"), QJsonArray{record}}}));
    BW_FUZZ_CHECK(back.accepted && back.userName == texts[0]);
    BW_FUZZ_CHECK(back.headUrl == (texts[1].isEmpty() ? texts[2] : texts[1]));
    const PersonInfoReply none = PersonInfoReply::read(fuzzsupport::replyJson(
        {{QStringLiteral("code"), 200}, {QStringLiteral("result"), QJsonArray()}}));
    BW_FUZZ_CHECK(!none.accepted);
    return 0;
}
