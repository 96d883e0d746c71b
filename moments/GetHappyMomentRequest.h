#pragma once

// One page of the class moments of the current class (teacher) or child (parent).
//
//   auto request = GetHappyMomentRequest::initRequest();
//   request->pageNum = 1; request->pageSize = 3;
//   request->setOwner(screen); ...finish and failed blocks...; request->startRun();
//
// In the finish block reslutArray holds the page's posts (nothing for a reply whose
// "result" or "lists" has the wrong shape: an empty page); in the failed block ResultMsg
// says why when the server did.

#include "core/requests/TolvaneRequest.h"

#include <QVariantList>

#include <optional>

class GetHappyMomentRequest : public TolvaneRequest {
    TOLVANE_REQUEST(GetHappyMomentRequest)

public:
    void startRun() override;

    qint64 pageSize = 3;
    qint64 pageNum = 1;
    // The page's posts after an accepted reply (nothing when "result" or "lists" has the
    // wrong shape); nothing before and after any failure.
    std::optional<QVariantList> reslutArray;

protected:
    // The path on the JSON API host.
    virtual QString path() const;
    void requestFinished() override;
};
