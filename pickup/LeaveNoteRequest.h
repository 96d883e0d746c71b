#pragma once

// What the four leave-note requests share: the fields they send about the current child,
// in the order each sends them, and the reading of the reply ("code" 200 is success).
// Each request names its path and which fields it carries; the subclass of the list keeps
// the notes. All four go out as GET on the JSON API host, switched by province.

#include "core/requests/TolvaneRequest.h"
#include "pickup/LeaveNoteRecord.h"

class LeaveNoteRequest : public TolvaneRequest {
public:
    // The fields a request sends, in this order, each only when its flag is set.
    struct Fields {
        bool classId = true;
        // The whole stored user id ("id$province") instead of the part before "$".
        bool wholeUserId = false;
        std::optional<QString> leaveId;
        std::optional<QString> content;
        std::optional<QString> beginTime;
        std::optional<QString> stopTime;
    };

protected:
    void startLeaveRequest(const QString &path, const Fields &fields);
    void requestFinished() override;
    // The reply was accepted; the list keeps its notes here.
    virtual void readResult(const LeaveNotesReply &reply) { Q_UNUSED(reply); }
};
