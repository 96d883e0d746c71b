#pragma once

// The one "deleteReply" call of the app ("TeacherCommentsInterface.asmx"): deletes a reply
// or a post of the logged-in user. The lists pass what they delete: the moment and album
// feeds a reply's "topicid" and "parenttype", the teacher comments list its own values.
//
//   auto call = DeleteReplyCall::request(reply.value("topicid"), reply.value("parenttype"));
//   call->setOwner(screen); ...callbacks...; call->startAsynchronous();
//   const auto reply = TeacherCommentsReply::fromBody(r.responseData(), DeleteReplyCall::kOperation);

#include "core/requests/SoapCall.h"
#include "platform/net/HttpRequest.h"

#include <QString>

class DeleteReplyCall {
public:
    DeleteReplyCall() = delete;

    static const QString kOperation;   // "deleteReply"

    // "userId" (the whole login id), "messageId", "messageType", "type" (the SOAP user
    // type) and "childId" (a teacher's class, else the child).
    static SoapFields fields(const QString &messageId, const QString &messageType);
    // The call with those fields, tagged `tag`.
    static platform::HttpRequestPtr request(const QString &messageId, const QString &messageType,
                                            const QString &tag = QStringLiteral("deleteComment"));
};
