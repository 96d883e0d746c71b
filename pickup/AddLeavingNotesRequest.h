#pragma once

// Adds a leave note for the current child.

#include "pickup/LeaveNoteRequest.h"

class AddLeavingNotesRequest : public LeaveNoteRequest {
    TOLVANE_REQUEST(AddLeavingNotesRequest)
public:
    void startRun() override;

    QString contentStr;
    QString startTime;
    QString endTime;
};
