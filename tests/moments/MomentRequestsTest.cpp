/*
 * Checks what the two feed requests send and how they take the replies, against the fixture's two
 * fake servers, and then how single posts are read from a page. A test signs in through the shared
 * settings, scripts an answer for a path, and lets fetch() run a request to its end. The Outcome
 * counts the finished and failed callbacks, while the request itself keeps the page and the
 * message. HappyMomentRecord is tested at the end on a literal body, without a server.
 */
#include "core_requests/RequestFixture.h"

#include "moments/GetHappyMomentRequest.h"
#include "moments/GetMyHappyMomentRequest.h"
#include "moments/HappyMomentRecord.h"

using testsupport::FakeReply;

namespace {
using MomentQuery = QList<QPair<QString, QString>>;
const QByteArray kMomentFeedPath = "/babyHappyMoment/getHappyMoment";
const QByteArray kMomentMinePath = "/babyHappyMoment/getMyHappyMoment";
} // namespace

class MomentRequestsTest : public RequestFixture {
protected:
    // The class entry supplies two query values: classRoleId goes out as studentId, for teachers
    // too, and schoolId under its own name. Nothing in the expected query comes from classId.
    void signIn(UserType type, const QString &province)
    {
        logIn(QStringLiteral("10086"), province);
        SettingData &data = SettingData::sharedSettingData();
        data.userType = type;
        data.currentClassDict = {{QStringLiteral("classId"), QStringLiteral("C1")},
                                 {QStringLiteral("classRoleId"), QStringLiteral("S7")},
                                 {QStringLiteral("schoolId"), QStringLiteral("K5")}};
    }

    // A template because it has to set pageSize and pageNum on either request type. The size of 3
    // is what the expected queries below contain.
    template <class R>
    Outcome fetch(const std::shared_ptr<R> &request, int page)
    {
        request->pageSize = 3;
        request->pageNum = page;
        return run(request);
    }
};

