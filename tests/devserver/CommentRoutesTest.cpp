/*
 * Exercises the threads under teacher comments, album posts and moments: loading them, adding to
 * them, and the rules for the seeded texts and names. Loads are judged by the SOAP reply, while
 * writes are sent by SOAP and then checked in the server's stores. The last two tests send no
 * request and walk the seeded data directly. Comments and albums live in one store, by kind and
 * class, and moments in another, which is why several steps branch or loop twice.
 */
#include "DevServerFixture.h"

#include "tools/devserver/CommentStore.h"
#include "tools/devserver/MomentStore.h"
#include "tools/devserver/UploadStore.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QUrl>

namespace {

using devserver::CommentStore;

const QString kCommentService = QStringLiteral("TeacherCommentsInterface.asmx");
const QString kAlbumService = QStringLiteral("BabyPhotoInterface.asmx");

// The replies of the first post in a load reply. Any missing level reads as empty, so a malformed
// reply ends as an empty array, which the caller asserts against.
QJsonArray commentRoutesTopic(const QJsonObject &load)
{
    return load.value(QStringLiteral("msg")).toArray().at(0).toObject().value(QStringLiteral("topic")).toArray();
}

} // namespace

TEST_F(DevServerFixture, ThreadsLoadTheirSeededPostsAndRefuseUnknownOnes)
{
    // A1 exists as an album post, yet asking for it as a teacher comment has to fail: an id counts
    // just within its own kind of thread.
    const struct {
        QString file;
        QString operation;
        QString id;
        bool found;
    } cases[] = {
        {kCommentService, "getCommentsById", "C1", true},
        {kAlbumService, "getBabyAlbumById", "A1", true},
        {"HappyMomentInterface.asmx", "getHappyMomentsById", "90001", true},
        {kCommentService, "getCommentsById", "A1", false},
        {kAlbumService, "getBabyAlbumById", "NOPE", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.operation.toStdString() + " " + c.id.toStdString());
        const auto result = soap(QStringLiteral("SOAP"), c.file, c.operation,
                                 {{"userId", "10001$11000000"}, {"type", "10"}, {"id", c.id}});
        ASSERT_TRUE(result);
        const QJsonObject load = soapResult(result->body, c.operation);
        if (!c.found) {
            // Compares the whole object, so an extra key in a refusal fails as well.
            EXPECT_EQ(load, (QJsonObject{{"result", "fail"}, {"msg", "内容不存在"}}));
            continue;
        }
        EXPECT_EQ(load.value("result").toString(), QStringLiteral("success"));
        const QJsonArray topic = commentRoutesTopic(load);
        ASSERT_FALSE(topic.isEmpty());
        for (const QJsonValue &reply : topic) {
            const QJsonObject r = reply.toObject();
            EXPECT_FALSE(r.value("parentdate").toString().isEmpty());
            const QString clip = r.value("vieopath").toString();
            // A reply without a voice clip has an empty path here and there is nothing to fetch.
            // The others must lead to a file that the server really serves.
            if (!clip.isEmpty()) {
                const auto mp3 = get(QStringLiteral("RESOURCE"), QUrl(clip).path().toStdString());
                ASSERT_TRUE(mp3);
                EXPECT_EQ(mp3->status, 200) << clip.toStdString();
            }
        }
    }
}

