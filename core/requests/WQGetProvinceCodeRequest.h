#pragma once

#include "core/requests/TolvaneRequest.h"

// The province of an account, asked over SOAP at login. startRun() returns after the
// reply or the time-out, with the finish or the failed callback already run; the window
// keeps painting while it waits.
class WQGetProvinceCodeRequest : public TolvaneRequest {
    TOLVANE_REQUEST(WQGetProvinceCodeRequest)

public:
    WQGetProvinceCodeRequest();
    void startRun() override;

    QString loginName;
    QString userPwd;
    // The account's province code (result); null until a reply gave one.
    QString provinceCode;

protected:
    void requestFinished() override;
};
