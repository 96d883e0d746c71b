#pragma once

#include "core/requests/TolvaneRequest.h"

#include <QVariantList>

// The current activities (promotion pages) for the activity pop-up.
class GetActivityInfoListRequest : public TolvaneRequest {
    TOLVANE_REQUEST(GetActivityInfoListRequest)

public:
    void startRun() override;

    // The activity objects of the reply, in reply order (result).
    QVariantList resultArray;

protected:
    void requestFinished() override;
};
