// The album page reader: the same body reads the same twice; a failure carries nothing, a
// refusal no posts; every post's "topic" is a list of objects, so each reply row finds its
// reply.

#include "fuzz/FuzzTarget.h"

#include "album/BabyAlbumPage.h"

BW_FUZZ_TARGET(baby_album_page)
{
    fuzzsupport::ensureApplication();
    const QByteArray input = fuzzsupport::bytes(data, size);
    const TeacherCommentsReply page = BabyAlbumPage::fromBody(input);
    const TeacherCommentsReply again = BabyAlbumPage::fromBody(input);
    BW_FUZZ_CHECK(again.kind == page.kind && again.message == page.message && again.posts == page.posts);
    // The user's own album reads the same way at its own result node.
    const TeacherCommentsReply mine = BabyAlbumPage::fromBody(input, BabyAlbumPage::kMyOperation);
    if (mine.kind != TeacherCommentsReply::Kind::Loaded)
        BW_FUZZ_CHECK(mine.posts.isEmpty());
    if (page.kind == TeacherCommentsReply::Kind::Failed)
        BW_FUZZ_CHECK(page.posts.isEmpty() && page.message.isEmpty());
    if (page.kind == TeacherCommentsReply::Kind::Refused)
        BW_FUZZ_CHECK(page.posts.isEmpty());
    for (const QVariantMap &post : page.posts + mine.posts) {
        if (!post.contains(QStringLiteral("topic")))
            continue;
        BW_FUZZ_CHECK(post.value(QStringLiteral("topic")).typeId() == QMetaType::QVariantList);
        for (const QVariant &reply : post.value(QStringLiteral("topic")).toList())
            BW_FUZZ_CHECK(reply.typeId() == QMetaType::QVariantMap);
    }
    return 0;
}
