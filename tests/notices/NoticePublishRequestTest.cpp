/*
 * Publishes notices through PublishNotificationsRequest to a test server and compares what
 * arrived, field by field and in order, with lists built here. The fixture fixes the user, the
 * class and the clock, because all three go into the fields. Further cases answer with replies
 * that are refused, unreadable, cut or held back, and count which callback ends the request. The
 * date format of the title is checked on its own, without the fixture.
 */
#include "core_requests/RequestFixture.h"

#include "notices/NoticePublishReply.h"
#include "notices/PublishNotificationsRequest.h"
#include "platform/ui/Application.h"

#include <QDateTime>
#include <QFile>

using testsupport::FakeReply;

namespace {

const QByteArray kPublishPath = "/send/sendMessageV4";
using PublishFields = QList<QPair<QString, QString>>;

// The text fields of a multipart body, in order.
PublishFields publishPartFields(const testsupport::RecordedRequest &request)
{
    // A part with a file name is the file itself and is left out. The order of the parts is kept,
    // because callers compare whole lists.
    PublishFields fields;
    for (const testsupport::RecordedPart &part : request.parts) {
        if (part.fileName.isEmpty())
            fields.append({QString::fromUtf8(part.name), QString::fromUtf8(part.body)});
    }
    return fields;
}

// The fields every notice carries, with this kind's own between "fileType" and "type".
PublishFields publishExpectedFields(const char *fileType, const QString &content, const PublishFields &duration)
{
    // The values repeat what the fixture sets up: user, area, class and the day of the fixed
    // clock. The class name is expected with a prefix that the stored name lacks, so the request
    // has to add it.
    PublishFields fields{{"title", "15年06月03日[班组通知]"}, {"roleId", "3"},   {"userId", "12345"},   {"isSMS", "1"},
                         {"isMicroblog", "0"},                {"areaCode", "44000000"}, {"appType", "1"}, {"dLevel", "0"},
                         {"fileType", fileType},              {"userName", "王丽"},      {"classId", "C1"},
                         {"className", "[学生班级]大一班"},     {"content", content}};
    fields += duration;
    fields += PublishFields{{"type", "4"}, {"sendType", "1"}, {"sendTime", ""}, {"groupId", ""},
                            {"reciverIDs", ""}, {"messageType", ""}, {"boxType", ""}};
    return fields;
}

} // namespace

class NoticePublishRequestTest : public RequestFixture {
protected:
    void SetUp() override
    {
        RequestFixture::SetUp();
        logIn(QStringLiteral("12345"), QStringLiteral("44000000"));
        SettingData &data = SettingData::sharedSettingData();
        data.userType = UserTypeTeacher;
        data.userName = QStringLiteral("王丽");
        data.currentClassDict = {{QStringLiteral("classId"), QStringLiteral("C1")}, {QStringLiteral("className"), QStringLiteral("大一班")}};
        const QDateTime at(QDate(2015, 6, 3), QTime(8, 30));
        // The clock is shared by the whole process. Held at 3 June 2015, it gives the same title
        // on whatever day the test runs. TearDown has to put the system clock back, or later tests
        // would live on that date.
        platform::Application::shared().setClock({[at] { return at; }, [] { return qint64(0); }, [] { return QByteArray("Asia/Shanghai"); }});
        // The default answer; a test that needs another one registers it for the same path.
        first.on("POST", kPublishPath, FakeReply::json(R"({"code":200,"msg":"发布成功","result":{"infoId":"N9"}})"));
    }
    void TearDown() override
    {
        platform::Application::shared().setClock(platform::Application::Clock::system());
        RequestFixture::TearDown();
    }
};

TEST_F(NoticePublishRequestTest, ATextNoticeIsAFormOfTheClassWithTodaysTitle)
{
    auto request = PublishNotificationsRequest::initRequest();
    // The ampersand would split the form body in two if it were not encoded.
    request->content = QStringLiteral("明天 & 后天");
    EXPECT_EQ(run(request).finished, 1);
    EXPECT_EQ(request->infoId, QStringLiteral("N9"));
    ASSERT_EQ(first.requestCount(), 1);
    const testsupport::RecordedRequest sent = first.lastRequest();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, kPublishPath);
    EXPECT_TRUE(sent.parts.isEmpty());
    EXPECT_EQ(sent.formFields, publishExpectedFields("0", QStringLiteral("明天 & 后天"), {{"duration", "0"}}));
}

