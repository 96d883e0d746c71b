#pragma once

// Reads the URL of the current child's registered face photo.

#include "pickup/RecognizeRequest.h"

class GetStudentHeaderRequest : public RecognizeRequest {
    TOLVANE_REQUEST(GetStudentHeaderRequest)
public:
    void startRun() override;

    // The reply's "result" once accepted.
    QString imageUrlStr;

protected:
    void readResult(const RecognizeReply &reply) override;
};
