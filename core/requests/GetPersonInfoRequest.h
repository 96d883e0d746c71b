#pragma once

#include "core/requests/TolvaneRequest.h"

#include <QVariantMap>

// Reads the user's name and head picture into SettingData and announces a new picture
// with "Notification_For_Personal_Information_Updated".
class GetPersonInfoRequest : public TolvaneRequest {
    TOLVANE_REQUEST(GetPersonInfoRequest)

public:
    void startRun() override;

    // The user record of the reply (result).
    QVariantMap returnDic;

protected:
    void requestFinished() override;
};
