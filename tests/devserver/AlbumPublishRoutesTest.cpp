/*
 * Publishes class album posts through the babyAlbumPublish SOAP operation and checks both the
 * answer and what was stored. Photos are put straight into the server's upload store first,
 * because a post refers to them by id in its comma-separated file field. The accepted posts are
 * then read back from the comment store of the same server object, which shows that the request
 * reached the album of the right class. The refusal test sends one bad field at a time and expects
 * a message specific to it.
 */
#include "DevServerFixture.h"

#include "tools/devserver/CommentStore.h"
#include "tools/devserver/MomentStore.h"
#include "tools/devserver/UploadStore.h"

#include "support/TestSupport.h"

#include <QColor>
#include <QJsonArray>
#include <QSize>

namespace {

// Stores a small generated JPEG without going through an upload route and returns its id. A
// refused upload gives an empty string, which callers can test for.
QString albumPublishUpload(devserver::DevServer &server)
{
    const QByteArray jpeg = testsupport::imageBytes(Qt::darkCyan, QSize(320, 240), "JPEG", 20);
    const auto stored = server.uploads().store(jpeg, QStringLiteral("picture.jpg"), QStringLiteral("image/jpeg"),
                                               QStringLiteral("10001$11000000"), 160, 160);
    return stored ? stored->id : QString();
}

} // namespace

TEST_F(DevServerFixture, AnAlbumPostOfUploadedPhotosHeadsItsClass)
{
    const QString a = albumPublishUpload(server), b = albumPublishUpload(server);
    ASSERT_FALSE(a.isEmpty());
    struct Case {
        const char *userId;
        const char *type;
        const char *id;
        const char *classId;
    };
    // A teacher names the class, a parent the child.
    for (const Case &c : {Case{"10001$11000000", "10", "61001", "61001"}, Case{"10002$11000000", "20", "71002", nullptr}}) {
        SCOPED_TRACE(c.type);
        // The teacher's row states its class outright. The parent's row has a null classId, so the
        // class is looked up from child 71002, giving the album in which the post is expected.
        const QString classId = c.classId ? QString::fromLatin1(c.classId) : server.moments().classOfChild(QString::fromLatin1(c.id));
        ASSERT_FALSE(classId.isEmpty());
        // The ampersand in the content is deliberate: it has to be escaped in the XML request and
        // come back as a plain & in the stored post.
        const SoapFields fields{{"userId", c.userId}, {"type", c.type}, {"Id", c.id},
                                {"content", "春游 & 野餐[f002]"}, {"file", a + "," + b}};
        const auto result = soap(QStringLiteral("SOAP"), QStringLiteral("BabyPhotoInterface.asmx"),
                                 QStringLiteral("babyAlbumPublish"), fields);
        ASSERT_TRUE(result);
        const QJsonObject answer = soapResult(result->body, QStringLiteral("babyAlbumPublish"));
        EXPECT_EQ(answer.value("result").toString(), QStringLiteral("success"));
        EXPECT_EQ(answer.value("msg").toString(), QStringLiteral("发布成功"));

        // Taking the first entry relies on the class's posts being listed newest first. In any
        // other order the checks below would look at some older post.
        const QJsonObject newest = server.comments().postsOfClass(devserver::CommentStore::Kind::Album, classId).first();
        EXPECT_EQ(newest.value("content").toString(), QStringLiteral("春游 & 野餐[f002]"));
        // The stored author is the part of the user id before the dollar sign: "10001$11000000"
        // becomes "10001".
        EXPECT_EQ(newest.value("userid").toString(), QString::fromLatin1(c.userId).section('$', 0, 0));
        const QJsonArray thumbnails = newest.value("thumbnailURLs").toArray();
        const QJsonArray pictures = newest.value("picurls").toArray();
        ASSERT_EQ(thumbnails.size(), 2);
        ASSERT_EQ(pictures.size(), 2);
        // Checking a at index 0 and b at index 1 shows that the order of the file field is kept
        // and that both lists have an entry per photo.
        EXPECT_TRUE(thumbnails.at(0).toObject().value("thumbnailURL").toString().contains(a + "_thumb"));
        EXPECT_TRUE(pictures.at(1).toObject().value("picurl").toString().contains(b));
    }
}

TEST_F(DevServerFixture, AnAlbumPostNamingAnUnknownPhotoIsRefused)
{
    const QString known = albumPublishUpload(server);
    struct Case {
        QString file;
        const char *id;
        const char *msg;
    };
    // In the first row one valid photo does not save a post that also names an unknown one. In the
    // second the photo is valid but Id is empty, so the parameter error has to come from the
    // missing target.
    for (const Case &c : {Case{known + ",nope", "61001", "图片不存在"}, Case{known, "", "参数错误"}}) {
        const SoapFields fields{{"userId", "10001$11000000"}, {"type", "10"}, {"Id", c.id}, {"content", "x"}, {"file", c.file}};
        const auto result = soap(QStringLiteral("SOAP"), QStringLiteral("BabyPhotoInterface.asmx"),
                                 QStringLiteral("babyAlbumPublish"), fields);
        ASSERT_TRUE(result);
        const QJsonObject answer = soapResult(result->body, QStringLiteral("babyAlbumPublish"));
        EXPECT_EQ(answer.value("result").toString(), QStringLiteral("fail"));
        EXPECT_EQ(answer.value("msg").toString(), QString::fromUtf8(c.msg));
    }
}
