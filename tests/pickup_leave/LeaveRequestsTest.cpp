// The four leave-note requests, black box against a fake JSON API: what goes over the wire
// byte for byte, and how each reply ends the request.
#include "core_requests/RequestFixture.h"

#include "pickup/AddLeavingNotesRequest.h"
#include "pickup/DeleteLeavingNotesRequest.h"
#include "pickup/GetLeavingNotesRequest.h"
#include "pickup/UpdateLeavingNotesRequest.h"

#include <functional>

using testsupport::FakeReply;

namespace {

// Runs the add, update, delete and list requests against fake hosts and checks the query each one
// sends and the way each reply ends it. leaveRequestSubjects() returns a table with a path, a
// factory and the exact query for each request, and every test loops over it. The factory is
// called inside the loop, so each run gets a fresh request, built after the test has set the
// session data it wants.
const QString kReason = QStringLiteral("请假 a&b=c#d%e 😀\n第二行");
// Written out by hand so the encoder is not checked against itself. A space must become %20 and
// not a plus, the line break %0A, and the emoji its four UTF-8 bytes. Unescaped, the & and = in
// the reason would split it into extra parameters.
const QByteArray kReasonEncoded = "%E8%AF%B7%E5%81%87%20a%26b%3Dc%23d%25e%20%F0%9F%98%80%0A%E7%AC%AC%E4%BA%8C%E8%A1%8C";

struct Subject {
    const char *name;
    QByteArray path;
    // Returns the common base type, so the loops can run and read all four kinds alike.
    std::function<std::shared_ptr<LeaveNoteRequest>()> make;
    QByteArray query;
};

QList<Subject> leaveRequestSubjects()
{
    // The factories run after this function has returned, so they capture these two texts by
    // value; references would dangle.
    const QString begin = QStringLiteral("2015-03-01 00:00:00");
    const QString end = QStringLiteral("2015-03-02 23:59:59");
    return {
        {"add", "/attendances/addAttendanceLeave",
         [=] {
             auto r = AddLeavingNotesRequest::initRequest();
             r->contentStr = kReason;
             r->startTime = begin;
             r->endTime = end;
             return std::shared_ptr<LeaveNoteRequest>(r);
         },
         "provinceCode=11000000&classId=61001&studentId=71001&userId=10086&content=" + kReasonEncoded
             + "&beginTime=2015-03-01%2000%3A00%3A00&stopTime=2015-03-02%2023%3A59%3A59"},
        {"update", "/attendances/updateAttendanceLeave",
         [=] {
             // Sends what add sends, with leaveId between userId and content.
             auto r = UpdateLeavingNotesRequest::initRequest();
             r->leaveId = QStringLiteral("90004");
             r->contentStr = kReason;
             r->startTime = begin;
             r->endTime = end;
             return std::shared_ptr<LeaveNoteRequest>(r);
         },
         "provinceCode=11000000&classId=61001&studentId=71001&userId=10086&leaveId=90004&content=" + kReasonEncoded
             + "&beginTime=2015-03-01%2000%3A00%3A00&stopTime=2015-03-02%2023%3A59%3A59"},
        {"delete", "/attendances/delAttendanceLeave",
         [] {
             // Delete and list send the user id together with its province, 10086$11000000 with
             // the $ as %24, while add and update send the bare 10086.
             auto r = DeleteLeavingNotesRequest::initRequest();
             r->leaveId = QStringLiteral("90004");
             return std::shared_ptr<LeaveNoteRequest>(r);
         },
         "provinceCode=11000000&classId=61001&studentId=71001&userId=10086%2411000000&leaveId=90004"},
        {"list", "/attendances/getAttendanceLeaveList",
         [=] {
             // The list is asked for by student and time range, so its query has no classId.
             auto r = GetLeavingNotesRequest::initRequest();
             r->startTime = begin;
             r->endTime = end;
             return std::shared_ptr<LeaveNoteRequest>(r);
         },
         "provinceCode=11000000&studentId=71001&userId=10086%2411000000"
         "&beginTime=2015-03-01%2000%3A00%3A00&stopTime=2015-03-02%2023%3A59%3A59"},
    };
}

} // namespace

class LeaveRequestsTest : public RequestFixture {
protected:
    void SetUp() override
    {
        RequestFixture::SetUp();
        logIn(QStringLiteral("10086"), QStringLiteral("11000000"));
        // The requests take their child from here: classId is sent under its own name, and
        // classRoleId goes out as studentId, hence 71001 in the expected queries.
        SettingData::sharedSettingData().currentClassDict = {{QStringLiteral("classId"), QStringLiteral("61001")},
                                                             {QStringLiteral("classRoleId"), QStringLiteral("71001")},
                                                             {QStringLiteral("name"), QStringLiteral("李小宝")}};
    }
};

TEST_F(LeaveRequestsTest, EachRequestSendsItsFieldsInOrderAsAGet)
{
    for (const Subject &s : leaveRequestSubjects()) {
        SCOPED_TRACE(s.name);
        // Forgets the previous subject's request, so the count of 1 below belongs to this one
        // alone.
        first.clearRequests();
        first.on("GET", s.path, FakeReply::json(R"({"code":200,"msg":""})"));
        EXPECT_EQ(run(s.make()).finished, 1);
        ASSERT_EQ(first.requestCount(), 1);
        const testsupport::RecordedRequest sent = first.lastRequest();
        EXPECT_EQ(sent.method, "GET");
        EXPECT_EQ(sent.path, s.path);
        // Compares the raw bytes, so a changed order of parameters or a different escaping fails
        // here even if the decoded values are equal.
        EXPECT_EQ(sent.rawQuery, s.query);
        // The pasted reason comes back unchanged once decoded.
        if (sent.rawQuery.contains("content=")) {
            EXPECT_EQ(sent.queryItem(QStringLiteral("content")), kReason);
        }
    }
}

