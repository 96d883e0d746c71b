/*
 * Runs the four pick-up photo requests on their own, without a screen, and checks what they send
 * and how they end. Each test registers a reply for a path on the fake server, creates a request
 * with initRequest, fills its fields and passes it to run, which reports how often the finished
 * and failed blocks were called. The sent query is then read from the server's last recorded
 * request. Province, class, student and time come from the fixture's login, settings and pinned
 * clock, not from the tests.
 */
#include "RecognizeFixture.h"

#include "pickup/AddRecognizePersonRequest.h"
#include "pickup/DeleteRecognizePersonRequest.h"
#include "pickup/GetStudentHeaderRequest.h"
#include "pickup/UpdateStudentHeaderRequest.h"

#include <QRegularExpression>

using testsupport::FakeReply;
using testsupport::RecordedRequest;
using Items = QList<QPair<QString, QString>>;

namespace {

// Sorted names make the comparison independent of the order in the query. Duplicates are kept, so
// a key sent twice fails the check as surely as a missing or extra one.
QStringList recognizeKeys(const RecordedRequest &request)
{
    QStringList keys;
    for (const auto &item : request.queryItems)
        keys << item.first;
    keys.sort();
    return keys;
}

} // namespace

class RecognizeRequestsTest : public RecognizeFixture {};

TEST_F(RecognizeRequestsTest, PersonRequestsSendTheirKeysAndNoUserId)
{
    first.on("GET", "/babySafely/addBabyIdentification", FakeReply::json(R"({"code":200,"msg":"添加成功"})"));
    first.on("GET", "/babySafely/delBabyIdentification", FakeReply::json(R"({"code":200,"msg":"删除成功"})"));
    QStringList transactions;
    // Two identical requests under a pinned clock: the time stamp is the same in both, so the
    // transaction ids cannot differ on account of the time.
    for (int i = 0; i < 2; ++i) {
        auto add = AddRecognizePersonRequest::initRequest();
        add->photoId = QStringLiteral("PHOTO-1");
        // "&" would split the query and "#" would start a fragment if the name were not escaped.
        add->photoName = QStringLiteral("外公&#1");
        EXPECT_EQ(run(add).finished, 1);
        const RecordedRequest sent = first.lastRequest();
        // The full set of keys is compared, which also proves that no user id is sent. The key is
        // spelled phtoId on the wire.
        EXPECT_EQ(recognizeKeys(sent),
                  (QStringList{"name", "phtoId", "provinceCode", "studentId", "timeStamp", "transactionID"}));
        EXPECT_EQ(sent.queryItem("provinceCode"), QStringLiteral("11000000"));
        EXPECT_EQ(sent.queryItem("studentId"), QStringLiteral("STU7"));
        EXPECT_EQ(sent.queryItem("phtoId"), QStringLiteral("PHOTO-1"));
        EXPECT_EQ(sent.queryItem("name"), QStringLiteral("外公&#1"));
        // The raw query is checked because queryItem gives the decoded value. The space must be
        // sent as %20 and each colon as %3A.
        EXPECT_TRUE(sent.rawQuery.contains("timeStamp=2015-03-09%2014%3A07%3A52")) << sent.rawQuery.toStdString();
        // "&#1" becomes %26, %23 and then the plain 1.
        EXPECT_TRUE(sent.rawQuery.contains("%26%231")) << sent.rawQuery.toStdString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(sent.queryItem("transactionID")).hasMatch());
        transactions << sent.queryItem("transactionID");
    }
    EXPECT_NE(transactions.at(0), transactions.at(1));

    auto del = DeleteRecognizePersonRequest::initRequest();
    del->identificationId = QStringLiteral("5002");
    EXPECT_EQ(run(del).finished, 1);
    EXPECT_EQ(first.lastRequest().path, "/babySafely/delBabyIdentification");
    EXPECT_EQ(recognizeKeys(first.lastRequest()),
              (QStringList{"identificationId", "provinceCode", "studentId", "timeStamp", "transactionID"}));
    EXPECT_EQ(first.lastRequest().queryItem("identificationId"), QStringLiteral("5002"));
}

