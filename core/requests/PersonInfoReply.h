#pragma once

// What the person-info query ("/personcenter/getUserInfoV4") answers: accepted with code 200
// and a non-empty "result" list, whose first element is the user's record; the name and
// the head picture (its "headUrl", else its "thumbUrl") come from that record.
//
//   const PersonInfoReply reply = PersonInfoReply::read(request.responseData());
//   if (reply.accepted) ... reply.userName, reply.headUrl ...

#include "core/requests/JsonReplyEnvelope.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

struct PersonInfoReply {
    JsonReplyEnvelope envelope;
    bool accepted = false;
    QVariantMap record;  // empty when the first element is not an object
    QString userName;
    QString headUrl;

    bool operator==(const PersonInfoReply &) const = default;
    static PersonInfoReply read(const QByteArray &body);
};
