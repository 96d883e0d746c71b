/*
 * Asks the cookbook service for its list of weeks and for single weeks, as a teacher by class and
 * as a parent by child. The week ids in the second call come from the list returned by the first,
 * and dish pictures are fetched to see that their addresses work. A table of refused calls then
 * checks the message for each reason.
 */
#include "DevServerFixture.h"

#include <QDate>
#include <QJsonArray>
#include <QUrl>

namespace {

const QString kCookbookService = QStringLiteral("WeekRecipeInterface.asmx");

// The fields shared by both operations. "weekRecipe" callers append "weeksid" themselves, so it
// comes last.
SoapFields cookbookCall(const char *userId, const char *type, const char *child)
{
    return {{QStringLiteral("userId"), QLatin1String(userId)},
            {QStringLiteral("type"), QLatin1String(type)},
            {QStringLiteral("childid"), QLatin1String(child)}};
}

} // namespace

TEST_F(DevServerFixture, CookbookListsSixWeeksAndAnswersEachWithSevenDays)
{
    const auto weeks = soap(QStringLiteral("SOAP"), kCookbookService, QStringLiteral("theweeks"),
                            cookbookCall("10001$11000000", "10", "61001"));
    ASSERT_TRUE(weeks);
    const QJsonObject list = soapResult(weeks->body, QStringLiteral("theweeks"));
    EXPECT_EQ(list.value(QStringLiteral("result")).toString(), QStringLiteral("success"));
    const QJsonArray entries = list.value(QStringLiteral("msg")).toArray();
    ASSERT_EQ(entries.size(), 6);
    // Qt counts Monday as 1 and Sunday as 7, so this steps back to the Monday of the current week:
    // on a Wednesday 1 - 3 = -2 days, on a Sunday 1 - 7 = -6.
    const QDate monday = QDate::currentDate().addDays(1 - QDate::currentDate().dayOfWeek());
    // The newest week comes first, and its label runs from Monday to Friday, four days on, though
    // the week itself is answered with seven days.
    EXPECT_EQ(entries.at(0).toObject().value(QStringLiteral("weeksdata")).toString(),
              monday.toString(QStringLiteral("yyyy.MM.dd")) + QLatin1Char('-')
                  + monday.addDays(4).toString(QStringLiteral("yyyy.MM.dd")));

    // The current week ("") and the oldest listed one: Monday first, weekdays with dishes.
    for (const QString &weekId : {QString(), entries.at(5).toObject().value(QStringLiteral("weeksid")).toString()}) {
        SCOPED_TRACE(weekId.toStdString());
        // Listed for a teacher on one host, the week is now read by a parent on the other, so a
        // week id must hold across users and hosts.
        SoapFields fields = cookbookCall("10002$11000000", "20", "71001");
        fields.append({QStringLiteral("weeksid"), weekId});
        const auto result = soap(QStringLiteral("SOAP2"), kCookbookService, QStringLiteral("weekRecipe"), fields);
        ASSERT_TRUE(result);
        const QJsonArray days = soapResult(result->body, QStringLiteral("weekRecipe")).value(QStringLiteral("msg")).toArray();
        ASSERT_EQ(days.size(), 7);
        for (int day = 0; day < 7; ++day) {
            const QJsonArray food = days.at(day).toObject().value(QStringLiteral("food")).toArray();
            // Day 0 is Monday, so 5 and 6 are the weekend. These days are still in the array, with
            // no dishes, which keeps the index equal to the weekday.
            if (day >= 5) {
                EXPECT_TRUE(food.isEmpty()) << day;
                continue;
            }
            EXPECT_GE(food.size(), 2) << day;
            EXPECT_LE(food.size(), 4) << day;
            // There is a first dish to read as long as the minimum of two above holds.
            const QString picture = food.at(0).toObject().value(QStringLiteral("pictures")).toString();
            const auto png = get(QStringLiteral("RESOURCE"), QUrl(picture).path().toStdString());
            ASSERT_TRUE(png);
            EXPECT_EQ(png->status, 200) << picture.toStdString();
        }
    }
}

TEST_F(DevServerFixture, CookbookRefusesStrangersOtherPeoplesChildrenAndTheChildWithoutMenu)
{
    struct Case {
        const char *name;
        const char *userId;
        const char *type;
        const char *child;
        const char *weekId;
        const char *msg;
    };
    // Each row has a single thing wrong. Parent 10002 is accepted with child 71001 in the test
    // above, so the rows with 71003 and with a class fail on the child or the type, not on the
    // user. Child 71002 is the parent's own and is refused for want of a menu. An empty week id
    // means the current week.
    const Case cases[] = {
        {"unknown user", "99999$11000000", "20", "71001", "", "用户不存在"},
        {"another parent's child", "10002$11000000", "20", "71003", "", "参数不正确"},
        {"a class as a parent", "10002$11000000", "10", "61001", "", "参数不正确"},
        {"the child without a menu", "10002$11000000", "20", "71002", "", "本周无食谱"},
        {"a week that is not listed", "10001$11000000", "10", "61001", "W99", "没有这一周的食谱"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SoapFields fields = cookbookCall(c.userId, c.type, c.child);
        fields.append({QStringLiteral("weeksid"), QLatin1String(c.weekId)});
        const auto result = soap(QStringLiteral("SOAP"), kCookbookService, QStringLiteral("weekRecipe"), fields);
        ASSERT_TRUE(result);
        const QJsonObject reply = soapResult(result->body, QStringLiteral("weekRecipe"));
        EXPECT_EQ(reply.value(QStringLiteral("result")).toString(), QStringLiteral("fail"));
        // The ids above are plain ASCII and fit Latin-1; the messages are Chinese and have to be
        // decoded as UTF-8.
        EXPECT_EQ(reply.value(QStringLiteral("msg")).toString(), QString::fromUtf8(c.msg));
    }
}
