// The teacher's pick-up day reply (a SOAP envelope around JSON): the same body answers the
// same twice, only a loaded reply carries children, and every child it carries is a
// dictionary.

#include "fuzz/FuzzTarget.h"

#include "pickup/ChildPickUpRecord.h"

BW_FUZZ_TARGET(safe_pick_up_reply)
{
    fuzzsupport::ensureApplication();
    const QByteArray input = fuzzsupport::bytes(data, size);
    const SafePickUpReply reply = SafePickUpReply::read(input);
    const SafePickUpReply again = SafePickUpReply::read(input);
    BW_FUZZ_CHECK(again.kind == reply.kind && again.children == reply.children);
    if (reply.kind != SafePickUpReply::Kind::Loaded)
        BW_FUZZ_CHECK(reply.children.isEmpty());
    for (const QVariant &child : reply.children)
        BW_FUZZ_CHECK(child.typeId() == QMetaType::QVariantMap);
    return 0;
}
