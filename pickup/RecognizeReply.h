#pragma once

// What the pick-up persons' and face photo's calls answer (RecognizeRequest): accepted with
// code 200, and then "result" as text (the face photo's address for "getStudentHeader",
// empty when it is no text or number).
//
//   const RecognizeReply reply = RecognizeReply::read(request.responseData());
//   if (reply.accepted) ... reply.result ...

#include "core/requests/JsonReplyEnvelope.h"

#include <QByteArray>
#include <QString>

struct RecognizeReply {
    JsonReplyEnvelope envelope;
    bool accepted = false;
    QString result;

    bool operator==(const RecognizeReply &) const = default;
    static RecognizeReply read(const QByteArray &body);
};