TEST_F(NoticePublishRequestTest, FileNoticesCarryTheirPartAndTheirLength)
{
    // Voice and photo give their length as "duration", video as "voiceDuration". A photo reports 0
    // even though 8 is set on its request.
    struct Case {
        quint64 kind;
        const char *fileType;
        const char *content;
        PublishFields length;
        QByteArray part, fileName, contentType;
    } cases[] = {
        {PublishNotificationsRequest::FileTypeVoice, "2", "您有一条音频信息，请注意查收！", {{"duration", "8"}}, "voice", "video.mp3", "audio/mpeg"},
        {PublishNotificationsRequest::FileTypePhoto, "1", "您有一条图片信息，请注意查收！", {{"duration", "0"}}, "photo", "photo.jpeg", "image/jpeg"},
        {PublishNotificationsRequest::FileTypeVideo, "3", "您有一条视频信息，请注意查收！", {{"voiceDuration", "8"}}, "video", "video.3gp", "video/mpeg"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fileType);
        // The request count below is meant for this case alone, so earlier requests are dropped.
        first.clearRequests();
        auto request = PublishNotificationsRequest::initRequest();
        request->fileType = c.kind;
        // The size is given because the data holds a zero byte, at which a plain C string would
        // end. Together with 0xff, which is not valid UTF-8, it shows that the file is sent as raw
        // bytes and not as text.
        request->fileDataBuffer = QByteArray("bytes of the file \x00\xff", 20);
        request->voiceDuration = 8;
        request->content = QStringLiteral("ignored for files");
        EXPECT_EQ(run(request).finished, 1);
        ASSERT_EQ(first.requestCount(), 1);
        const testsupport::RecordedRequest sent = first.lastRequest();
        EXPECT_EQ(publishPartFields(sent), publishExpectedFields(c.fileType, QString::fromUtf8(c.content), c.length));
        ASSERT_FALSE(sent.parts.isEmpty());
        // The file comes after the text fields, so it is the last part.
        const testsupport::RecordedPart file = sent.parts.last();
        EXPECT_EQ(file.name, c.part);
        EXPECT_EQ(file.fileName, c.fileName);
        EXPECT_EQ(file.contentType, c.contentType);
        EXPECT_EQ(file.body, request->fileDataBuffer);
    }
}

TEST_F(NoticePublishRequestTest, EveryUnacceptedReplyEndsInTheFailedCallback)
{
    // Code 200 without a result still finishes, with an empty infoId. A refusal keeps the server's
    // message, while a reply that cannot be read leaves the message empty.
    struct Case {
        const char *name;
        FakeReply reply;
        int finished;
        QString msg;
        QString infoId;
    } cases[] = {
        {"success without result", FakeReply::json(R"({"code":200,"msg":"ok"})"), 1, "ok", ""},
        {"refusal", FakeReply::json(R"({"code":500,"msg":"内容不能为空"})"), 0, "内容不能为空", ""},
        {"html page", FakeReply::html("<html><body>502 Bad Gateway</body></html>", 502), 0, "", ""},
        {"not json", FakeReply::text("OK"), 0, "", ""},
        {"json array", FakeReply::json(R"([{"code":200}])"), 0, "", ""},
        {"cut body", FakeReply::truncated(R"({"code":200,"msg":"发布成功","result":{"infoId":"N9"}})", 20), 0, "", ""},
        {"closed connection", FakeReply::dropped(), 0, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        first.on("POST", kPublishPath, c.reply);
        auto request = PublishNotificationsRequest::initRequest();
        request->content = QStringLiteral("通知");
        const Outcome outcome = run(request);
        EXPECT_EQ(outcome.finished, c.finished);
        // Exactly one callback has to come: finished 1 means failed 0, and the reverse.
        EXPECT_EQ(outcome.failed, 1 - c.finished);
        EXPECT_EQ(request->ResultMsg(), c.msg);
        EXPECT_EQ(request->infoId, c.infoId);
    }
}

TEST_F(NoticePublishRequestTest, ATimeOutEndsInTheFailedCallback)
{
    // Never answered while the test runs: only the request's own time-out ends it.
    const testsupport::ReplyGate never;
    first.on("POST", kPublishPath, FakeReply::json(R"({"code":200})").heldBy(never));
    auto request = PublishNotificationsRequest::initRequest();
    request->content = QStringLiteral("通知");
    request->setTimeOutMilliseconds(300);
    const Outcome outcome = run(request);
    EXPECT_EQ(outcome.failed, 1);
    // No reply was read, so the code is still 0.
    EXPECT_EQ(request->ResultCode(), 0);
}

TEST(NoticePublishTitleTest, TitleIsTheDateWithATwoDigitYear)
{
    // The year is cut to its last two digits and padded: 2009 gives 09 and 2100 gives 00.
    const struct {
        QDate day;
        const char *title;
    } cases[] = {
        {QDate(2015, 6, 3), "15年06月03日[班组通知]"},
        {QDate(2009, 12, 31), "09年12月31日[班组通知]"},
        {QDate(2100, 1, 1), "00年01月01日[班组通知]"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PublishNotificationsRequest::noticeTitle(c.day), QString::fromUtf8(c.title));
}
