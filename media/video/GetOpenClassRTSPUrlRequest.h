#pragma once

// The stream address of one camera ("openClass/getOpenClassVideoUrlV4", a GET on the JSON
// API). The request only reads the reply; the screen judges its "code" and its address.
// A reply that cannot be read, and no reply at all, finish with no jsonDict.
//
//   auto request = GetOpenClassRTSPUrlRequest::initRequest();
//   request->cameraId = camera.deviceId;
//   request->type = camera.type;          // as text
//   request->setFinishBlock(...);
//   request->startRun();

#include "core/requests/TolvaneRequest.h"
#include "media/video/OpenClassReplies.h"

#include <QString>
#include <QVariantMap>

class GetOpenClassRTSPUrlRequest : public TolvaneRequest {
    TOLVANE_REQUEST(GetOpenClassRTSPUrlRequest)

public:
    static const QString kPath;

    void startRun() override;

    QString cameraId;
    QString type;
    // The whole reply when it is a JSON object; empty otherwise.
    QVariantMap jsonDict;

    // "1" for camera types of 15 and above, else "0".
    static QString protocolTypeFor(const QString &type);

protected:
    void requestFinished() override;
    void requestFailed() override;
};
