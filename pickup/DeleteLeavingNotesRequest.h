#pragma once

// Deletes a leave note of the current child.

#include "pickup/LeaveNoteRequest.h"

class DeleteLeavingNotesRequest : public LeaveNoteRequest {
    TOLVANE_REQUEST(DeleteLeavingNotesRequest)
public:
    void startRun() override;

    QString leaveId;
};
