#pragma once

// What the album service's answer to "babyAlbumPublish" tells the album publisher: whether
// the post went up, and the service's text for the person (the success text or the reason
// of a refusal). A reply that cannot be read (no result node, not XML, not a JSON object)
// is a refusal without a text.
//
//   const BabyAlbumPublishReply reply = BabyAlbumPublishReply::read(request.responseData());
//   reply.published ? showSuccess(reply.msg) : showError(reply.msg);

#include <QByteArray>
#include <QString>

struct BabyAlbumPublishReply {
    static constexpr const char *kOperation = "babyAlbumPublish";

    bool published = false;
    QString msg;

    static BabyAlbumPublishReply read(const QByteArray &body);
};
