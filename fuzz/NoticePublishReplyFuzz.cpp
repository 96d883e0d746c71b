// The notice server's answer to a published notice: the same body answers the same twice,
// only a JSON object with code 200 is accepted, and a notice id comes only with acceptance.

#include "fuzz/FuzzTarget.h"

#include "notices/NoticePublishReply.h"

BW_FUZZ_TARGET(notice_publish_reply)
{
    const QByteArray input = fuzzsupport::bytes(data, size);
    const NoticePublishReply reply = NoticePublishReply::read(input);
    const NoticePublishReply again = NoticePublishReply::read(input);
    BW_FUZZ_CHECK(again.accepted == reply.accepted && again.code == reply.code && again.msg == reply.msg &&
                  again.infoId == reply.infoId);
    BW_FUZZ_CHECK(!reply.accepted || (reply.isObject && reply.code == 200));
    BW_FUZZ_CHECK(reply.accepted || reply.infoId.isEmpty());
    if (!reply.isObject)
        BW_FUZZ_CHECK(reply.code == 0 && reply.msg.isEmpty());
    return 0;
}