TEST_F(RecognizeRequestsTest, FacePhotoRequestsSendTheIdPartOfTheUser)
{
    first.on("GET", "/personcenter/getStudentHeader",
             FakeReply::json(R"({"code":200,"msg":"查询成功","result":"http://127.0.0.1:1/head.png"})"));
    first.on("GET", "/personcenter/updateStudentHeader", FakeReply::json(R"({"code":200,"msg":"修改成功"})"));
    auto get = GetStudentHeaderRequest::initRequest();
    EXPECT_EQ(run(get).finished, 1);
    EXPECT_EQ(get->imageUrlStr, QStringLiteral("http://127.0.0.1:1/head.png"));
    // Here the order of the items is compared as well. The user is the bare login id 10086,
    // without the "$" and province that the SOAP operations append.
    EXPECT_EQ(first.lastRequest().queryItems,
              (Items{{"provinceCode", "11000000"}, {"classId", "CLS3"}, {"studentId", "STU7"}, {"userId", "10086"}}));
    auto update = UpdateStudentHeaderRequest::initRequest();
    update->phtoId = QStringLiteral("PHOTO-9");
    EXPECT_EQ(run(update).finished, 1);
    // The same four items as the query above, followed by the photo id. The field is called
    // phtoId, but this request sends it as photoId.
    EXPECT_EQ(first.lastRequest().queryItems, (Items{{"provinceCode", "11000000"},
                                                     {"classId", "CLS3"},
                                                     {"studentId", "STU7"},
                                                     {"userId", "10086"},
                                                     {"photoId", "PHOTO-9"}}));
}

TEST_F(RecognizeRequestsTest, RepliesOtherThanCode200EndInTheFailedBlockWithTheServersText)
{
    // A code of 200 counts as success both as a number and as the text "200". A failure without a
    // readable msg, such as an array, an HTML page, a cut body or a dropped connection, must leave
    // the message empty.
    const struct {
        const char *what;
        FakeReply reply;
        bool finished;
        QString message;
    } cases[] = {
        {"accepted", FakeReply::json(R"({"code":200,"msg":"好","result":""})"), true, "好"},
        {"refused with a text", FakeReply::json(R"({"code":500,"msg":"照片不存在"})"), false, "照片不存在"},
        {"refused without one", FakeReply::json(R"({"code":500})"), false, ""},
        {"code as text", FakeReply::json(R"({"code":"200","msg":"ok"})"), true, "ok"},
        {"not an object", FakeReply::json(R"([200])"), false, ""},
        {"html error page", FakeReply::html("<html><body>502</body></html>", 502), false, ""},
        {"cut body", FakeReply::truncated(R"({"code":200,"msg":"ok"})", 9), false, ""},
        {"closed port", FakeReply::dropped(), false, ""},
    };
    const char *paths[] = {"/babySafely/addBabyIdentification", "/babySafely/delBabyIdentification",
                           "/personcenter/getStudentHeader", "/personcenter/updateStudentHeader"};
    for (const auto &c : cases) {
        for (const char *path : paths) {
            SCOPED_TRACE(std::string(c.what) + " " + path);
            // Registers the reply for this path anew, so it takes the place of the previous case's
            // reply before the request is run.
            first.on("GET", path, c.reply);
            std::shared_ptr<TolvaneRequest> request;
            // The end of the path selects the request class; the last branch takes the one path
            // left, updateStudentHeader. A path added to the list needs a branch of its own.
            const QByteArray p(path);
            if (p.endsWith("addBabyIdentification"))
                request = AddRecognizePersonRequest::initRequest();
            else if (p.endsWith("delBabyIdentification"))
                request = DeleteRecognizePersonRequest::initRequest();
            else if (p.endsWith("getStudentHeader"))
                request = GetStudentHeaderRequest::initRequest();
            else
                request = UpdateStudentHeaderRequest::initRequest();
            const Outcome outcome = run(request);
            // Both counts are checked, so a request that called both blocks, neither, or one of
            // them twice would fail.
            EXPECT_EQ(outcome.finished, c.finished ? 1 : 0);
            EXPECT_EQ(outcome.failed, c.finished ? 0 : 1);
            EXPECT_EQ(request->ResultMsg(), c.message);
        }
    }
}
