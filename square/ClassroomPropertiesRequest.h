#pragma once

// The classroom properties call: a plain POST with an empty body to "/GetRURUProperties.ashx"
// on the SOAP host (the second host for province 62000000), tagged "secondpost". The reply
// is text of "key=value" lines (ClassroomPropertiesReply reads it); any reply with text
// finishes, whatever its status, and text() holds it.
//
//   auto request = ClassroomPropertiesRequest::initRequest();
//   request->setOwner(this);
//   request->setFinishBlock([this](TolvaneRequest &r) {
//       const QString text = static_cast<ClassroomPropertiesRequest &>(r).text();
//       ...
//   });
//   request->startRun();

#include "core/requests/TolvaneRequest.h"

class ClassroomPropertiesRequest : public TolvaneRequest {
    TOLVANE_REQUEST(ClassroomPropertiesRequest)

public:
    static const QString kPath; // "/GetRURUProperties.ashx"
    static const QString kTag;  // "secondpost"

    void startRun() override;
    QString text() const { return m_text; }

protected:
    void prepareHttpRequest(platform::HttpRequest &request) override;
    void requestFinished() override;

private:
    QString m_text;
};
