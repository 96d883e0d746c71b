#pragma once

// Publishes one class moment of the current class: a text with the files it names (a
// video's id, or picture ids joined by ";").
//
//   auto request = HappyMomentsPublishRequest::initRequest();
//   request->creater = SettingData::sharedSettingData().createrId;
//   request->contentStr = NSStringEmoji::encodeString(text);
//   request->attId = videoId;
//   ...start, finish and failed blocks...; request->startRun();
//
// Finishes on a JSON object with code 200; ResultMsg is the server's "msg" either way.

#include "core/requests/TolvaneRequest.h"

class HappyMomentsPublishRequest : public TolvaneRequest {
    TOLVANE_REQUEST(HappyMomentsPublishRequest)

public:
    void startRun() override;

    QString creater;
    QString contentStr;
    QString attId;

protected:
    void requestFinished() override;
};
