/*
 * Exercises the article list request at three levels: the query it sends, the callback and result
 * fields a reply leads to, and the reading of a reply body and of one article record. The fixture
 * tests register a fake reply on `first`, build a request with articlePage, hand it to `run` and
 * then look at the recorded HTTP request or at the fields of the request object. The tests without
 * a fixture use no server and feed bytes or variant maps straight to LearningMethodReply and
 * InformationArticle.
 */
#include "core_requests/RequestFixture.h"

#include "info/InformationArticle.h"
#include "info/QXGetLearningMethodRequest.h"

using testsupport::FakeReply;

namespace {

// Leaves totalpage as initRequest set it; a test that needs a value assigns it before `run`. The
// caller keeps the shared pointer so that it can read the results from the request afterwards.
std::shared_ptr<QXGetLearningMethodRequest> articlePage(const QString &sortType, qint64 page, qint64 size)
{
    auto request = QXGetLearningMethodRequest::initRequest();
    request->sortType = sortType;
    request->pageNum = page;
    request->pageSize = size;
    return request;
}

} // namespace

class ArticleRequestTest : public RequestFixture {};

TEST_F(ArticleRequestTest, FirstSafetyPageIsAGetOnTheFirstHostInEveryProvince)
{
    for (const char *province : {"11000000", "62000000"}) {
        SCOPED_TRACE(province);
        // Clearing on each pass lets the count of 1 below hold for the second province too. It
        // comes before logIn, so a request that logIn sent to this host would also break the
        // count.
        first.clearRequests();
        logIn(QStringLiteral("u7"), QString::fromLatin1(province));
        first.on("GET", "/public/studyMethod", FakeReply::json(R"({"code":200,"result":{"lists":[]}})"));
        EXPECT_EQ(run(articlePage(QStringLiteral("3"), 1, 10)).finished, 1);
        ASSERT_EQ(first.requestCount(), 1);
        const auto request = first.lastRequest();
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.path, "/public/studyMethod");
        // Compared as raw text, so the order of the parameters is pinned along with their values,
        // and so is the empty totalpage that still appears as a key.
        EXPECT_EQ(request.rawQuery, "totalpage=&pageNum=1&pageSize=10&sortType=3");
    }
    // Checked after the loop with no clearing in between, so one stray request from either
    // province would show here.
    EXPECT_EQ(second.requestCount(), 0);
}

TEST_F(ArticleRequestTest, TotalPageIsSentFromPageTwoOnly)
{
    // `totalpage` is what the request object holds and `sent` what reaches the query. A held "7"
    // goes out empty on page 1 and as "7" on page 2, while an empty value stays empty on page 2.
    struct Case {
        qint64 page;
        const char *totalpage;
        const char *sent;
    } cases[] = {{1, "7", ""}, {2, "7", "7"}, {2, "", ""}};
    // Registered once, this reply serves the three runs of the loop.
    first.on("GET", "/public/studyMethod", FakeReply::json(R"({"code":200,"result":{"lists":[]}})"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page);
        auto request = articlePage(QStringLiteral("4"), c.page, 3);
        request->totalpage = QString::fromLatin1(c.totalpage);
        run(request);
        EXPECT_EQ(first.lastRequest().queryItem(QStringLiteral("totalpage")), QString::fromLatin1(c.sent));
        EXPECT_EQ(first.lastRequest().queryItem(QStringLiteral("pageNum")), QString::number(c.page));
    }
}

