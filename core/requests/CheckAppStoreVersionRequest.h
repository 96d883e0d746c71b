#pragma once

#include "core/requests/TolvaneRequest.h"

// The version of the app's own entry in the app store.
class CheckAppStoreVersionRequest : public TolvaneRequest {
    TOLVANE_REQUEST(CheckAppStoreVersionRequest)

public:
    void startRun() override;

    QString xinVersionStr;

protected:
    void requestFinished() override;
};
