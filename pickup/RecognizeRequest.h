#pragma once

// What the requests about the current child's pick-up persons and face photo share: the
// fields each sends about the child, in its order, and the reading of the reply ("code"
// 200 is success). All go out as GET on the JSON API host, switched by province.

#include "core/requests/TolvaneRequest.h"

struct RecognizeReply;

class RecognizeRequest : public TolvaneRequest {
protected:
    // "provinceCode", a new "transactionID", "studentId", then `fields`, then "timeStamp"
    // (the application clock's time); no user id.
    void startPersonRequest(const QString &path, const RequestArguments &fields);
    // "provinceCode", "classId", "studentId", "userId" (the server's id, never "$"), then
    // `fields`.
    void startStudentRequest(const QString &path, const RequestArguments &fields);
    void requestFinished() override;
    // The reply was accepted; a subclass reads its result here.
    virtual void readResult(const RecognizeReply &reply) { Q_UNUSED(reply); }

private:
    void startWith(const QString &path, const RequestArguments &arguments);
};
