// The stream address reply reader: deterministic; an address is never empty and comes only
// with code 200; a refusal or an unreadable body carries none; what the request keeps of the
// reply (its JSON) reads the same as the body.

#include "fuzz/FuzzTarget.h"

#include "media/video/OpenClassReplies.h"

BW_FUZZ_TARGET(camera_address_reply)
{
    fuzzsupport::ensureApplication();
    const QByteArray input = fuzzsupport::bytes(data, size);
    const OpenClassUrlReply reply = OpenClassUrlReply::read(input);
    const OpenClassUrlReply again = OpenClassUrlReply::read(input);
    BW_FUZZ_CHECK(again.kind == reply.kind && again.videoUrl == reply.videoUrl && again.msg == reply.msg);
    BW_FUZZ_CHECK((reply.kind == OpenClassUrlReply::Kind::Address) == !reply.videoUrl.isEmpty());
    BW_FUZZ_CHECK(reply.kind != OpenClassUrlReply::Kind::Unreadable || reply.json.isEmpty());
    const OpenClassUrlReply kept = OpenClassUrlReply::fromJson(reply.json);
    BW_FUZZ_CHECK(kept.kind == reply.kind && kept.videoUrl == reply.videoUrl && kept.msg == reply.msg);
    return 0;
}
