#pragma once

// Deletes one class notice of the current class; the server allows it only to its author.

#include "core/requests/TolvaneRequest.h"

#include <QByteArray>

class DeleteNotifacationsRequest : public TolvaneRequest {
    TOLVANE_REQUEST(DeleteNotifacationsRequest)

public:
    struct Reply {
        bool accepted = false;
        qint64 code = 0;
        QString msg;
    };
    // Accepted only for a JSON object with code 200.
    static Reply parseReply(const QByteArray &body);

    void startRun() override;

    // The id of the notice.
    QString ids;
    // Kept for the callers; the server is always told kind "2".
    QString infoType;

protected:
    void requestFinished() override;
};
