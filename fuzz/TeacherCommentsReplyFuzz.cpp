// The comments list's reply reader, for both operations: the same body answers the same
// twice; a failure carries nothing, a refusal no posts, and every post of a loaded page is
// an object, so the list's rows can read it.

#include "fuzz/FuzzTarget.h"

#include "comments/TeacherCommentsReply.h"

namespace {

void teacherCommentsFuzzRead(const QByteArray &body, const QString &operation)
{
    const TeacherCommentsReply reply = TeacherCommentsReply::fromBody(body, operation);
    const TeacherCommentsReply again = TeacherCommentsReply::fromBody(body, operation);
    BW_FUZZ_CHECK(again.kind == reply.kind && again.message == reply.message && again.posts == reply.posts);
    switch (reply.kind) {
    case TeacherCommentsReply::Kind::Failed:
        BW_FUZZ_CHECK(reply.posts.isEmpty() && reply.message.isEmpty());
        break;
    case TeacherCommentsReply::Kind::Refused:
        BW_FUZZ_CHECK(reply.posts.isEmpty());
        break;
    case TeacherCommentsReply::Kind::Loaded:
        // A page of posts has no text of its own.
        BW_FUZZ_CHECK(reply.posts.isEmpty() || reply.message.isEmpty());
        break;
    }
}

} // namespace

BW_FUZZ_TARGET(teacher_comments_reply)
{
    fuzzsupport::ensureApplication();
    const QByteArray input = fuzzsupport::bytes(data, size);
    teacherCommentsFuzzRead(input, QStringLiteral("theComments"));
    teacherCommentsFuzzRead(input, QStringLiteral("deleteReply"));
    return 0;
}
