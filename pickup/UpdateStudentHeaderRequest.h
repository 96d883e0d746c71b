#pragma once

// Registers an uploaded photo as the current child's face photo.

#include "pickup/RecognizeRequest.h"

class UpdateStudentHeaderRequest : public RecognizeRequest {
    TOLVANE_REQUEST(UpdateStudentHeaderRequest)
public:
    void startRun() override;

    QString phtoId;
};