TEST_F(LeaveRequestsTest, AUserIdWithoutProvinceAndMissingValuesAreSentAsTheyAre)
{
    SettingData &data = SettingData::sharedSettingData();
    // Replaces the id set at login with one that has no $ part. All four requests must then send
    // the same 10086, whether or not they normally cut the province off.
    data.userId = QStringLiteral("10086");
    data.currentClassDict.clear();
    first.onAny(FakeReply::json(R"({"code":200})"));
    for (const Subject &s : leaveRequestSubjects()) {
        SCOPED_TRACE(s.name);
        run(s.make());
        const testsupport::RecordedRequest sent = first.lastRequest();
        EXPECT_EQ(sent.queryItem(QStringLiteral("userId")), QStringLiteral("10086"));
        // A missing value must still send its key. The pattern needs a & on both sides, which
        // holds because studentId is neither first nor last in any of the four queries.
        EXPECT_TRUE(sent.rawQuery.contains("&studentId=&")) << sent.rawQuery.constData();
    }
}

TEST_F(LeaveRequestsTest, RepliesEndEachRequestTheSameWay)
{
    struct Case {
        const char *name;
        FakeReply reply;
        bool finished;
        qint64 code;
        // A reply that is an object without a msg leaves an empty text that is not null; a body
        // that cannot be read as an object leaves null.
        QString message;  // null: not read at all
        int notes;        // -1: no list
    };
    // Only code 200 finishes a request. In "no code" the result is a real array, yet no list is
    // expected, because a refused reply does not hand its result on. "result not an array" is the
    // reverse: the request finishes, but has no list.
    const Case cases[] = {
        {"code 200", FakeReply::json(R"({"code":200,"msg":"查询成功","result":[{"pkid":1},{"pkid":2}]})"), true, 200,
         QStringLiteral("查询成功"), 2},
        {"code as text", FakeReply::json(R"({"code":"200","msg":null,"result":[]})"), true, 200, QStringLiteral(""), 0},
        {"result not an array", FakeReply::json(R"({"code":200,"result":{"pkid":1}})"), true, 200, QStringLiteral(""), -1},
        {"refused with msg", FakeReply::json(R"({"code":500,"msg":"无权操作该学生"})"), false, 500,
         QStringLiteral("无权操作该学生"), -1},
        {"refused without msg", FakeReply::json(R"({"code":500})"), false, 500, QStringLiteral(""), -1},
        {"no code", FakeReply::json(R"({"msg":"?","result":[]})"), false, 0, QStringLiteral("?"), -1},
        {"json array", FakeReply::json(R"([{"code":200}])"), false, 0, QString(), -1},
        {"html error page", FakeReply::html("<html><body>502 Bad Gateway</body></html>", 502), false, 0, QString(), -1},
        {"truncated", FakeReply::truncated(R"({"code":200,"msg":"","result":[{"pkid":1}]})", 12), false, 0, QString(), -1},
        {"no reply", FakeReply::dropped(), false, 0, QString(), -1},
    };
    for (const Subject &s : leaveRequestSubjects()) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(s.name) + " / " + c.name);
            // The path stays the same for all cases of a subject, so each reply has to be set up
            // just before its own run.
            first.on("GET", s.path, c.reply);
            const auto request = s.make();
            const Outcome outcome = run(request);
            // Both counts are checked so that a request ends exactly once, and never both ways.
            EXPECT_EQ(outcome.finished, c.finished ? 1 : 0);
            EXPECT_EQ(outcome.failed, c.finished ? 0 : 1);
            EXPECT_EQ(request->ResultCode(), c.code);
            EXPECT_EQ(request->ResultMsg(), c.message);
            EXPECT_EQ(request->ResultMsg().isNull(), c.message.isNull());
            // Only the list request keeps an array; for the other three the cast gives null and
            // the check is skipped.
            if (auto *list = dynamic_cast<GetLeavingNotesRequest *>(request.get())) {
                EXPECT_EQ(list->reslutArray.has_value(), c.notes >= 0);
                EXPECT_EQ(list->reslutArray.value_or(QVariantList()).size(), qMax(0, c.notes));
            }
        }
    }
}

TEST_F(LeaveRequestsTest, TheSecondProvinceGoesToTheSecondHost)
{
    // Logs in again over the login from SetUp. The current child stays the same, so only the user
    // and the province differ.
    logIn(QStringLiteral("20001"), QStringLiteral("62000000"));
    second.onAny(FakeReply::json(R"({"code":200,"result":[]})"));
    for (const Subject &s : leaveRequestSubjects()) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(run(s.make()).finished, 1);
        EXPECT_EQ(second.lastRequest().path, s.path);
    }
    // Checked once after the loop, so it covers all four requests: none may reach the first host.
    EXPECT_EQ(first.requestCount(), 0);
}
