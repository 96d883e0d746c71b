// The camera list reply reader: the same body answers the same twice, only an accepted
// reply (code 200) carries cameras, and a body written again compactly reads the same.

#include "fuzz/FuzzTarget.h"

#include "media/video/OpenClassReplies.h"

#include <QJsonDocument>

namespace {

bool cameraListFuzzSame(const OpenClassListReply &a, const OpenClassListReply &b)
{
    return a.parsed == b.parsed && a.code == b.code && a.msg == b.msg && a.accepted == b.accepted
        && a.cameras == b.cameras;
}

} // namespace

BW_FUZZ_TARGET(camera_list_reply)
{
    fuzzsupport::ensureApplication();
    const QByteArray input = fuzzsupport::bytes(data, size);
    const OpenClassListReply reply = OpenClassListReply::read(input);
    BW_FUZZ_CHECK(cameraListFuzzSame(OpenClassListReply::read(input), reply));
    BW_FUZZ_CHECK(reply.accepted == (reply.parsed && reply.code == 200));
    BW_FUZZ_CHECK(reply.accepted || reply.cameras.isEmpty());
    if (!reply.parsed)
        return 0;
    const QByteArray compact = fuzzsupport::jsonRewritten(QJsonDocument::fromJson(input));
    BW_FUZZ_CHECK(cameraListFuzzSame(OpenClassListReply::read(compact), reply));
    return 0;
}
