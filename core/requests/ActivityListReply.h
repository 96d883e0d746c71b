#pragma once

// What the activity list ("/activity/getActivityInfoList") answers: accepted with code 200,
// and then its activities ("result", empty when not a list) in reply order, each as the
// reply gives it (the pop-up reads them with the tolerant converters).
//
//   const ActivityListReply reply = ActivityListReply::read(request.responseData());
//   if (reply.accepted) ... reply.activities ...

#include "core/requests/JsonReplyEnvelope.h"

#include <QByteArray>
#include <QVariantList>

struct ActivityListReply {
    JsonReplyEnvelope envelope;
    bool accepted = false;
    QVariantList activities;  // empty unless accepted

    bool operator==(const ActivityListReply &) const = default;
    static ActivityListReply read(const QByteArray &body);
};