TEST_F(MomentRequestsTest, BothPagesAskWithTheUsersRoleAndEntryOnTheProvincesHost)
{
    // Both servers answer both paths, so a request sent to the wrong host still completes and
    // shows up in that host's request count.
    for (testsupport::FakeServer *server : {&first, &second}) {
        server->on("GET", kMomentFeedPath, FakeReply::json(R"({"code":200,"result":{"lists":[]}})"));
        server->on("GET", kMomentMinePath, FakeReply::json(R"({"code":200,"result":{"lists":[]}})"));
    }
    struct Case {
        const char *name;
        UserType type;
        const char *province;
        bool secondHost;
        const char *role;
    };
    // Role 3 is sent for a teacher and 4 for a parent or a guest. The province picks the host:
    // 62000000 goes to the second server, 11000000 to the first.
    const Case cases[] = {
        {"teacher", UserTypeTeacher, "11000000", false, "3"},
        {"parent", UserTypeParent, "11000000", false, "4"},
        {"guest", UserTypeGuest, "11000000", false, "4"},
        {"teacher of 62000000", UserTypeTeacher, "62000000", true, "3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        signIn(c.type, QString::fromLatin1(c.province));
        // The logs outlive a case, so without clearing them the counts of 0 and 2 would include
        // earlier requests.
        first.clearRequests();
        second.clearRequests();
        EXPECT_EQ(fetch(GetHappyMomentRequest::initRequest(), 1).finished, 1);
        EXPECT_EQ(fetch(GetMyHappyMomentRequest::initRequest(), 2).finished, 1);

        const testsupport::FakeServer &expected = c.secondHost ? second : first;
        EXPECT_EQ((c.secondHost ? first : second).requestCount(), 0);
        ASSERT_EQ(expected.requestCount(), 2);
        // Compared as a list of pairs, so the order of the parameters counts, as does a missing or
        // doubled one. The page is the one thing that differs between the two requests.
        const auto query = [&](const char *page) {
            return MomentQuery{{"userId", "10086"}, {"userRole", c.role}, {"studentId", "S7"}, {"schoolId", "K5"},
                               {"provinceCode", c.province}, {"pageSize", "3"}, {"pageNum", page}};
        };
        EXPECT_EQ(expected.requests().at(0).path, kMomentFeedPath);
        EXPECT_EQ(expected.requests().at(0).queryItems, query("1"));
        EXPECT_EQ(expected.requests().at(1).path, kMomentMinePath);
        EXPECT_EQ(expected.requests().at(1).queryItems, query("2"));
    }
}

// Nobody is signed in here. The parameters stay in the query with empty values instead of being
// dropped, and with no province the request goes to the first server.
TEST_F(MomentRequestsTest, MissingStoreValuesGoOutEmpty)
{
    first.on("GET", kMomentFeedPath, FakeReply::json(R"({"code":200,"result":{"lists":[]}})"));
    SettingData::sharedSettingData().userType = UserTypeParent;
    EXPECT_EQ(fetch(GetHappyMomentRequest::initRequest(), 1).finished, 1);
    ASSERT_EQ(first.requestCount(), 1);
    EXPECT_EQ(first.requests().at(0).queryItems,
              (MomentQuery{{"userId", ""}, {"userRole", "4"}, {"studentId", ""}, {"schoolId", ""}, {"provinceCode", ""},
                           {"pageSize", "3"}, {"pageNum", "1"}}));
}

TEST_F(MomentRequestsTest, RepliesGiveTheCallbackAndPage)
{
    struct Case {
        const char *name;
        FakeReply reply;
        bool finished;
        int posts;   // -1: no page at all
        const char *msg;
    };
    // The envelope decides between finished and failed: code 200 in an object finishes even when
    // no list can be read from it, while code 500, a body that is not such an object and a lost
    // connection all fail. Posts of -1 and 0 differ on purpose: a result that is a text leaves no
    // page, an empty list is a page with nothing in it.
    const Case cases[] = {
        {"two posts", FakeReply::json(R"({"code":200,"msg":"查询成功","result":{"lists":[{"id":"1"},{"id":"2"}],"totalpage":4}})"),
         true, 2, "查询成功"},
        {"empty lists", FakeReply::json(R"({"code":200,"result":{"lists":[]}})"), true, 0, ""},
        {"result a text", FakeReply::json(R"({"code":200,"result":"x"})"), true, -1, ""},
        {"lists an object", FakeReply::json(R"({"code":200,"result":{"lists":{"id":"1"}}})"), true, -1, ""},
        {"refused", FakeReply::json(R"({"code":500,"msg":"系统繁忙"})"), false, -1, "系统繁忙"},
        {"not an object", FakeReply::json(R"([{"code":200}])"), false, -1, ""},
        {"html", FakeReply::html("<html><body>502 Bad Gateway</body></html>", 502), false, -1, ""},
        {"cut", FakeReply::truncated(R"({"code":200,"result":{"lists":[{"id":"1"}]}})", 25), false, -1, ""},
        {"dropped", FakeReply::dropped(), false, -1, ""},
    };
    signIn(UserTypeTeacher, QStringLiteral("11000000"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Registered again for the same path, the new reply takes the place of the one from the
        // case before.
        first.on("GET", kMomentFeedPath, c.reply);
        auto request = GetHappyMomentRequest::initRequest();
        const Outcome outcome = fetch(request, 1);
        EXPECT_EQ(outcome.finished, c.finished ? 1 : 0);
        EXPECT_EQ(outcome.failed, c.finished ? 0 : 1);
        EXPECT_EQ(request->reslutArray.has_value(), c.posts >= 0);
        if (request->reslutArray) {
            // Reached only when a page exists, because the size of an unset optional must not be
            // read.
            EXPECT_EQ(request->reslutArray->size(), c.posts);
        }
        // A refusal keeps the server's text. Replies without a msg, unreadable ones included,
        // leave it empty and not null-checked by callers in any special way.
        EXPECT_EQ(request->ResultMsg(), QString::fromUtf8(c.msg));
    }
}

TEST_F(MomentRequestsTest, ClosedPortFailsWithoutAMessage)
{
    // Nothing normally listens on port 1, so the connection is refused at once. The address is set
    // before the request is made, to be in place when it is looked up.
    qputenv("BRIGHTWICK_URL_JSON", "http://127.0.0.1:1");
    signIn(UserTypeTeacher, QStringLiteral("11000000"));
    auto request = GetMyHappyMomentRequest::initRequest();
    EXPECT_EQ(fetch(request, 1).failed, 1);
    EXPECT_FALSE(request->reslutArray.has_value());
    EXPECT_EQ(request->ResultMsg(), QString());
}

// Servers mix types and leave keys out, so the readers convert or skip and do not reject the page.
// Of the four entries in lists, the plain text is dropped and three posts remain.
TEST(HappyMomentRecord, PostsAreReadTolerantly)
{
    const QByteArray body = R"({"code":200,"result":{"lists":[
        "not a post",
        {"id":90001,"title":"[f001]好","isclick":1,"clickcount":"5",
         "pics":[{"picurl":"http://h/1-s.png"},7,{"picurl":"http://h/2-s.png"}],
         "attachments":[{"atturl":"http://h/v.MP4"}],
         "comments":[null,{"topicid":"T1"},"x"]},
        {"id":"90002","isclick":"0","attachments":[{"atturl":"http://h/clip.mp4?x=1"}],"pics":{"picurl":"p"}},
        {"id":"90003","clickcount":0,"comments":{}}]}})";
    const auto page = HappyMomentRecord::readPage(body);
    ASSERT_TRUE(page.accepted);
    ASSERT_EQ(page.lists->size(), 3);
    const QVariantMap first = page.lists->at(0).toMap(), second = page.lists->at(1).toMap(), third = page.lists->at(2).toMap();

    // Numbers and texts are read alike: id 90001 becomes "90001", isclick 1 becomes "1", and
    // clickcount "5" becomes 5. Entries that are not objects are skipped, so three pics give two
    // URLs and three comments give one.
    EXPECT_EQ(HappyMomentRecord::postId(first), QStringLiteral("90001"));
    EXPECT_EQ(HappyMomentRecord::isClick(first), QStringLiteral("1"));
    EXPECT_EQ(HappyMomentRecord::clickCount(first), 5);
    EXPECT_EQ(HappyMomentRecord::pictureUrls(first), (QStringList{"http://h/1-s.png", "http://h/2-s.png"}));
    EXPECT_EQ(HappyMomentRecord::comments(first).size(), 1);
    // ".mp4" is looked for as written: an upper-case suffix is a picture post.
    EXPECT_FALSE(HappyMomentRecord::isVideoPost(first));
    // The suffix need not end the URL: clip.mp4?x=1 still counts as a video. Pics given as an
    // object instead of a list reads as no pictures.
    EXPECT_TRUE(HappyMomentRecord::isVideoPost(second));
    EXPECT_TRUE(HappyMomentRecord::pics(second).isEmpty());
    EXPECT_FALSE(HappyMomentRecord::hasClickCount(second));
    // A count of 0 that was sent differs from no count at all. The row height in MomentLayoutTest
    // depends on that difference.
    EXPECT_TRUE(HappyMomentRecord::hasClickCount(third));
    EXPECT_EQ(HappyMomentRecord::clickCount(third), 0);
    EXPECT_TRUE(HappyMomentRecord::comments(third).isEmpty());
    EXPECT_FALSE(HappyMomentRecord::isVideoPost(third));
}
