#pragma once

// A page of the class album as the "babyAlbum" operation answers it (and of the user's
// own album, "myBabyAlbum"): the comments lists'
// {"result", "msg"} reading (a failure, a refusal with its text, or a page of posts), with
// every post's "topic" kept to the replies that are objects, so that a reply row always
// finds its reply.
//
//   const TeacherCommentsReply page = BabyAlbumPage::fromBody(request.responseData());

#include "comments/TeacherCommentsReply.h"

#include <QByteArray>

class BabyAlbumPage {
public:
    BabyAlbumPage() = delete;

    static constexpr const char *kOperation = "babyAlbum";
    static constexpr const char *kMyOperation = "myBabyAlbum";

    static TeacherCommentsReply fromBody(const QByteArray &body, const char *operation = kOperation);
};
