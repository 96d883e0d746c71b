/*
 * Checks the page and delete requests for notices against fake servers: which host they reach,
 * which form fields they carry, and whether a reply ends in success or failure. signIn fills the
 * shared SettingData, and the requests draw user, role, class and area from it, since the tests
 * set only paging values, ids or infoType on them. run sends a request and returns how often it
 * finished and how often it failed. Three of the tests walk a table of cases, with SCOPED_TRACE
 * naming the case in a failure message.
 */
#include "core_requests/RequestFixture.h"

#include "notices/DeleteNotifacationsRequest.h"
#include "notices/GetNotificationsRequest.h"

using testsupport::FakeReply;

namespace {
using Fields = QList<QPair<QString, QString>>;
const QByteArray kNoticePagePath = "/personcenter/getInfoDetailListV4";
const QByteArray kNoticeDeletePath = "/personcenter/delInfoDetail";
} // namespace

class NoticeRequestsTest : public RequestFixture {
protected:
    SettingData &data = SettingData::sharedSettingData();

    void signIn(UserType type, const QString &serverId, const QString &province)
    {
        logIn(serverId, province);
        data.userType = type;
        // classRoleId differs from the account id 67890, so a request that carries the wrong one
        // of the two shows up in the field comparison.
        data.currentClassDict = {{QStringLiteral("classId"), QStringLiteral("C1")},
                                 {QStringLiteral("className"), QStringLiteral("大一班")},
                                 {QStringLiteral("classRoleId"), QStringLiteral("S77")}};
    }
};

