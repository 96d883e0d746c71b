#pragma once

// The cameras of the current class ("openClass/getOpenClassList", a GET on the JSON API):
// each a dictionary with "cameraName", "deviceId" and "type" (a number or a text).
//
//   auto request = GetOpenClassListRequest::initRequest();
//   request->setOwner(screen);
//   request->setFinishBlock(...);   // resultArray: the cameras (may be empty)
//   request->setFailedBlock(...);   // a refusal (ResultMsg), a reply that is not JSON, no reply
//   request->startRun();

#include "core/requests/TolvaneRequest.h"
#include "media/video/OpenClassReplies.h"

#include <QString>
#include <QVariantList>

class GetOpenClassListRequest : public TolvaneRequest {
    TOLVANE_REQUEST(GetOpenClassListRequest)

public:
    static const QString kPath;

    void startRun() override;

    QVariantList resultArray;

protected:
    void requestFinished() override;
};
