// The parent's pick-up replies (the child's day and the child with its pick-up persons):
// the same body reads the same twice, only a loaded reply carries events or persons, and
// every event and person is a dictionary.

#include "fuzz/FuzzTarget.h"

#include "pickup/ParentPickUpReply.h"

BW_FUZZ_TARGET(parent_pick_up_reply)
{
    fuzzsupport::ensureApplication();
    const QByteArray input = fuzzsupport::bytes(data, size);
    const ParentPickUpReply day = ParentPickUpReply::read(input);
    const ParentPickUpReply dayAgain = ParentPickUpReply::read(input);
    BW_FUZZ_CHECK(day.kind == dayAgain.kind && day.events == dayAgain.events);
    if (day.kind != ParentPickUpReply::Kind::Loaded)
        BW_FUZZ_CHECK(day.events.isEmpty());
    for (const QVariant &event : day.events)
        BW_FUZZ_CHECK(event.typeId() == QMetaType::QVariantMap);

    const RecognizeChildReply child = RecognizeChildReply::read(input);
    BW_FUZZ_CHECK(child.kind == RecognizeChildReply::read(input).kind);
    if (child.kind != RecognizeChildReply::Kind::Loaded)
        BW_FUZZ_CHECK(child.msg.isEmpty());
    else if (!child.msg.isEmpty())
        BW_FUZZ_CHECK(child.msg.first().typeId() == QMetaType::QVariantMap);
    for (const QVariant &person : RecognizeChildReply::persons(child.msg))
        BW_FUZZ_CHECK(person.typeId() == QMetaType::QVariantMap);
    return 0;
}
