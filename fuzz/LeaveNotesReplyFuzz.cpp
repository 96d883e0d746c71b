// The leave-note reply reader: the same body answers the same twice, and a JSON body
// written again compactly answers as the body did.

#include "fuzz/FuzzTarget.h"

#include "pickup/LeaveNoteRecord.h"

#include <QJsonDocument>

namespace {

bool leaveNotesFuzzSame(const LeaveNotesReply &a, const LeaveNotesReply &b)
{
    return a.isObject == b.isObject && a.code == b.code && a.message == b.message && a.result == b.result
        && a.accepted() == b.accepted();
}

} // namespace

BW_FUZZ_TARGET(leave_notes_reply)
{
    fuzzsupport::ensureApplication();
    const QByteArray input = fuzzsupport::bytes(data, size);
    const LeaveNotesReply reply = LeaveNotesReply::read(input);
    BW_FUZZ_CHECK(leaveNotesFuzzSame(LeaveNotesReply::read(input), reply));
    if (!reply.isObject) {
        BW_FUZZ_CHECK(!reply.accepted() && !reply.result && reply.code == 0);
        return 0;
    }
    const QByteArray compact = fuzzsupport::jsonRewritten(QJsonDocument::fromJson(input));
    BW_FUZZ_CHECK(leaveNotesFuzzSame(LeaveNotesReply::read(compact), reply));
    return 0;
}
