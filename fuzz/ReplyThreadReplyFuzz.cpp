// The reply thread's SOAP replies (the post with its replies, and a write's answer): the
// same body reads the same twice, only a successful load carries a post and replies, every
// reply is a dictionary and comes from the post's "topic", and a write never carries any.

#include "fuzz/FuzzTarget.h"

#include "comments/reply/ReplyThreadReply.h"

BW_FUZZ_TARGET(reply_thread_reply)
{
    fuzzsupport::ensureApplication();
    const QByteArray input = fuzzsupport::bytes(data, size);
    const QString operation = QStringLiteral("getCommentsById");
    const ReplyThreadReply load = ReplyThreadReply::readLoad(input, operation);
    const ReplyThreadReply again = ReplyThreadReply::readLoad(input, operation);
    BW_FUZZ_CHECK(load.kind == again.kind && load.message == again.message && load.post == again.post
                  && load.replies == again.replies);
    if (load.kind != ReplyThreadReply::Kind::Succeeded)
        BW_FUZZ_CHECK(load.post.isEmpty() && load.replies.isEmpty());
    else
        BW_FUZZ_CHECK(load.message.isEmpty());
    const QVariantList topic = load.post.value(QStringLiteral("topic")).toList();
    for (const QVariant &reply : load.replies) {
        BW_FUZZ_CHECK(reply.typeId() == QMetaType::QVariantMap);
        BW_FUZZ_CHECK(topic.contains(reply));
    }
    const ReplyThreadReply write = ReplyThreadReply::readWrite(input, operation);
    BW_FUZZ_CHECK(write.kind == load.kind);
    BW_FUZZ_CHECK(write.post.isEmpty() && write.replies.isEmpty());
    return 0;
}