TEST_F(NoticeRequestsTest, PageAndDeleteCarryWhoAsksAndGoToTheProvincesHost)
{
    // Both servers answer both paths, so a request sent to the wrong host still gets a good reply
    // and is caught by the request counts.
    for (testsupport::FakeServer *server : {&first, &second}) {
        server->on("POST", kNoticePagePath, FakeReply::json(R"({"code":200,"result":[]})"));
        server->on("POST", kNoticeDeletePath, FakeReply::json(R"({"code":200,"msg":"删除成功"})"));
    }
    struct Case {
        const char *name;
        UserType type;
        const char *province;
        bool secondHost;
        // Lists, not maps: comparing them checks the order of the fields as well as their names
        // and values.
        Fields page;
        Fields remove;
    };
    // A parent pages as the class role S77 with roleId 4, yet deletes as the account 67890; a
    // teacher uses 67890 for both, with roleId 3. Area 62000000 moves both requests to the second
    // server.
    const Case cases[] = {
        {"parent", UserTypeParent, "44000000", false,
         {{"userId", "S77"}, {"roleId", "4"}, {"classId", "C1"}, {"infoType", "2"}, {"pageSize", "8"}, {"pageNum", "1"},
          {"areaCode", "44000000"}},
         {{"UserId", "67890"}, {"RoleId", "4"}, {"IDS", "n-1"}, {"ClassId", "C1"}, {"InfoType", "2"}, {"AreaCode", "44000000"}}},
        {"teacher", UserTypeTeacher, "44000000", false,
         {{"userId", "67890"}, {"roleId", "3"}, {"classId", "C1"}, {"infoType", "2"}, {"pageSize", "8"}, {"pageNum", "1"},
          {"areaCode", "44000000"}},
         {{"UserId", "67890"}, {"RoleId", "3"}, {"IDS", "n-1"}, {"ClassId", "C1"}, {"InfoType", "2"}, {"AreaCode", "44000000"}}},
        {"teacher of 62000000", UserTypeTeacher, "62000000", true,
         {{"userId", "67890"}, {"roleId", "3"}, {"classId", "C1"}, {"infoType", "2"}, {"pageSize", "8"}, {"pageNum", "1"},
          {"areaCode", "62000000"}},
         {{"UserId", "67890"}, {"RoleId", "3"}, {"IDS", "n-1"}, {"ClassId", "C1"}, {"InfoType", "2"}, {"AreaCode", "62000000"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        signIn(c.type, QStringLiteral("67890"), QString::fromLatin1(c.province));
        // Without clearing, the teacher case would find four requests on the first server, two of
        // them left by the parent case.
        first.clearRequests();
        second.clearRequests();
        testsupport::FakeServer &expected = c.secondHost ? second : first;

        auto page = GetNotificationsRequest::initRequest();
        page->pageNum = 1;
        page->pageSize = 8;
        EXPECT_EQ(run(page).finished, 1);
        auto remove = DeleteNotifacationsRequest::initRequest();
        remove->ids = QStringLiteral("n-1");
        remove->infoType = QStringLiteral("9");   // not what is sent
        EXPECT_EQ(run(remove).finished, 1);

        ASSERT_EQ(expected.requestCount(), 2);
        EXPECT_EQ((c.secondHost ? first : second).requestCount(), 0);
        EXPECT_EQ(expected.requests().at(0).path, kNoticePagePath);
        EXPECT_EQ(expected.requests().at(0).formFields, c.page);
        EXPECT_EQ(expected.requests().at(1).path, kNoticeDeletePath);
        EXPECT_EQ(expected.requests().at(1).formFields, c.remove);
    }
}

TEST_F(NoticeRequestsTest, PageReplyIsReadTolerantly)
{
    // Some numbers arrive as strings and some strings as numbers, the second day has no
    // infoDetails and the third no date. No server takes part, as parseReply is called on the
    // bytes directly.
    const QByteArray reply = R"({"code":200,"msg":"ok","result":[
        {"dateOfFormat":"2026-12-14","infoDetails":[
            {"infoId":123,"fileType":"2","duration":"15","content":"x","userId":10001,"reciverName":null},
            {"infoId":"a","fileType":7,"duration":null,"appType":1}]},
        {"dateOfFormat":"2026-12-13"},
        {"infoDetails":[{"infoId":"b","fileType":1,"filePath":"http://h/p.png"}]}]})";
    const auto parsed = GetNotificationsRequest::parseReply(reply);
    ASSERT_TRUE(parsed.accepted);
    ASSERT_EQ(parsed.records.size(), 3);
    const QXEveryDayRecord &day = parsed.records.at(0);
    EXPECT_EQ(day.DateOfFormat, QStringLiteral("2026-12-14"));
    ASSERT_EQ(day.InfoDetails.size(), 2);
    // The number 123 must come out as text, and the texts "2" and "15" as numbers; further down, a
    // null duration becomes 0.
    EXPECT_EQ(day.InfoDetails.at(0).infoId, QStringLiteral("123"));
    EXPECT_EQ(day.InfoDetails.at(0).fileType, 2u);
    EXPECT_EQ(day.InfoDetails.at(0).duration, 15);
    EXPECT_EQ(day.InfoDetails.at(0).userId, QStringLiteral("10001"));
    EXPECT_EQ(day.InfoDetails.at(0).reciverName, QString());
    EXPECT_EQ(day.InfoDetails.at(1).fileType, 7u);
    EXPECT_EQ(day.InfoDetails.at(1).duration, 0);
    EXPECT_EQ(day.InfoDetails.at(1).appType, 1);
    EXPECT_TRUE(parsed.records.at(1).InfoDetails.isEmpty());
    EXPECT_EQ(parsed.records.at(2).DateOfFormat, QString());
    EXPECT_EQ(parsed.records.at(2).InfoDetails.at(0).filePath, QStringLiteral("http://h/p.png"));
}

