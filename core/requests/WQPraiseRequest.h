#pragma once

#include "core/requests/TolvaneRequest.h"

#include "platform/ui/IndexPath.h"

// Praise on or off for a class moment ("002") or an album post ("003"), over SOAP.
class WQPraiseRequest : public TolvaneRequest {
    TOLVANE_REQUEST(WQPraiseRequest)

public:
    WQPraiseRequest();
    void startRun() override;
    // A new transaction number: 32 upper-case hexadecimal digits.
    static QString getStreamingNo();

    // The praised item's "id".
    QString forginId;
    // The praise state before the tap: "0" adds the praise, "1" withdraws it.
    QString isClick;
    QString praiseType;
    // The caller's table position of the item; not sent.
    platform::IndexPath indexPath;

protected:
    void requestFinished() override;
};
