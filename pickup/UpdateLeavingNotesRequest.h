#pragma once

// Changes the range and reason of a leave note of the current child.

#include "pickup/LeaveNoteRequest.h"

class UpdateLeavingNotesRequest : public LeaveNoteRequest {
    TOLVANE_REQUEST(UpdateLeavingNotesRequest)
public:
    void startRun() override;

    QString leaveId;
    QString contentStr;
    QString startTime;
    QString endTime;
};