TEST_F(ArticleRequestTest, RepliesEndInTheCallbackTheyCallFor)
{
    struct Case {
        const char *name;
        FakeReply reply;
        bool finished;
        qint64 code;
        const char *msg;
        int articles; // -1: no article array
        const char *totalpage;
    };
    // Code 200 alone does not decide the callback: a null `lists` fails and keeps its code and
    // msg, while a `lists` that is absent or of the wrong type finishes without an array. Replies
    // that give no readable JSON object fail with code 0 and an empty msg, whatever the HTTP
    // status. Numbers and text are taken alike, so code "200" reads as 200 and totalpage 3 reads
    // as "3".
    const Case cases[] = {
        {"two articles",
         FakeReply::json(R"({"code":200,"msg":"ok","result":{"totalpage":3,"lists":[{"pkId":1,"title":"甲"},{"pkId":2}]}})"),
         true, 200, "ok", 2, "3"},
        {"empty page", FakeReply::json(R"({"code":200,"result":{"totalpage":"0","lists":[]}})"), true, 200, "", 0, "0"},
        {"code as text", FakeReply::json(R"({"code":"200","result":{"lists":[{"pkId":"5"}]}})"), true, 200, "", 1, ""},
        {"lists null", FakeReply::json(R"({"code":200,"msg":"暂无权限","result":{"lists":null}})"), false, 200, "暂无权限", -1, ""},
        {"no lists", FakeReply::json(R"({"code":200,"result":{"totalpage":"2"}})"), true, 200, "", -1, "2"},
        {"result not an object", FakeReply::json(R"({"code":200,"result":[1,2]})"), true, 200, "", -1, ""},
        {"lists not a list", FakeReply::json(R"({"code":200,"result":{"lists":"none"}})"), true, 200, "", -1, ""},
        {"500 with msg", FakeReply::json(R"({"code":500,"msg":"参数错误"})"), false, 500, "参数错误", -1, ""},
        {"500 without msg", FakeReply::json(R"({"code":500})"), false, 500, "", -1, ""},
        {"html page", FakeReply::html("<html><body>502 Bad Gateway</body></html>", 502), false, 0, "", -1, ""},
        {"html with 200", FakeReply::html("<html><body>维护中</body></html>", 200), false, 0, "", -1, ""},
        {"cut body", FakeReply::truncated(R"({"code":200,"result":{"lists":[{"pkId":1}]}})", 20), false, 0, "", -1, ""},
        {"closed connection", FakeReply::dropped(), false, 0, "", -1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        first.on("GET", "/public/studyMethod", c.reply);
        // A new request per case keeps the code, msg and array of one reply from showing up in the
        // checks of the next.
        auto request = articlePage(QStringLiteral("3"), 1, 10);
        const Outcome outcome = run(request);
        // Both counters are checked, so a reply that called the two callbacks, called one twice or
        // called none would fail the case.
        EXPECT_EQ(outcome.finished, c.finished ? 1 : 0);
        EXPECT_EQ(outcome.failed, c.finished ? 0 : 1);
        EXPECT_EQ(request->ResultCode(), c.code);
        EXPECT_EQ(request->ResultMsg(), QString::fromUtf8(c.msg));
        // An empty page and a missing array are different results: `articles` 0 expects an array
        // of size 0, and -1 expects no array. The size is read only in the first situation, since
        // the optional has no value in the other.
        EXPECT_EQ(request->learningMethodArr.has_value(), c.articles >= 0);
        if (c.articles >= 0) {
            EXPECT_EQ(request->learningMethodArr->size(), c.articles);
        }
        EXPECT_EQ(request->totalpage, QString::fromUtf8(c.totalpage));
    }
}

// The 7 between the two articles becomes an empty entry instead of being dropped, so the article
// with pkId "10" keeps index 2.
TEST(ArticleReplyReading, KeepsEachArticleInReplyOrderWithOtherKeysAndNonDictionariesAsEmpty)
{
    const LearningMethodReply reply = LearningMethodReply::read(
        R"({"code":200,"desc":"d","result":{"lists":[{"pkId":9,"title":"冬季","views":12},7,{"pkId":"10"}]}})");
    ASSERT_TRUE(reply.accepted);
    EXPECT_EQ(reply.desc, QStringLiteral("d"));
    // Asserted, not just expected, because the lines below dereference the optional and index up
    // to 2.
    ASSERT_TRUE(reply.lists);
    ASSERT_EQ(reply.lists->size(), 3);
    EXPECT_EQ(reply.lists->at(0).value(QStringLiteral("views")).toInt(), 12);
    EXPECT_TRUE(reply.lists->at(1).isEmpty());
    // The first pkId arrives as the number 9 and the last as the text "10"; both come out as text.
    EXPECT_EQ(InformationArticle(reply.lists->at(0)).pkId(), QStringLiteral("9"));
    EXPECT_EQ(InformationArticle(reply.lists->at(2)).pkId(), QStringLiteral("10"));
    // No bytes, an array, a JSON null and an object cut after its key: none of them is a complete
    // JSON object, so `parsed` stays false as well as `accepted`.
    for (const QByteArray &body : {QByteArray(), QByteArray("[]"), QByteArray("null"), QByteArray("{\"code\":")}) {
        const LearningMethodReply bad = LearningMethodReply::read(body);
        EXPECT_FALSE(bad.parsed);
        EXPECT_FALSE(bad.accepted);
    }
}

// Just the first attachment counts, and it must be a dictionary whose url is text. Anything else
// gives an empty address, even when a usable string sits directly in the list or in place of it.
TEST(ArticleRecord, ReadsThePictureOnlyFromATextUrlOfTheFirstAttachment)
{
    struct Case {
        const char *name;
        QVariant attachments;
        const char *picture;
    } cases[] = {
        {"missing", QVariant(), ""},
        {"empty", QVariantList{}, ""},
        {"first", QVariantList{QVariantMap{{"url", "http://p/1.png"}}, QVariantMap{{"url", "http://p/2.png"}}}, "http://p/1.png"},
        {"null url", QVariantList{QVariantMap{{"url", QVariant::fromValue(nullptr)}}}, ""},
        {"number url", QVariantList{QVariantMap{{"url", 5}}}, ""},
        {"first not a dictionary", QVariantList{QStringLiteral("http://p/1.png")}, ""},
        {"not a list", QVariantMap{{"url", "http://p/1.png"}}, ""},
        {"text", QStringLiteral("http://p/1.png"), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap dict{{QStringLiteral("title"), QStringLiteral("标题")}};
        // The invalid variant of the "missing" case means that the key is left out of the record,
        // which is not the same input as a key holding an empty list.
        if (c.attachments.isValid())
            dict.insert(QStringLiteral("attachments"), c.attachments);
        EXPECT_EQ(InformationArticle(dict).pictureUrl(), QString::fromUtf8(c.picture));
    }
    // Covers two kinds of absence: title is present but null, date and content have no key. Both
    // read as an empty string.
    const InformationArticle empty(QVariantMap{{QStringLiteral("title"), QVariant::fromValue(nullptr)}});
    EXPECT_EQ(empty.title(), QString());
    EXPECT_EQ(empty.date(), QString());
    EXPECT_EQ(empty.content(), QString());
}
