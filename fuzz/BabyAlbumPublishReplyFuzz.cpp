// The album publisher's reply reader: the same body answers the same twice, and a body
// without a "babyAlbumPublishResult" node is never a success and never brings a text. A
// success is exactly a result text that, cleaned of its control characters as SoapCall
// cleans every result, is a JSON object whose "result" is "success".

#include "fuzz/FuzzTarget.h"
#include "fuzz/ReplyFuzzValues.h"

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
    const auto json = fuzzsupport::replySoapResultJson(body, QStringLiteral("babyAlbumPublishResult"));
    BW_FUZZ_CHECK(reply.published
                  == (json && json->object().value(QStringLiteral("result")).toString() == QLatin1String("success")));
    return 0;
}
