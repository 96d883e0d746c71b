#pragma once

// The album service's "share" operation: sends one item to classes. Every screen that
// shares (a class notice, an album post) builds its call here and reads the answer here.
//
//   auto call = BabyPhotoShareRequest::request(infoId, BabyPhotoShareRequest::kNoticeType, "C1,C2");
//   call->setOwner(this);
//   call->setFinishedCallback([](platform::HttpRequest &r) { auto result = BabyPhotoShareRequest::readReply(r); ... });
//   call->startAsynchronous();

#include "core/requests/SoapResultReply.h"
#include "platform/net/HttpRequest.h"

#include <QString>

class BabyPhotoShareRequest {
public:
    BabyPhotoShareRequest() = delete;

    static constexpr const char *kOperation = "share";
    static constexpr const char *kServiceFile = "BabyPhotoInterface.asmx";
    static constexpr const char *kAlbumType = "002";
    static constexpr const char *kNoticeType = "003";

    // The call for the logged-in user: "userId", "messageId", "messageType", "type" (the
    // user's SOAP type code) and "id" (the targets, e.g. class ids joined by ",").
    // The notices send the user id without its province part.
    static platform::HttpRequestPtr request(const QString &messageId, const QString &messageType, const QString &targetIds);
    // An album post ("002"), sent with the whole user id, province part included.
    static platform::HttpRequestPtr albumRequest(const QString &postId, const QString &targetIds);
    // The reply's {"result", "msg"}; nothing (an empty object) after a transport failure
    // or for a reply without a readable "shareResult".
    static SoapResultReply readReply(const platform::HttpRequest &request);

private:
    static platform::HttpRequestPtr send(const QString &userId, const QString &messageId, const QString &messageType,
                                         const QString &targetIds);
};
