// The devserver's class moments: who sees which posts, paging, and the praise state each
// user gets.
#include "DevServerFixture.h"

#include <QJsonArray>

namespace {

httplib::Params momentRoutesParams(const std::string &user, const std::string &role, const std::string &student,
                                   const std::string &school, int page, int size = 3)
{
    return {{"userId", user},       {"userRole", role},       {"studentId", student}, {"schoolId", school},
            {"provinceCode", "11000000"}, {"pageSize", std::to_string(size)}, {"pageNum", std::to_string(page)}};
}

QJsonArray momentRoutesLists(const QJsonObject &reply)
{
    return reply.value(QStringLiteral("result")).toObject().value(QStringLiteral("lists")).toArray();
}

} // namespace

TEST_F(DevServerFixture, MomentsAreSeenByTheSchoolsTeacherAndTheChildsParentNewestFirst)
{
    struct Case {
        const char *name;
        const char *path;
        httplib::Params params;
        int count;
        const char *someClass;   // an id prefix every post shares, "" for any
    };
    const Case cases[] = {
        {"teacher of the school", "/babyHappyMoment/getHappyMoment", momentRoutesParams("10001", "3", "10001", "51001", 1, 50),
         16, ""},
        {"parent of 李朵朵 (中二班)", "/babyHappyMoment/getHappyMoment", momentRoutesParams("10002", "4", "71002", "51001", 1, 50),
         8, "901"},
        {"parent of an unknown child", "/babyHappyMoment/getHappyMoment", momentRoutesParams("10002", "4", "79999", "51001", 1, 50),
         0, ""},
        {"my moments of 李妈妈", "/babyHappyMoment/getMyHappyMoment", momentRoutesParams("10002", "4", "71001", "51001", 1, 50), 2,
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject reply = getJson(QStringLiteral("JSON"), c.path, c.params);
        EXPECT_EQ(reply.value(QStringLiteral("code")).toInt(), 200);
        const QJsonArray lists = momentRoutesLists(reply);
        EXPECT_EQ(lists.size(), c.count);
        QString previous = QStringLiteral("9999");
        for (const QJsonValue &value : lists) {
            const QJsonObject post = value.toObject();
            EXPECT_TRUE(post.value(QStringLiteral("id")).toString().startsWith(QString::fromLatin1(c.someClass)));
            const QString created = post.value(QStringLiteral("createtime")).toString();
            EXPECT_TRUE(QDateTime::fromString(created, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid()) << created.toStdString();
            EXPECT_LE(created, previous);
            previous = created;
            EXPECT_FALSE(post.contains(QStringLiteral("classId")));
            // Addresses point at the running services.
            for (const QJsonValue &pic : post.value(QStringLiteral("pics")).toArray())
                EXPECT_TRUE(pic[QStringLiteral("picurl")].toString().startsWith(QStringLiteral("http://127.0.0.1:")));
        }
    }
}

TEST_F(DevServerFixture, MomentPagesAndPraiseFollowTheAskingUser)
{
    QStringList ids;
    for (int page = 1; page <= 7; ++page) {
        const QJsonObject reply = getJson(QStringLiteral("JSON"), "/babyHappyMoment/getHappyMoment",
                                          momentRoutesParams("10001", "3", "10001", "51001", page));
        EXPECT_EQ(reply.value(QStringLiteral("result")).toObject().value(QStringLiteral("totalpage")).toInt(), 6);
        const QJsonArray lists = momentRoutesLists(reply);
        EXPECT_EQ(lists.size(), page < 6 ? 3 : page == 6 ? 1 : 0);
        for (const QJsonValue &post : lists)
            ids << post[QStringLiteral("id")].toString();
    }
    EXPECT_EQ(ids.size(), 16);
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 16);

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
    EXPECT_EQ(praiseOf("10001"), (QPair<QString, int>("0", 4)));

    const auto bad = getJson(QStringLiteral("JSON"), "/babyHappyMoment/getHappyMoment",
                             momentRoutesParams("10001", "3", "10001", "51001", 0));
    EXPECT_EQ(bad.value(QStringLiteral("code")).toInt(), 500);
}
