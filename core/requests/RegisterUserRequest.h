#pragma once

#include "core/requests/TolvaneRequest.h"

// Registers a new account; the registration does not log the user in.
class RegisterUserRequest : public TolvaneRequest {
    TOLVANE_REQUEST(RegisterUserRequest)

public:
    void startRun() override;

    QString inputLoginName;
    QString inputPassword;
    // Kept for the registration screen; the server takes every new user as role "3".
    QString inputUseRole;

protected:
    void requestFinished() override;
};
