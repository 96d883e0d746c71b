#pragma once

#include "core/requests/TolvaneRequest.h"

#include <QVariantMap>

// Sends the registration's verification code by SMS through the gateway. The caller
// reads validataCode right after startRun() to check what the user types later.
class QXSendValidataCodeRequest : public TolvaneRequest {
    TOLVANE_REQUEST(QXSendValidataCodeRequest)

public:
    // Generates the code when none is set, then sends it.
    void startRun() override;
    void startRunJZ();
    // 0 to 999999 from the system's secure random source, without leading zeros.
    static QString generateValidataCode();
    // The text message that carries a code.
    static QString messageWithCode(const QString &code);

    QString phoneNumber;
    QString validataCode;
    QVariantMap dataDict;
    QString provinceCode;

protected:
    void requestFinished() override;
    void requestFinishedJZ();
};
