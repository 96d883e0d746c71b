// The devserver's class moments: who sees which posts, paging, and the praise state each
// user gets.
#include "DevServerFixture.h"

#include "tools/devserver/MomentStore.h"

#include <QJsonArray>

namespace {

// The default of three posts a page suits the paging test; tests that need the full list pass 50,
// more than the 16 posts the teacher sees.
httplib::Params momentRoutesParams(const std::string &user, const std::string &role, const std::string &student,
                                   const std::string &school, int page, int size = 3)
{
    return {{"userId", user},       {"userRole", role},       {"studentId", student}, {"schoolId", school},
            {"provinceCode", "11000000"}, {"pageSize", std::to_string(size)}, {"pageNum", std::to_string(page)}};
}

// A missing result or list becomes an empty array, so callers notice it by the count.
QJsonArray momentRoutesLists(const QJsonObject &reply)
{
    return reply.value(QStringLiteral("result")).toObject().value(QStringLiteral("lists")).toArray();
}

} // namespace

// Runs the same checks for each kind of viewer: how many posts come back, whose they are, and
// their order.
TEST_F(DevServerFixture, MomentsAreSeenByTheSchoolsTeacherAndTheChildsParentNewestFirst)
{
    struct Case {
        const char *name;
        const char *path;
        httplib::Params params;
        int count;
        // An empty prefix matches every id, so rows that use it leave the class unchecked.
        const char *someClass;   // an id prefix every post shares, "" for any
    };
    // The two parent rows with posts ask different questions: the first gets the posts a child's
    // parent may see, the second goes to the path for the user's own posts. An unknown child is no
    // error, just code 200 with an empty list.
    const Case cases[] = {
        {"teacher of the school", "/babyHappyMoment/getHappyMoment", momentRoutesParams("10001", "3", "10001", "51001", 1, 50),
         16, ""},
        {"parent of 李朵朵 (中二班)", "/babyHappyMoment/getHappyMoment", momentRoutesParams("10002", "4", "71002", "51001", 1, 50),
         8, "901"},
        {"parent of an unknown child", "/babyHappyMoment/getHappyMoment", momentRoutesParams("10002", "4", "79999", "51001", 1, 50),
         0, ""},
        {"my moments of 李静", "/babyHappyMoment/getMyHappyMoment", momentRoutesParams("10002", "4", "71001", "51001", 1, 50), 2,
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject reply = getJson(QStringLiteral("JSON"), c.path, c.params);
        EXPECT_EQ(reply.value(QStringLiteral("code")).toInt(), 200);
        const QJsonArray lists = momentRoutesLists(reply);
        EXPECT_EQ(lists.size(), c.count);
        // Sorts after any date of the form 2015-06-03, so the first post always passes.
        QString previous = QStringLiteral("9999");
        for (const QJsonValue &value : lists) {
            const QJsonObject post = value.toObject();
            EXPECT_TRUE(post.value(QStringLiteral("id")).toString().startsWith(QString::fromLatin1(c.someClass)));
            const QString created = post.value(QStringLiteral("createtime")).toString();
            EXPECT_TRUE(QDateTime::fromString(created, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid()) << created.toStdString();
            // Text in the form year, month, day and time sorts as the times do, so comparing
            // strings is enough. Equal times are allowed.
            EXPECT_LE(created, previous);
            previous = created;
            EXPECT_FALSE(post.contains(QStringLiteral("classId")));
            // Addresses point at the running services.
            for (const QJsonValue &pic : post.value(QStringLiteral("pics")).toArray())
                EXPECT_TRUE(pic[QStringLiteral("picurl")].toString().startsWith(QStringLiteral("http://127.0.0.1:")));
        }
    }
}

// Walks all the pages and one beyond, then compares the praise state of one post as two users get
// it.
TEST_F(DevServerFixture, MomentPagesAndPraiseFollowTheAskingUser)
{
    QStringList ids;
    for (int page = 1; page <= 7; ++page) {
        const QJsonObject reply = getJson(QStringLiteral("JSON"), "/babyHappyMoment/getHappyMoment",
                                          momentRoutesParams("10001", "3", "10001", "51001", page));
        // 16 posts at 3 a page need 6 pages, and the total stays the same on page 7, which is past
        // the end.
        EXPECT_EQ(reply.value(QStringLiteral("result")).toObject().value(QStringLiteral("totalpage")).toInt(), 6);
        const QJsonArray lists = momentRoutesLists(reply);
        // Pages 1 to 5 are full with 15 posts, page 6 holds the one left, and page 7 is empty.
        EXPECT_EQ(lists.size(), page < 6 ? 3 : page == 6 ? 1 : 0);
        for (const QJsonValue &post : lists)
            ids << post[QStringLiteral("id")].toString();
    }
    EXPECT_EQ(ids.size(), 16);
    // The set drops repeated ids, so 16 here means that no post appeared on two pages.
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 16);

    // Gives the user's own praise mark and the total count for post 90001. If the post is not in
    // the list, the pair is empty text and 0, which matches neither expectation below.
    const auto praiseOf = [&](const std::string &user) {
        const QJsonArray lists = momentRoutesLists(getJson(QStringLiteral("JSON"), "/babyHappyMoment/getHappyMoment",
                                                           momentRoutesParams(user, "4", "71001", "51001", 1, 50)));
        for (const QJsonValue &post : lists) {
            if (post[QStringLiteral("id")].toString() == QLatin1String("90001"))
                return QPair<QString, int>(post[QStringLiteral("isclick")].toString(), post[QStringLiteral("clickcount")].toInt());
        }
        return QPair<QString, int>();
    };
    EXPECT_EQ(praiseOf("10002"), (QPair<QString, int>("1", 4)));
    // The count is the same 4 for both users; only the mark depends on who asks.
    EXPECT_EQ(praiseOf("10001"), (QPair<QString, int>("0", 4)));

    // Pages are counted from 1, so page 0 is refused, unlike a page past the end.
    const auto bad = getJson(QStringLiteral("JSON"), "/babyHappyMoment/getHappyMoment",
                             momentRoutesParams("10001", "3", "10001", "51001", 0));
    EXPECT_EQ(bad.value(QStringLiteral("code")).toInt(), 500);
}

TEST_F(DevServerFixture, MomentRepliesAreDeletedOnlyByTheirWritersAndPraiseMovesTheCount)
{
    // Only the user and the reply id vary. A failed call gives an empty object, which fails the
    // comparison instead of reading a response that is not there.
    const auto deleteReply = [&](const QString &user, const QString &topicId) {
        const auto result = soap(QStringLiteral("SOAP"), QStringLiteral("TeacherCommentsInterface.asmx"), QStringLiteral("deleteReply"),
                                 {{"userId", user}, {"messageId", topicId}, {"messageType", "001"}, {"type", "10"}, {"childId", "61001"}});
        return result ? soapResult(result->body, QStringLiteral("deleteReply")) : QJsonObject();
    };
    // 96001 is 李静's (10002) comment on 90001.
    EXPECT_EQ(deleteReply(QStringLiteral("10001$11000000"), QStringLiteral("96001")),
              (QJsonObject{{"result", "fail"}, {"msg", "只能删除自己的评论"}}));
    // The refused delete must leave the reply in the store, and the next delete depends on it
    // still being there.
    ASSERT_TRUE(server.moments().reply(QStringLiteral("90001"), QStringLiteral("96001")));
    EXPECT_EQ(deleteReply(QStringLiteral("10002$11000000"), QStringLiteral("96001")),
              (QJsonObject{{"result", "success"}, {"msg", "删除成功"}}));
    // The store is asked again, so a success message alone is not enough.
    EXPECT_FALSE(server.moments().reply(QStringLiteral("90001"), QStringLiteral("96001")));

    // Reads the count through the JSON route, while the praise goes in through the SOAP one, so
    // the test also shows that both work on the same posts.
    const auto countOf = [&] {
        const QJsonArray lists = momentRoutesLists(getJson(QStringLiteral("JSON"), "/babyHappyMoment/getHappyMoment",
                                                           momentRoutesParams("10001", "3", "10001", "51001", 1, 50)));
        for (const QJsonValue &post : lists) {
            if (post[QStringLiteral("id")].toString() == QLatin1String("90001"))
                return post[QStringLiteral("clickcount")].toInt();
        }
        // No real count is -1, so a missing post cannot be taken for one without praise.
        return -1;
    };
    EXPECT_EQ(countOf(), 4);
    // Sent with ISClick "0" for user 10001, this call adds a praise and takes the count from 4 to
    // 5.
    const auto praise = soap(QStringLiteral("SOAP"), QStringLiteral("PersonCenterService.asmx"), QStringLiteral("ClickUpOperate"),
                             {{"ProvinceCod", "11000000"}, {"TransactionID", "0123456789ABCDEF0123456789ABCDEF"},
                              {"FORGINID", "90001"}, {"Creater", "10001"}, {"ClassID", "61001"}, {"Type", "002"},
                              {"ISClick", "0"}, {"StudentID", ""}, {"UserType", "10"}});
    ASSERT_TRUE(praise);
    EXPECT_EQ(countOf(), 5);
}
