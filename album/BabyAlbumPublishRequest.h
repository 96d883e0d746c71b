#pragma once

// The album service's "babyAlbumPublish": a new album post of the current class (a
// teacher) or the current child (anybody else) with a text and uploaded photos.
//
//   auto call = BabyAlbumPublishRequest::request(NSStringEmoji::encodeString(text), ids.join(','));
//   queue->add(call);   // read the answer with BabyAlbumPublishReply

#include "platform/net/HttpRequest.h"

#include <QString>

class BabyAlbumPublishRequest {
public:
    BabyAlbumPublishRequest() = delete;

    static constexpr const char *kServiceFile = "BabyPhotoInterface.asmx";

    // "userId" (the whole stored id, province included), "type" (the user's SOAP type
    // code), "Id" (the class for a teacher, the child's class role otherwise), "content"
    // and "file" (photo ids joined by ","), values escaped by the SOAP builder.
    static platform::HttpRequestPtr request(const QString &content, const QString &fileIds);
    // The "Id" the logged-in user publishes to.
    static QString targetId();
};