TEST_F(NoticeRequestsTest, PageRepliesThatAreEmptyOrRefused)
{
    struct Case {
        const char *name;
        FakeReply reply;
        bool finished;
        qsizetype days;
        const char *msg;
    };
    // Code 200 is enough to finish: an object, or nothing, in place of the result array counts as
    // no days. The cut body fails although its full text says 200, and a refusal such as the busy
    // case still keeps its msg.
    const Case cases[] = {
        {"empty array", FakeReply::json(R"({"code":200,"result":[]})"), true, 0, ""},
        {"result an object", FakeReply::json(R"({"code":200,"result":{}})"), true, 0, ""},
        {"no result", FakeReply::json(R"({"code":200,"msg":"ok"})"), true, 0, "ok"},
        {"busy", FakeReply::json(R"({"code":500,"msg":"系统繁忙"})"), false, 0, "系统繁忙"},
        {"empty object", FakeReply::json("{}"), false, 0, ""},
        {"html 404", FakeReply::html("<html><body>Not Found</body></html>", 404), false, 0, ""},
        {"html 500", FakeReply::html("<html><body>Error</body></html>", 500), false, 0, ""},
        {"cut body", FakeReply::truncated(R"({"code":200,"result":[{"dateOfFormat":"x"}]})", 20), false, 0, ""},
        {"dropped", FakeReply::dropped(), false, 0, ""},
    };
    signIn(UserTypeTeacher, QStringLiteral("67890"), QStringLiteral("44000000"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Registers the same path on each pass, so the cases hold only if the latest reply
        // replaces the earlier one. Area 44000000 leads to the first server, so the second needs
        // no reply.
        first.on("POST", kNoticePagePath, c.reply);
        auto page = GetNotificationsRequest::initRequest();
        const Outcome outcome = run(page);
        EXPECT_EQ(outcome.finished, c.finished ? 1 : 0);
        EXPECT_EQ(outcome.failed, c.finished ? 0 : 1);
        // No value means that the page failed, an empty list that there are no notices; the two
        // must stay apart.
        EXPECT_EQ(page->EveryDayRecords.has_value(), c.finished);
        if (page->EveryDayRecords) {
            EXPECT_EQ(page->EveryDayRecords->size(), c.days);
        }
        EXPECT_EQ(page->ResultMsg(), QString::fromUtf8(c.msg));
    }
}

TEST_F(NoticeRequestsTest, DeleteSucceedsOnlyWithCode200)
{
    struct Case {
        const char *name;
        FakeReply reply;
        bool finished;
        const char *msg;
    };
    // A refusal keeps the server's own text, while an HTML error page or a lost connection leaves
    // the message empty.
    const Case cases[] = {
        {"done", FakeReply::json(R"({"code":200,"msg":"删除成功"})"), true, "删除成功"},
        {"refused", FakeReply::json(R"({"code":500,"msg":"无权删除"})"), false, "无权删除"},
        {"html", FakeReply::html("<html>Server Error</html>", 500), false, ""},
        {"dropped", FakeReply::dropped(), false, ""},
    };
    signIn(UserTypeTeacher, QStringLiteral("67890"), QStringLiteral("44000000"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        first.on("POST", kNoticeDeletePath, c.reply);
        auto remove = DeleteNotifacationsRequest::initRequest();
        remove->ids = QStringLiteral("n-1");
        const Outcome outcome = run(remove);
        EXPECT_EQ(outcome.finished, c.finished ? 1 : 0);
        EXPECT_EQ(outcome.failed, c.finished ? 0 : 1);
        EXPECT_EQ(remove->ResultMsg(), QString::fromUtf8(c.msg));
    }
}

TEST_F(NoticeRequestsTest, ClosedPortFailsThePage)
{
    // Points the requests at a port where nothing listens, so the connection itself fails. This
    // comes before the request is created.
    qputenv("BRIGHTWICK_URL_JSON", "http://127.0.0.1:1");
    signIn(UserTypeTeacher, QStringLiteral("67890"), QStringLiteral("44000000"));
    auto page = GetNotificationsRequest::initRequest();
    EXPECT_EQ(run(page).failed, 1);
    EXPECT_FALSE(page->EveryDayRecords.has_value());
}
