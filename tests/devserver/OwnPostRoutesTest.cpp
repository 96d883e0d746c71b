// The devserver's own lists: the album posts a user published, and deleting a moment, an
// album post or an album reply, each only by its author.
#include "DevServerFixture.h"

#include "tools/devserver/CommentStore.h"
#include "tools/devserver/MomentStore.h"

#include <QJsonArray>

namespace {

// Both the listing test and the album deletion cases post to this service.
const QString ownPostAlbumService = QStringLiteral("BabyPhotoInterface.asmx");

// Keeps the order of the reply, so a comparison with a QStringList checks the sequence as well as
// the members. A post without an id is not skipped; it adds an empty string, which makes the
// comparison fail.
QStringList ownPostIds(const QJsonArray &posts)
{
    QStringList ids;
    for (const QJsonValue &post : posts)
        ids.append(post.toObject().value(QStringLiteral("id")).toString());
    return ids;
}

} // namespace

// Runs one operation as several users. One parent account gets A3 or A12 depending on the "Id" it
// sends, so the list follows the child as well as the user.
TEST_F(DevServerFixture, MyAlbumListsOnlyTheAskersPostsFiveAPage)
{
    struct Case {
        const char *name;
        SoapFields fields;
        QStringList ids;
    };
    // "start" counts pages from 0 and not posts. With a limit of 5, start 1 gives A8, the
    // teacher's sixth post; an offset of one post would begin at A2.
    const auto fields = [](const char *user, const char *type, const char *entry, int start) {
        return SoapFields{{"userId", user}, {"type", type}, {"Id", entry}, {"start", QString::number(start)}, {"limit", "5"}};
    };
    const Case cases[] = {
        {"teacher, first page", fields("10001$11000000", "10", "61001", 0), {"A1", "A2", "A4", "A5", "A6"}},
        {"teacher, second page", fields("10001$11000000", "10", "61001", 1), {"A8"}},
        {"teacher, past the end", fields("10001$11000000", "10", "61001", 2), {}},
        {"parent through 李小宝", fields("10002$11000000", "20", "71001", 0), {"A3"}},
        {"parent through 李朵朵", fields("10002$11000000", "20", "71002", 0), {"A12"}},
        {"teacher of the other province", fields("20001$62000000", "10", "62001", 0), {"A17", "A18"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = soap(QStringLiteral("SOAP"), ownPostAlbumService, QStringLiteral("myBabyAlbum"), c.fields);
        // Stops here when no reply came, because the next lines read through result.
        ASSERT_TRUE(result);
        const QJsonObject page = soapResult(result->body, QStringLiteral("myBabyAlbum"));
        // The success mark is checked before the list: a refusal without a list would otherwise
        // pass for the empty page of the "past the end" case.
        ASSERT_EQ(page.value("result").toString(), QStringLiteral("success")) << result->body;
        EXPECT_EQ(ownPostIds(page.value("msg").toArray()), c.ids);
    }
    // The seeded own posts carry replies by others and by their author.
    const auto mine = soapResult(soap(QStringLiteral("SOAP"), ownPostAlbumService, QStringLiteral("myBabyAlbum"),
                                      fields("10002$11000000", "20", "71001", 0))->body,
                                 QStringLiteral("myBabyAlbum"));
    // The replies are collected in the order sent, so A3 must show the one by 10001 before the one
    // by its author, 10002.
    QStringList writers;
    for (const QJsonValue &reply : mine.value("msg").toArray().first().toObject().value("topic").toArray())
        writers.append(reply.toObject().value("userid").toString());
    EXPECT_EQ(writers, (QStringList{"10001", "10002"}));
}

// All cases run against one server, and the order of the table matters. Moment 90001 is first
// refused to 10002, then deleted by 10001, and the same call again finds nothing. A3 and reply
// 81002 are likewise refused before they are deleted.
TEST_F(DevServerFixture, PostsAndAlbumRepliesAreDeletedOnlyByTheirAuthors)
{
    struct Case {
        const char *name;
        QString service, operation;
        SoapFields fields;
        QJsonObject answer;
        // Called after the request, so it sees the store as the deletion left it.
        std::function<bool()> present;   // the post or reply is in its store
        // What present() must return after the call: true for a refused deletion, false once the
        // item is gone.
        bool kept;
    };
    const QJsonObject done{{"result", "success"}, {"msg", "删除成功"}};
    const QJsonObject notOwn{{"result", "fail"}, {"msg", "只能删除自己发布的内容"}};
    // The inner lambda copies the id pointer, which stays valid after the outer call because it
    // points to a string literal.
    const auto moment = [&](const char *id) { return [this, id] { return bool(server.moments().post(QString::fromLatin1(id))); }; };
    const auto album = [&](const char *id) {
        return [this, id] { return bool(server.comments().post(devserver::CommentStore::Kind::Album, QString::fromLatin1(id))); };
    };
    // Replies are looked up by their own id, without naming the post they belong to.
    const auto albumReply = [&](const char *id) {
        return [this, id] { return bool(server.comments().replyById(devserver::CommentStore::Kind::Album, QString::fromLatin1(id))); };
    };
    const QString moments = QStringLiteral("HappyMomentInterface.asmx");
    const QString comments = QStringLiteral("TeacherCommentsInterface.asmx");
    const Case cases[] = {
        {"another's moment", moments, "happyMomentsDelete",
         {{"userId", "10002$11000000"}, {"videoId", "90001"}, {"type", "20"}, {"Id", "71001"}}, notOwn, moment("90001"), true},
        {"own moment", moments, "happyMomentsDelete",
         {{"userId", "10001$11000000"}, {"videoId", "90001"}, {"type", "10"}, {"Id", "61001"}}, done, moment("90001"), false},
        {"unknown moment", moments, "happyMomentsDelete",
         {{"userId", "10001$11000000"}, {"videoId", "90001"}, {"type", "10"}, {"Id", "61001"}},
         {{"result", "fail"}, {"msg", "内容不存在"}}, moment("90001"), false},
        {"another's album post", ownPostAlbumService, "babyAlbumDelete",
         {{"userId", "10001$11000000"}, {"messageId", "A3"}, {"type", "10"}, {"Id", "61001"}}, notOwn, album("A3"), true},
        {"own album post", ownPostAlbumService, "babyAlbumDelete",
         {{"userId", "10002$11000000"}, {"messageId", "A3"}, {"type", "20"}, {"Id", "71001"}}, done, album("A3"), false},
        {"another's album reply", comments, "deleteReply",
         {{"userId", "10002$11000000"}, {"messageId", "81002"}, {"messageType", "002"}, {"type", "20"}, {"childId", "71001"}},
         {{"result", "fail"}, {"msg", "只能删除自己的评论"}}, albumReply("81002"), true},
        {"own album reply", comments, "deleteReply",
         {{"userId", "10001$11000000"}, {"messageId", "81002"}, {"messageType", "002"}, {"type", "10"}, {"childId", "61001"}},
         done, albumReply("81002"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = soap(QStringLiteral("SOAP"), c.service, c.operation, c.fields);
        ASSERT_TRUE(result);
        // The whole object is compared, so an extra key in the answer fails the case as surely as
        // a wrong message.
        EXPECT_EQ(soapResult(result->body, c.operation), c.answer) << result->body;
        // The answer alone is not enough; the store shows whether the item really stayed or went.
        EXPECT_EQ(c.present(), c.kept);
    }
}
