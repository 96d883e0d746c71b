#pragma once

// The cameras of the current class ("openClass/getOpenClassList", a GET on the JSON API):
// each a dictionary with "cameraName", "deviceId" and "type" (a number or a text).
//
//   auto request = GetOpenClassListRequest::initRequest();
//   request->setOwner(screen);
//   request->setFinishBlock(...);   // resultArray: the cameras (may be empty)
//   request->setFailedBlock(...);   // a refusal (ResultMsg), a reply that is not JSON, no reply
//   request->startRun();

#include "app/requests/TolvaneRequest.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>

// What a list reply body says, read apart from the request so it can be checked on any bytes.
struct OpenClassListReply {
    bool parsed = false;    // the body was a JSON object
    qint64 code = 0;
    QString msg;
    bool accepted = false;  // code 200: the finish callback
    // The cameras of an accepted reply whose "result" is an array, in reply order.
    QVariantList cameras;

    static OpenClassListReply read(const QByteArray &body);
};

class GetOpenClassListRequest : public TolvaneRequest {
    TOLVANE_REQUEST(GetOpenClassListRequest)

public:
    static const QString kPath;

    void startRun() override;

    QVariantList resultArray;

protected:
    void requestFinished() override;
};
