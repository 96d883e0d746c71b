#pragma once

#include "core/requests/TolvaneRequest.h"

// The server's strength rating of a password chosen at registration.
class QXValidatePwdRequest : public TolvaneRequest {
    TOLVANE_REQUEST(QXValidatePwdRequest)

public:
    void startRun() override;

    QString provinceCode;
    QString qxLoginName;
    QString qxPassword;
    // The rating (result); 0 when the reply has none.
    qint64 securityLevel = 0;

protected:
    void requestFinished() override;
};
