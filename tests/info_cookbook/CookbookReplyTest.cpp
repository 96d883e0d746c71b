/*
 * Checks how the text of a weekRecipe reply becomes a CookbookReply, and how the records inside it
 * are read. Canned JSON is wrapped in a SOAP body and handed to fromBody, whose kind, error text
 * and record count are compared with a table. The day, dish and week records are then built
 * straight from parsed JSON, without the SOAP layer, so a failure there points at the records
 * alone. The weekday numbering that the screens rely on is checked last. No window or server is
 * involved.
 */
#include "support/TestSupport.h"

#include "info/CookbookDayRecord.h"
#include "info/CookbookDishRecord.h"
#include "info/CookbookReply.h"
#include "info/CookbookWeekRecord.h"
#include "info/CookbookWeekday.h"

#include <QJsonDocument>

namespace {

// Wraps JSON as the text of a weekRecipe result. The ampersand has to be escaped before the angle
// bracket: in the other order "<" would become "&lt;" and then "&amp;lt;", and the parser would
// hand back "&lt;" instead of "<".
QByteArray cookbookReplyBody(const QByteArray &json)
{
    QByteArray text = json;
    text.replace('&', "&amp;").replace('<', "&lt;");
    return testsupport::soapReplyBody("weekRecipe", text);
}

} // namespace

TEST(CookbookReplyTest, ReadsRecordsRefusalsAndFailures)
{
    using Kind = CookbookReply::Kind;
    struct Case {
        const char *name;
        QByteArray body;
        Kind kind;
        const char *error;
        int records;
    };
    // Loaded takes a success whose msg is an array, even an empty one; the first case counts three
    // records although two are bare objects. A refusal carries the service's own text, which may
    // be empty, while the failures share one fixed message. The last body is cut to its first 60
    // bytes, so its XML never closes.
    const Case cases[] = {
        {"a week", cookbookReplyBody(R"({"result":"success","msg":[{"food":[]},{},{}]})"), Kind::Loaded, "网络连接失败", 3},
        {"an empty week", cookbookReplyBody(R"({"result":"success","msg":[]})"), Kind::Loaded, "网络连接失败", 0},
        {"a refusal", cookbookReplyBody(R"({"result":"fail","msg":"本周无食谱"})"), Kind::Refused, "本周无食谱", 0},
        {"a refusal without text", cookbookReplyBody(R"({"result":"error"})"), Kind::Refused, "", 0},
        {"a text as msg", cookbookReplyBody(R"({"result":"success","msg":"无"})"), Kind::Failed, "网络连接失败", 0},
        {"no msg", cookbookReplyBody(R"({"result":"success"})"), Kind::Failed, "网络连接失败", 0},
        {"an empty object", cookbookReplyBody("{}"), Kind::Failed, "网络连接失败", 0},
        {"an array", cookbookReplyBody("[1,2]"), Kind::Failed, "网络连接失败", 0},
        {"not JSON", cookbookReplyBody("success"), Kind::Failed, "网络连接失败", 0},
        {"another operation", testsupport::soapReplyBody("theweeks", "{}"), Kind::Failed, "网络连接失败", 0},
        {"an HTML page", "<html><body><p>502</p></body></html>", Kind::Failed, "网络连接失败", 0},
        {"nothing", QByteArray(), Kind::Failed, "网络连接失败", 0},
        {"half a reply", cookbookReplyBody(R"({"result":"success","msg":[]})").left(60), Kind::Failed, "网络连接失败", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CookbookReply reply = CookbookReply::fromBody(c.body, QStringLiteral("weekRecipe"));
        EXPECT_EQ(reply.kind, c.kind);
        EXPECT_EQ(reply.errorText(), QString::fromUtf8(c.error));
        EXPECT_EQ(reply.records.size(), c.records);
    }
}

TEST(CookbookReplyTest, RecordsReadTheirFieldsAndToleratePoorShapes)
{
    const QVariant day = QJsonDocument::fromJson(
                             R"({"food":[{"word":"番茄&鸡蛋<面>","foodingredient":"番茄、鸡蛋","breakfast":"午餐","pictures":"http://x/1.png"},
                                         {"word":7}]})")
                             .toVariant();
    const QVariantList food = CookbookDayRecord(day).food();
    ASSERT_EQ(food.size(), 2);
    const CookbookDishRecord dish(food.at(0));
    EXPECT_EQ(dish.word(), QStringLiteral("番茄&鸡蛋<面>"));
    EXPECT_EQ(dish.foodingredient(), QStringLiteral("番茄、鸡蛋"));
    EXPECT_EQ(dish.breakfast(), QStringLiteral("午餐"));
    EXPECT_EQ(dish.pictures(), QStringLiteral("http://x/1.png"));
    // A number is read as its text, so 7 gives "7", and a field that is absent gives an empty
    // string.
    EXPECT_EQ(CookbookDishRecord(food.at(1)).word(), QStringLiteral("7"));
    EXPECT_EQ(CookbookDishRecord(food.at(1)).pictures(), QString());

    // Days without an array of dishes have none.
    for (const char *json : {R"({"food":"none"})", R"({"food":null})", "{}", "[]", "3"})
        EXPECT_TRUE(CookbookDayRecord(QJsonDocument::fromJson(json).toVariant()).food().isEmpty()) << json;

    const CookbookWeekRecord week(QJsonDocument::fromJson(
                                      R"({"weeksid":"W42","weeksname":"第42周食谱","weeksdata":"2026.12.07-2026.12.11"})")
                                      .toVariant());
    EXPECT_EQ(week.weeksid(), QStringLiteral("W42"));
    EXPECT_EQ(week.weeksname(), QStringLiteral("第42周食谱"));
    EXPECT_EQ(week.weeksdata(), QStringLiteral("2026.12.07-2026.12.11"));
    // A record built from a plain string instead of a map has no fields to read, so its id is
    // empty.
    EXPECT_EQ(CookbookWeekRecord(QVariant(QStringLiteral("W1"))).weeksid(), QString());
}

TEST(CookbookReplyTest, DayIndexRunsFromMondayToSunday)
{
    // 14 December 2026 is a Monday.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(CookbookWeekday::dayIndex(QDate(2026, 12, 14).addDays(i)), i);
    EXPECT_EQ(CookbookWeekday::dayIndex(QDate(2000, 1, 1)), 5); // a Saturday
}
