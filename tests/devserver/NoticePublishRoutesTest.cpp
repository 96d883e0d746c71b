/*
 * Publishes notices as the app does and then looks for their effects elsewhere: in the class's
 * list, in the log, in the store and at the address of the saved photo. Text notices go out as a
 * plain form and photo notices as multipart, both built from the same fields. Sharing goes through
 * a SOAP call, and its result is read back from the store. Refusals arrive as ordinary replies
 * with a failure code or result inside.
 */
#include "DevServerFixture.h"

#include "tools/devserver/NoticeStore.h"

#include "support/TestSupport.h"

#include <QColor>
#include <QDate>
#include <QSize>
#include <QUrl>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QString kNoticeJson = QStringLiteral("JSON");

// A valid text notice apart from its content, which each test chooses; the photo test overrides
// fileType.
httplib::Params noticeForm(const std::string &content)
{
    return {{"title", "15年06月03日[班组通知]"}, {"userId", "10001"}, {"isSMS", "1"}, {"fileType", "0"},
            {"classId", "61001"},                {"className", "[学生班级]大一班"},  {"content", content}, {"duration", "0"}};
}

} // namespace

TEST_F(DevServerFixture, APublishedNoticeHeadsTodayOfItsClassAndGoesOutAsSms)
{
    // The "&" also separates form fields, so the text comes back whole only if it is encoded and
    // decoded properly.
    const auto result = postForm(kNoticeJson, "/send/sendMessageV4", noticeForm("明天 & 后天带水彩笔"));
    ASSERT_TRUE(result);
    const QJsonObject reply = parseObject(result->body);
    EXPECT_EQ(reply.value("code").toInt(), 200);
    EXPECT_EQ(reply.value("msg").toString(), QStringLiteral("发布成功"));
    const QString infoId = reply.value("result").toObject().value("infoId").toString();
    ASSERT_FALSE(infoId.isEmpty());

    const QJsonObject page = getJson(kNoticeJson, "/personcenter/getInfoDetailListV4",
                                     {{"classId", "61001"}, {"pageNum", "1"}, {"pageSize", "8"}});
    // The list is grouped by day with the latest first, so a notice published now must be the
    // first entry of the first group.
    const QJsonObject today = page.value("result").toArray().first().toObject();
    EXPECT_EQ(today.value("dateOfFormat").toString(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    const QJsonObject newest = today.value("infoDetails").toArray().first().toObject();
    EXPECT_EQ(newest.value("infoId").toString(), infoId);
    EXPECT_EQ(newest.value("content").toString(), QStringLiteral("明天 & 后天带水彩笔"));
    EXPECT_EQ(newest.value("creatorName").toString(), QStringLiteral("王芳"));
    EXPECT_TRUE(logLines().join('\n').contains(QStringLiteral("明天 & 后天带水彩笔"))) << "the SMS is printed";

    // Spaces alone count as empty content. The call itself still succeeds, and the refusal is in
    // the reply's code.
    const auto empty = postForm(kNoticeJson, "/send/sendMessageV4", noticeForm("  "));
    ASSERT_TRUE(empty);
    EXPECT_EQ(parseObject(empty->body).value("code").toInt(), 500);
    EXPECT_EQ(parseObject(empty->body).value("msg").toString(), QStringLiteral("内容不能为空"));
}

TEST_F(DevServerFixture, APhotoNoticeKeepsItsFileAndServesItBack)
{
    const QByteArray jpeg = testsupport::imageBytes(Qt::darkGreen, QSize(120, 90), "JPEG", 20);
    httplib::MultipartFormDataItems items;
    // The fields are the text notice's, except that fileType becomes "1" to announce the picture.
    for (const auto &[name, value] : noticeForm("您有一条图片信息，请注意查收！"))
        items.push_back({name, name == "fileType" ? "1" : value, "", ""});
    items.push_back({"photo", jpeg.toStdString(), "photo.jpeg", "image/jpeg"});
    const auto result = client(kNoticeJson).Post("/send/sendMessageV4", items);
    ASSERT_TRUE(result);
    // An assertion, because the notice read next would otherwise be an older one.
    ASSERT_EQ(parseObject(result->body).value("code").toInt(), 200) << result->body;

    const QJsonObject notice = server.notices().notices(QStringLiteral("61001")).first();
    EXPECT_EQ(notice.value("fileType").toInt(), 1);
    // The stored path has to be expanded into a full address first. Only the path part is then
    // used, as the test's own client already knows the host and port.
    const QString url = server.expand(notice.value("filePath").toString());
    const QString path = QUrl(url).path();
    const auto served = get(QStringLiteral("SOAP"), path.toStdString());
    ASSERT_TRUE(served);
    // Compared byte for byte, so storing the picture in a re-encoded form would fail.
    EXPECT_EQ(QByteArray::fromStdString(served->body), jpeg);
}

TEST_F(DevServerFixture, ShareRecordsTheClassesOfAKnownNotice)
{
    // The id field carries all the target classes in one text, separated by commas; the store must
    // give them back as two entries in the same order.
    const SoapFields known{{"userId", "10001"}, {"messageId", "30001"}, {"messageType", "003"}, {"type", "10"}, {"id", "61001,61002"}};
    const auto result = soap(QStringLiteral("SOAP"), QStringLiteral("BabyPhotoInterface.asmx"), QStringLiteral("share"), known);
    ASSERT_TRUE(result);
    const QJsonObject answer = soapResult(result->body, QStringLiteral("share"));
    EXPECT_EQ(answer.value("result").toString(), QStringLiteral("success"));
    EXPECT_EQ(answer.value("msg").toString(), QStringLiteral("分享成功"));
    EXPECT_EQ(server.notices().sharedTo(QStringLiteral("30001")), (QStringList{"61001", "61002"}));

    SoapFields unknown = known;
    // Index 1 is messageId, so the order of the fields above matters here.
    unknown[1].second = QStringLiteral("99999999");
    const auto refused = soap(QStringLiteral("SOAP"), QStringLiteral("BabyPhotoInterface.asmx"), QStringLiteral("share"), unknown);
    ASSERT_TRUE(refused);
    const QJsonObject no = soapResult(refused->body, QStringLiteral("share"));
    EXPECT_EQ(no.value("result").toString(), QStringLiteral("fail"));
    EXPECT_EQ(no.value("msg").toString(), QStringLiteral("通知不存在"));
}
