/*
 * Compares the home page summaries for teachers and parents with the screens they sum up. Each
 * test makes the home call and the screen's own call against the same server and works out the
 * expected row from the latter, so few values are fixed in the code. The helpers build the
 * requests and unwrap "msg"; a missing reply becomes an empty object and then shows as a
 * difference.
 */
#include "DevServerFixture.h"

#include <QDateTime>
#include <QJsonArray>

// Each row of the messages tab sums up the screen it opens: the summary is read from the
// same store as that screen's own call.
class HomePageRoutesTest : public DevServerFixture {
protected:
    // The operation name is used twice, for the request and for finding its result element in the
    // reply.
    QJsonObject call(const QString &service, const QString &operation, const SoapFields &fields) const
    {
        const auto result = soap(QStringLiteral("SOAP"), service, operation, fields);
        return result ? soapResult(result->body, operation) : QJsonObject();
    }
    QJsonObject teacherHome(const QString &userId, const QString &classId, const QString &schoolId) const
    {
        // "type" "10" makes "Id" a class; the parent's call below sends "20" and a child there.
        return call(QStringLiteral("UserInterface.asmx"), QStringLiteral("teachersHomePageV1"),
                    {{"userId", userId}, {"type", "10"}, {"Id", classId}, {"limit", "3"}, {"schoolId", schoolId}})
            .value(QStringLiteral("msg")).toObject();
    }
    QJsonObject parentHome(const QString &child) const
    {
        return call(QStringLiteral("UserInterface.asmx"), QStringLiteral("parentsHomePage"),
                    {{"userId", "10002$11000000"}, {"type", "20"}, {"Id", child}, {"limit", "2"}})
            .value(QStringLiteral("msg")).toObject();
    }
    // The teacher's pick-up list of today: {children listed, children with a punched card}.
    std::pair<int, int> pickUpList(const QString &classId) const
    {
        // A limit of 100 is meant to fetch the class in one page, as the count of children is
        // taken from the size of this array.
        const QJsonArray children =
            call(QStringLiteral("BabySafelyInterface.asmx"), QStringLiteral("safelyShuttleTeacher"),
                 {{"userId", "10001$11000000"}, {"userType", "10"}, {"classId", classId},
                  {"data", QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                  {"start", "0"}, {"limit", "100"}})
                .value(QStringLiteral("msg")).toArray();
        int punched = 0;
        for (const QJsonValue &child : children) {
            bool any = false;
            for (const QJsonValue &event : child.toObject().value(QStringLiteral("attendanceInformationList")).toArray())
                any = any || event.toObject().value(QStringLiteral("isCreditCard")).toString() == QLatin1String("1");
            // Adds one per child and not per event: a child with a card punched on arrival and
            // again on leaving counts once.
            punched += any;
        }
        return {int(children.size()), punched};
    }
};

TEST_F(HomePageRoutesTest, AttendanceRowsCountThePickUpListsOfTheClassAndTheKindergarten)
{
    const QJsonObject home = teacherHome(QStringLiteral("10001$11000000"), QStringLiteral("61001"), QStringLiteral("51001"));
    const auto [listed, punched] = pickUpList(QStringLiteral("61001"));
    // The school's figures cover both classes, so the second list is needed to check them.
    const auto [otherListed, otherPunched] = pickUpList(QStringLiteral("61002"));
    ASSERT_EQ(listed, 12);
    EXPECT_EQ(home.value(QStringLiteral("meetnum")).toInt(), punched);
    // Present and missing children have to add up to the list. With 12 listed and, say, 9 punched,
    // "missnum" must be 3.
    EXPECT_EQ(home.value(QStringLiteral("meetnum")).toInt() + home.value(QStringLiteral("missnum")).toInt(), listed);
    EXPECT_EQ(home.value(QStringLiteral("schoolmeetnum")).toInt(), punched + otherPunched);
    EXPECT_EQ(home.value(QStringLiteral("schoolmeetnum")).toInt() + home.value(QStringLiteral("schoolmissnum")).toInt(),
              listed + otherListed);
    // The names of the login's class entry.
    EXPECT_EQ(home.value(QStringLiteral("classname")).toString(), QStringLiteral("大一班"));
    EXPECT_EQ(home.value(QStringLiteral("schoolname")).toString(), QStringLiteral("晨光幼儿园"));
    EXPECT_EQ(home.value(QStringLiteral("date")).toString(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    // 中二班 of the teacher-and-parent account.
    const QJsonObject second = teacherHome(QStringLiteral("10003$11000000"), QStringLiteral("61002"), QStringLiteral("51001"));
    // Here the class figure is compared with the number that went into the school total above, so
    // both home pages must agree on this class.
    EXPECT_EQ(second.value(QStringLiteral("meetnum")).toInt(), otherPunched);
    EXPECT_EQ(second.value(QStringLiteral("classname")).toString(), QStringLiteral("中二班"));
}

TEST_F(HomePageRoutesTest, TheCookbookRowNamesTodaysDishesOfTheChildsCookbook)
{
    const QDate today = QDate::currentDate();
    // The two children cover both outcomes: 71001 has a cookbook and 71002 is refused one.
    for (const char *child : {"71001", "71002"}) {
        SCOPED_TRACE(child);
        const QJsonObject week = call(QStringLiteral("WeekRecipeInterface.asmx"), QStringLiteral("weekRecipe"),
                                      {{"userId", "10002$11000000"}, {"type", "20"}, {"childid", child}, {"weeksid", ""}});
        // The week starts on Monday at index 0, while `dayOfWeek` starts at 1, so Thursday, 4, is
        // entry 3. A refused week has text in "msg" and is replaced by an empty array.
        const QJsonArray food = week.value(QStringLiteral("result")).toString() == QLatin1String("success")
                                    ? week.value(QStringLiteral("msg")).toArray().at(today.dayOfWeek() - 1).toObject()
                                          .value(QStringLiteral("food")).toArray()
                                    : QJsonArray();
        QStringList dishes;
        for (const QJsonValue &dish : food)
            dishes << dish.toObject().value(QStringLiteral("word")).toString();
        const QJsonObject home = parentHome(QString::fromLatin1(child));
        // The names must come in the order of the menu, two dishes reading as "A、B". On a weekend
        // or without a menu the list is empty and joins to an empty string, so the test holds on
        // any day.
        EXPECT_EQ(home.value(QStringLiteral("foodname")).toString(), dishes.join(QStringLiteral("、")));
        // The row's picture is that of the first dish; `first()` mustn't be called on an empty
        // menu, hence the choice.
        EXPECT_EQ(home.value(QStringLiteral("foodpic")).toString(),
                  food.isEmpty() ? QString() : food.first().toObject().value(QStringLiteral("pictures")).toString());
    }
    // 李朵朵's cookbook says "本周无食谱": her row has no dishes whatever the day.
    EXPECT_TRUE(parentHome(QStringLiteral("71002")).value(QStringLiteral("foodpic")).toString().isEmpty());
}

TEST_F(HomePageRoutesTest, TheCommentRowShowsTheNewestCommentOfTheList)
{
    // The first page is enough, since the list starts with its newest post.
    const QJsonObject list = call(QStringLiteral("TeacherCommentsInterface.asmx"), QStringLiteral("theComments"),
                                  {{"userId", "10001$11000000"}, {"commentObjectType", "002"}, {"type", "10"},
                                   {"childid", "61001"}, {"start", "0"}, {"limit", "3"}});
    const QJsonObject newest = list.value(QStringLiteral("msg")).toArray().first().toObject();
    const QJsonObject topic =
        teacherHome(QStringLiteral("10001$11000000"), QStringLiteral("61001"), QStringLiteral("51001")).value(QStringLiteral("teachertopic")).toObject();
    EXPECT_EQ(topic.value(QStringLiteral("content")), newest.value(QStringLiteral("content")));
    EXPECT_EQ(topic.value(QStringLiteral("date")), newest.value(QStringLiteral("date")));
    // For the replies under the comment just their number is compared, not their content.
    EXPECT_EQ(topic.value(QStringLiteral("topic")).toArray().size(), newest.value(QStringLiteral("topic")).toArray().size());
}
