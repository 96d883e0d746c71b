/*
 * Lists the children of a class, then publishes a comment to two of them with a picture and a
 * clip, and looks for the result in the server's own store. Files are put straight into the upload
 * store, so publishing is tested without an upload call. The ids gained at each step feed the next
 * request, and the accepted request is reused with one field changed to get a refusal.
 */
#include "DevServerFixture.h"

#include "tools/devserver/CommentStore.h"
#include "tools/devserver/UploadStore.h"

#include "support/TestSupport.h"

#include <QColor>
#include <QJsonArray>
#include <QSize>

TEST_F(DevServerFixture, TheClassChildrenAndAPublishedCommentHeadingTheList)
{
    const QString soapHost = QStringLiteral("SOAP");
    const QString service = QStringLiteral("TeacherCommentsInterface.asmx");
    const auto listed = soap(soapHost, service, QStringLiteral("getAllStudentByClassId"),
                             {{"userId", "10001$11000000"}, {"type", "10"}, {"classId", "61001"}});
    ASSERT_TRUE(listed);
    const QJsonArray children = soapResult(listed->body, QStringLiteral("getAllStudentByClassId")).value("msg").toArray();
    // Stops the test on a short list, before the second child is read by index further down.
    ASSERT_GE(children.size(), 12);
    EXPECT_EQ(children.first().toObject().value("name").toString(), QStringLiteral("李小宝"));
    EXPECT_FALSE(children.first().toObject().value("headUrl").toString().isEmpty());

    // The store hands back the ids that the publish call refers to. Both files belong to the user
    // who publishes.
    const auto stored = server.uploads().store(testsupport::imageBytes(Qt::red, QSize(200, 150), "JPEG", 20), "picture.jpg",
                                               "image/jpeg", "10001$11000000", 160, 160);
    const auto clip = server.uploads().store(QByteArray(2000, 'm'), "downloadFile.mp3", "audio/mpeg", "10001$11000000");
    ASSERT_TRUE(stored && clip);
    const QString second = children.at(1).toObject().value("id").toString();
    // "student" and "file" each hold several ids joined by commas. The picture and the clip share
    // one field, and the checks below expect them apart again: one entry in "picurls" and a filled
    // "videourl".
    const SoapFields fields{{"userId", "10001$11000000"}, {"content", "今天都很棒"}, {"classId", "61001"},
                            {"student", "71001," + second}, {"file", stored->id + "," + clip->id}, {"videotime", "3"}};
    const auto published = soap(soapHost, service, QStringLiteral("publishTheComments"), fields);
    ASSERT_TRUE(published);
    EXPECT_EQ(soapResult(published->body, QStringLiteral("publishTheComments")).value("result").toString(), QStringLiteral("success"));
    // The posts of a class come newest first, so the comment just published has to be the first
    // one.
    const QJsonObject newest = server.comments().postsOfClass(devserver::CommentStore::Kind::Comment, QStringLiteral("61001")).first();
    EXPECT_EQ(newest.value("content").toString(), QStringLiteral("今天都很棒"));
    EXPECT_EQ(newest.value("picurls").toArray().size(), 1);
    EXPECT_EQ(newest.value("videotime").toString(), QStringLiteral("3"));
    EXPECT_FALSE(newest.value("videourl").toString().isEmpty());

    SoapFields unknown = fields;
    // Index 3 is "student" in the list above. A field inserted before it would make this line
    // overwrite something else, and the refusal would no longer be about the child.
    unknown[3].second = QStringLiteral("79999");
    const auto refused = soap(soapHost, service, QStringLiteral("publishTheComments"), unknown);
    ASSERT_TRUE(refused);
    const QJsonObject no = soapResult(refused->body, QStringLiteral("publishTheComments"));
    EXPECT_EQ(no.value("result").toString(), QStringLiteral("fail"));
    EXPECT_EQ(no.value("msg").toString(), QStringLiteral("学生不存在"));
}
