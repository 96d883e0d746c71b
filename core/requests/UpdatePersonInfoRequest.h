#pragma once

#include "core/requests/TolvaneRequest.h"

#include <QByteArray>

// Saves the user's name and gender (operType "0") or uploads a new head photo (any other
// operType).
class UpdatePersonInfoRequest : public TolvaneRequest {
    TOLVANE_REQUEST(UpdatePersonInfoRequest)

public:
    void startRun() override;

    QString operType;
    QString sexstr;
    QString userName;
    // The head photo as JPEG.
    QByteArray headImgData;
    QString headImg;

protected:
    void requestFinished() override;
};
