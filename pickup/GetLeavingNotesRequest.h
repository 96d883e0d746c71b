#pragma once

// The current child's leave notes that overlap a range of days.

#include "pickup/LeaveNoteRequest.h"

class GetLeavingNotesRequest : public LeaveNoteRequest {
    TOLVANE_REQUEST(GetLeavingNotesRequest)
public:
    void startRun() override;

    // The query range.
    QString startTime;
    QString endTime;
    // The notes of an accepted reply whose "result" is an array, in reply order.
    std::optional<QVariantList> reslutArray;

protected:
    void readResult(const LeaveNotesReply &reply) override { reslutArray = reply.result; }
};
