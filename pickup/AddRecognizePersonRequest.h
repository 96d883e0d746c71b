#pragma once

// Saves a person allowed to pick the current child up: the id of the person's uploaded
// photo ("phtoId" on the wire) and the name typed after "我是宝宝的".

#include "pickup/RecognizeRequest.h"

class AddRecognizePersonRequest : public RecognizeRequest {
    TOLVANE_REQUEST(AddRecognizePersonRequest)
public:
    void startRun() override;

    QString photoId;
    QString photoName;
};
