#pragma once

#include "core/requests/TolvaneRequest.h"

// The province of an account, asked before a password reset.
class UserAuthByLoginNameRequest : public TolvaneRequest {
    TOLVANE_REQUEST(UserAuthByLoginNameRequest)

public:
    void startRun() override;

    QString loginName;
    // The account's province code (result).
    QString provideCodeStr;

protected:
    void requestFinished() override;
};
