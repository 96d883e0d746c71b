/*
 * Checks the settings service: the message switches, the feedback form and the version query with
 * its download page. Every SOAP call goes through one helper that returns the result object, and
 * the effect of a save is seen by asking again. Calls within a test build on each other, since the
 * server keeps the saved switches and remembers recent feedback.
 */
#include "DevServerFixture.h"

namespace {

const QString kSettingRoutesService = QStringLiteral("SettingInterface.asmx");

} // namespace

class SettingRoutesTest : public DevServerFixture {
protected:
    // Without an answer this returns an empty object, so a comparison with an expected text fails
    // instead of crashing. The operation's name is also needed to find its result in the reply.
    QJsonObject call(const QString &operation, const QList<QPair<QString, QString>> &fields, const QString &service = QStringLiteral("SOAP"))
    {
        const auto result = soap(service, kSettingRoutesService, operation, fields);
        return result ? soapResult(result->body, operation) : QJsonObject();
    }
};

TEST_F(SettingRoutesTest, SwitchesStartOnAndKeepWhatEachUserSaved)
{
    // Reading names the third switch "infomationPush", while the saving call below sends
    // "teacherCommentInfo".
    const QJsonObject allOn{{"safetytransport", "1"}, {"notice", "1"}, {"infomationPush", "1"}};
    EXPECT_EQ(call("getMessageSink", {{"userId", "10001$11000000"}}).value("msg").toObject(), allOn);
    const QJsonObject saved = call("messageSink", {{"userId", "10001$11000000"}, {"safetytransport", "1"}, {"notice", "0"},
                                                   {"teacherCommentInfo", "1"}});
    EXPECT_EQ(saved.value("result").toString(), QStringLiteral("success"));
    // Read back on the second host too; another user keeps the seed.
    EXPECT_EQ(call("getMessageSink", {{"userId", "10001$11000000"}}, QStringLiteral("SOAP2")).value("msg").toObject().value("notice"),
              QStringLiteral("0"));
    EXPECT_EQ(call("getMessageSink", {{"userId", "10002$11000000"}}).value("msg").toObject(), allOn);
    // A switch takes "0" or "1"; the "2" has the call refused with a message.
    EXPECT_EQ(call("messageSink", {{"userId", "10001$11000000"}, {"safetytransport", "2"}, {"notice", "0"}, {"teacherCommentInfo", "1"}})
                  .value("msg").toString(),
              QStringLiteral("参数不正确"));
    EXPECT_EQ(call("getMessageSink", {{"userId", "99999$11000000"}}).value("result").toString(), QStringLiteral("fail"));
}

TEST_F(SettingRoutesTest, FeedbackOncePerTenSecondsAndTheNewestVersion)
{
    // The first two calls come from one user in quick succession, so the second is refused. The
    // third comes at once from another user and passes, which shows that the wait is kept per
    // user. Its text also carries characters that XML must escape.
    EXPECT_EQ(call("feedback", {{"userId", "10002$11000000"}, {"feedbackConent", "希望增加请假提醒"}}).value("result").toString(),
              QStringLiteral("success"));
    EXPECT_EQ(call("feedback", {{"userId", "10002$11000000"}, {"feedbackConent", "再说一次"}}).value("msg").toString(),
              QStringLiteral("太频繁"));
    EXPECT_EQ(call("feedback", {{"userId", "10001$11000000"}, {"feedbackConent", "好&<b>"}}).value("result").toString(),
              QStringLiteral("success"));
    const QJsonObject version = call("versionUpdate", {{"osType", "002"}}).value("msg").toObject();
    EXPECT_FALSE(version.value("version").toString().isEmpty());
    EXPECT_FALSE(version.value("remark").toString().isEmpty());
    const auto page = get(QStringLiteral("DOWNLOAD"), "/oem/bwk/bwk_brightwick.html");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
}
