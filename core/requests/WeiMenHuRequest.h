#pragma once

#include "core/requests/TolvaneRequest.h"

// The address and name of the kindergarten's micro-portal page.
class WeiMenHuRequest : public TolvaneRequest {
    TOLVANE_REQUEST(WeiMenHuRequest)

public:
    void startRun() override;

    QString urlStr;
    QString nameStr;

protected:
    void requestFinished() override;
};
