// The album publisher's reply reader: the same body answers the same twice, and a body
// without a "babyAlbumPublishResult" node is never a success and never brings a text.

#include "fuzz/FuzzTarget.h"

#include "album/BabyAlbumPublishReply.h"

BW_FUZZ_TARGET(baby_album_publish_reply)
{
    fuzzsupport::ensureApplication();
    const QByteArray body = fuzzsupport::bytes(data, size);
    const BabyAlbumPublishReply reply = BabyAlbumPublishReply::read(body);
    const BabyAlbumPublishReply again = BabyAlbumPublishReply::read(body);
    BW_FUZZ_CHECK(reply.published == again.published && reply.msg == again.msg);
    if (!body.contains("babyAlbumPublishResult"))
        BW_FUZZ_CHECK(!reply.published && reply.msg.isEmpty());
    if (reply.published)
        BW_FUZZ_CHECK(body.contains("success"));
    return 0;
}
