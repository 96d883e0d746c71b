#pragma once

// Removes a person allowed to pick the current child up, by the person's "pkid".

#include "pickup/RecognizeRequest.h"

class DeleteRecognizePersonRequest : public RecognizeRequest {
    TOLVANE_REQUEST(DeleteRecognizePersonRequest)
public:
    void startRun() override;

    QString identificationId;
};
