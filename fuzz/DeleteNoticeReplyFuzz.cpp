// The notice deletion reply: the same body answers the same twice and as its compact
// rewrite does; it is accepted exactly when it is a JSON object whose code reads 200.

#include "fuzz/FuzzTarget.h"

#include "notices/DeleteNotifacationsRequest.h"

#include <QJsonDocument>

BW_FUZZ_TARGET(delete_notice_reply)
{
    fuzzsupport::ensureApplication();
    const QByteArray input = fuzzsupport::bytes(data, size);
    const DeleteNotifacationsRequest::Reply reply = DeleteNotifacationsRequest::parseReply(input);
    const DeleteNotifacationsRequest::Reply again = DeleteNotifacationsRequest::parseReply(input);
    BW_FUZZ_CHECK(again.accepted == reply.accepted && again.code == reply.code && again.msg == reply.msg);
    BW_FUZZ_CHECK(reply.accepted == (reply.code == 200));
    const QJsonDocument document = QJsonDocument::fromJson(input);
    if (!document.isObject()) {
        BW_FUZZ_CHECK(!reply.accepted && reply.code == 0 && reply.msg.isEmpty());
        return 0;
    }
    const DeleteNotifacationsRequest::Reply compact =
        DeleteNotifacationsRequest::parseReply(fuzzsupport::jsonRewritten(document));
    BW_FUZZ_CHECK(compact.accepted == reply.accepted && compact.code == reply.code && compact.msg == reply.msg);
    return 0;
}