TEST_F(DevServerFixture, WritesAppendARecordWithTheWritersNameAndTheUploadedClip)
{
    // Uploaded under the parent's id, the same user who sends the voice reply in the first case.
    const auto stored = server.uploads().store("ID3 clip", "downloadFile.mp3", "audio/mpeg", "10002$11000000", 0, 0);
    ASSERT_TRUE(stored);
    struct WriteCase {
        const char *what;
        QString file;
        QString operation;
        SoapFields fields;
        CommentStore::Kind kind;
        QString postId;
        QJsonObject expected;  // the keys the new record must carry
    };
    // In a comment on the post itself, "001", both names are the writer's: 李静 twice in the first
    // row. In an answer, "002", the first name is the writer and the second the person answered:
    // 王芳 to 李静 in the third row, found through "followid" 81001. That row sends "replyType" "001"
    // and still expects "parenttype" "002", so the two are not the same code. "userid" is stored
    // without the part from "$" on: 10002$11000000 becomes 10002.
    const QList<WriteCase> cases = {
        {"teacher comment voice reply", kCommentService, "createReply",
         {{"userId", "10002$11000000"}, {"messageId", "C3"}, {"replyContent", ""}, {"type", "20"}, {"childid", "71001"},
          {"file", stored->id}, {"videotime", "3"}},
         CommentStore::Kind::Comment, "C3",
         {{"topictname", "李静"}, {"followsname", "李静"}, {"parenttype", "001"}, {"videotime", "3"}, {"userid", "10002"}}},
        {"moment comment", kAlbumService, "publishComment",
         {{"userId", "10001$11000000"}, {"classId", "61001"}, {"objectType", "002"}, {"type", "10"}, {"content", "好[f001]"},
          {"id", "90005"}, {"file", ""}, {"videotime", "0"}},
         CommentStore::Kind::Moment, "90005",
         {{"topictname", "王芳"}, {"parentcontent", "好[f001]"}, {"parenttype", "001"}, {"vieopath", ""}}},
        {"answer in an album post", kAlbumService, "replyComment",
         {{"userId", "10001$11000000"}, {"classId", "61001"}, {"messageId", "A1"}, {"replyContent", "好的"},
          {"followid", "81001"}, {"file", ""}, {"videotime", "0"}, {"replyType", "001"}},
         CommentStore::Kind::Album, "A1",
         {{"topictname", "王芳"}, {"followsname", "李静"}, {"parenttype", "002"}, {"parentcontent", "好的"}}},
    };
    for (const WriteCase &c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = soap(QStringLiteral("SOAP"), c.file, c.operation, c.fields);
        ASSERT_TRUE(result);
        EXPECT_EQ(soapResult(result->body, c.operation).value("result").toString(), QStringLiteral("success"));
        // Moments are kept in their own store. Both lookups give a post with its thread under
        // "topic", so the checks below serve every kind.
        const auto post = c.kind == CommentStore::Kind::Moment ? server.moments().threadPost(c.postId)
                                                               : server.comments().post(c.kind, c.postId);
        ASSERT_TRUE(post);
        const QJsonArray topic = post->value("topic").toArray();
        // New records go to the end of the thread. If the write had added nothing, this would be
        // an older reply and the expected keys would be compared with that one.
        const QJsonObject added = topic.last().toObject();
        // Checks just the listed keys; whatever else the record holds is left open.
        for (auto it = c.expected.begin(); it != c.expected.end(); ++it)
            EXPECT_EQ(added.value(it.key()), it.value()) << it.key().toStdString();
        // Field 5 is "file" in the "createReply" row, but in the "publishComment" row it is "id",
        // 90005, which is not empty either. The test of the operation keeps that row out;
        // reordering the fields of the first row would quietly skip this check.
        if (!c.fields.value(5).second.isEmpty() && c.operation == QLatin1String("createReply")) {
            EXPECT_TRUE(added.value("vieopath").toString().endsWith(stored->fileName));
        }
    }
    // The clip row sends no text and is still refused because of the clip, so an unknown file is
    // reported ahead of missing text. A single space counts as nothing to say.
    const struct {
        const char *what;
        QString operation;
        SoapFields fields;
        QString msg;
    } refusals[] = {
        {"unknown post", "createReply", {{"userId", "10001$11000000"}, {"messageId", "X"}, {"replyContent", "a"}}, "内容不存在"},
        {"unknown clip", "createReply", {{"userId", "10001$11000000"}, {"messageId", "C1"}, {"file", "nope"}}, "语音文件不存在"},
        {"nothing to say", "createReply", {{"userId", "10001$11000000"}, {"messageId", "C1"}, {"replyContent", " "}}, "回复内容不能为空"},
    };
    for (const auto &r : refusals) {
        SCOPED_TRACE(r.what);
        const auto result = soap(QStringLiteral("SOAP"), kCommentService, r.operation, r.fields);
        ASSERT_TRUE(result);
        EXPECT_EQ(soapResult(result->body, r.operation), (QJsonObject{{"result", "fail"}, {"msg", r.msg}}));
    }
}

