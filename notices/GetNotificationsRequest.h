#pragma once

// One page of the class notices of the current class (teacher) or child (parent): days,
// newest first, each with its notices newest first.
//
//   auto request = GetNotificationsRequest::initRequest();
//   request->pageNum = 1; request->pageSize = 8;
//   request->setOwner(screen); ...finish and failed blocks...; request->startRun();

#include "core/requests/TolvaneRequest.h"
#include "notices/QXEveryDayRecord.h"

#include <QByteArray>
#include <QList>

#include <optional>

class GetNotificationsRequest : public TolvaneRequest {
    TOLVANE_REQUEST(GetNotificationsRequest)

public:
    // What a reply body says; accepted only for code 200.
    struct Reply {
        bool accepted = false;
        qint64 code = 0;
        QString msg;
        QString exceptionDesc;
        QList<QXEveryDayRecord> records;
    };
    // Reads a reply body: anything but a JSON object with keys is refused; a missing or
    // non-array "result" is an empty page.
    static Reply parseReply(const QByteArray &body);

    void startRun() override;

    qint64 pageSize = 8;
    qint64 pageNum = 1;
    // Set by a reply that was accepted; nothing before.
    std::optional<QList<QXEveryDayRecord>> EveryDayRecords;

protected:
    void requestFinished() override;
};