// Teacher comments ("publishTheComments") and thread answers ("replyComment") go as typed,
// emoji included; only comments on posts and "createReply" carry bracketed codes.
TEST_F(DevServerFixture, SeedTextsSentPlainCarryEmojiAsTyped)
{
    // Matches a bracketed code of a known prefix and at least one digit, such as [f001] or [st12],
    // anywhere in the text. [f] and [x1] don't match, so ordinary brackets are allowed.
    const QRegularExpression code(QStringLiteral("\\[(fl|f|st|s|m)\\d+\\]"));
    using Kind = devserver::CommentStore::Kind;
    QStringList plain;
    for (const QString classId : {"61001", "61002", "62001"}) {
        for (const QJsonObject &post : server.comments().postsOfClass(Kind::Comment, classId))
            plain << post.value(QStringLiteral("content")).toString();
        for (const QJsonObject &post : server.comments().postsOfClass(Kind::Album, classId)) {
            for (const QJsonValue &reply : post.value(QStringLiteral("topic")).toArray()) {
                // "001" marks a comment on the post, which may carry codes, so it is left out. Any
                // other value is taken as an answer and checked.
                if (reply.toObject().value(QStringLiteral("parenttype")).toString() != QLatin1String("001"))
                    plain << reply.toObject().value(QStringLiteral("parentcontent")).toString();
            }
        }
    }
    // The filter accepts every post, so this covers the moments of all classes. Here the replies
    // are under "comments", not "topic" as in the other store.
    for (const QJsonObject &post : server.moments().posts([](const QJsonObject &) { return true; })) {
        for (const QJsonValue &reply : post.value(QStringLiteral("comments")).toArray()) {
            if (reply.toObject().value(QStringLiteral("parenttype")).toString() != QLatin1String("001"))
                plain << reply.toObject().value(QStringLiteral("parentcontent")).toString();
        }
    }
    // Without a minimum, seeds that came back empty would leave the loop below nothing to check
    // and the test would pass.
    ASSERT_GT(plain.size(), 20);
    for (const QString &text : std::as_const(plain))
        EXPECT_FALSE(code.match(text).hasMatch()) << text.toStdString();
    // Shows that an emoji is really there as a character; the loop above merely proves that codes
    // are absent.
    EXPECT_TRUE(server.comments().post(Kind::Comment, QStringLiteral("C1"))->value(QStringLiteral("content")).toString()
                    .endsWith(QStringLiteral("👍")));
}

// Every seeded reply names its writer and the person it answers: the lines under a post show
// a comment on the post by the second name, an answer by both.
TEST_F(DevServerFixture, EverySeededReplyNamesItsWriterAndWhomItAnswers)
{
    // Replies from both stores are gathered into one list first, so a single loop can apply the
    // same rule to them.
    QList<QJsonObject> replies;
    const auto collect = [&](const QJsonArray &thread) {
        for (const QJsonValue &reply : thread)
            replies.append(reply.toObject());
    };
    for (const QString classId : {"61001", "61002", "62001"}) {
        // Both kinds are stored per class, hence the two nested loops; the moments below come in
        // one call.
        for (const CommentStore::Kind kind : {CommentStore::Kind::Comment, CommentStore::Kind::Album}) {
            for (const QJsonObject &post : server.comments().postsOfClass(kind, classId))
                collect(post.value(QStringLiteral("topic")).toArray());
        }
    }
    for (const QJsonObject &post : server.moments().posts([](const QJsonObject &) { return true; }))
        collect(post.value(QStringLiteral("comments")).toArray());
    // Guards against an empty or shrunken seed, with which the name checks would pass unseen.
    EXPECT_GT(replies.size(), 50);
    for (const QJsonObject &reply : replies) {
        SCOPED_TRACE(reply.value(QStringLiteral("id")).toString().toStdString());
        for (const char *key : {"topictname", "followsname"}) {
            // Trimmed first, so a name of blanks counts as missing. The trace above gives the id
            // of the reply at fault.
            EXPECT_FALSE(reply.value(QLatin1String(key)).toString().trimmed().isEmpty()) << key;
        }
    }
}
