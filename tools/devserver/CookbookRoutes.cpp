/*
 * Serves a weekly menu that is computed from the calendar, not stored. Both SOAP calls first pass
 * cookbookRefusal(), which checks the user and the class or child; one then lists the recent
 * weeks, and the other finds a week by the id from that list and builds its seven days. dishes()
 * gives the same menu for a single date to other code, without the user check. cookbookFood() does
 * the choosing for both, so the two ways agree on a day's dishes.
 */
#include "tools/devserver/CookbookRoutes.h"

#include "tools/devserver/DevServer.h"
#include "tools/devserver/SamplePictures.h"

#include <QDate>
#include <QJsonArray>

#include <iterator>

namespace devserver {

namespace {

// `picture` is both the name pictures() hands out and the file name in the menu's picture address,
// so it must be Latin-1 and differ from dish to dish.
struct CookbookDish {
    const char *picture;
    const char *word;
    const char *foodingredient;
};

// Sample menu of our own, one pool per meal; a weekday takes the first two to four meals.
const char *const kCookbookMeals[] = {"早餐", "午餐", "午点", "晚餐"};
const CookbookDish kCookbookBreakfasts[] = {
    {"dish-b0", "小米南瓜粥", "小米、南瓜、红枣"},
    {"dish-b1", "鸡蛋菠菜饼", "面粉、鸡蛋、菠菜"},
    {"dish-b2", "豆浆油条", "黄豆、面粉"},
    {"dish-b3", "紫薯银耳羹", "紫薯、银耳、冰糖"},
    {"dish-b4", "香菇肉包", "面粉、猪肉、香菇、葱"},
};
const CookbookDish kCookbookLunches[] = {
    {"dish-l0", "番茄&鸡蛋面", "番茄、鸡蛋、面条（<3岁减半）"},
    {"dish-l1", "土豆烧牛肉", "牛肉、土豆、胡萝卜"},
    {"dish-l2", "清蒸鲈鱼", "鲈鱼、姜丝、葱"},
    {"dish-l3", "宫保鸡丁", "鸡胸肉、花生、黄瓜"},
    {"dish-l4", "虾仁蒸蛋", "鸡蛋、虾仁"},
};
const CookbookDish kCookbookSnacks[] = {
    {"dish-s0", "香蕉酸奶杯", "香蕉、酸奶"},
    {"dish-s1", "红豆发糕", "面粉、红豆、红糖"},
    {"dish-s2", "苹果雪梨水", "苹果、雪梨"},
};
const CookbookDish kCookbookDinners[] = {
    {"dish-d0", "青菜肉末粥", "大米、青菜、猪肉末"},
    {"dish-d1", "三鲜馄饨", "面粉、猪肉、虾皮、紫菜"},
};

struct CookbookPool {
    const CookbookDish *dishes;
    int count;
};
// Runs parallel to kCookbookMeals: index 0 is breakfast in both. cookbookFood() uses up to four
// entries of each, so neither may be shorter.
const CookbookPool kCookbookPools[] = {
    {kCookbookBreakfasts, int(std::size(kCookbookBreakfasts))},
    {kCookbookLunches, int(std::size(kCookbookLunches))},
    {kCookbookSnacks, int(std::size(kCookbookSnacks))},
    {kCookbookDinners, int(std::size(kCookbookDinners))},
};

const QString kCookbookNoMenuChild = QStringLiteral("71002");
// Bounds the list, the id search and dishes() alike. Week ids carry no year, so a span beyond a
// year would make them repeat.
constexpr int kCookbookWeekCount = 6;

// "msg" is a text here but an array in cookbookSuccess(), so a reader has to look at "result"
// first.
QJsonObject cookbookFail(const QString &message)
{
    return {{QStringLiteral("result"), QStringLiteral("fail")}, {QStringLiteral("msg"), message}};
}

QJsonObject cookbookSuccess(const QJsonArray &records)
{
    return {{QStringLiteral("result"), QStringLiteral("success")}, {QStringLiteral("msg"), records}};
}

// Monday of the week `weeksBack` weeks before this one.
QDate cookbookMonday(int weeksBack)
{
    const QDate today = QDate::currentDate();
    // dayOfWeek() is 1 for Monday, so on a Wednesday with `weeksBack` 2 this adds 1 - 3 - 14 = -16
    // days.
    return today.addDays(1 - today.dayOfWeek() - 7 * weeksBack);
}

QString cookbookWeekId(const QDate &monday)
{
    return QStringLiteral("W%1").arg(monday.weekNumber());
}

// Refuses a call whose user is unknown or whose class or child is not the user's.
std::optional<QJsonObject> cookbookRefusal(DevServer &server, const SoapCall &call)
{
    const auto account = server.store().accountByUserId(call.field("userId"));
    if (!account)
        return cookbookFail(QStringLiteral("用户不存在"));
    // The part before the first '$' is what the roles are compared with; without a '$' it is the
    // whole field.
    const QString serverId = call.field("userId").section(QLatin1Char('$'), 0, 0);
    const QString type = call.field("type");
    const QString child = call.field("childid");
    for (const Role &role : account->roles) {
        if (role.userId != serverId)
            continue;
        const bool owns = (type == QLatin1String("10") && role.roleId == 3 && role.classIds.contains(child))
                          || (type == QLatin1String("20") && role.roleId == 4 && role.childIds.contains(child));
        // Another role with the same user id may still own the class or child, so the search goes
        // on and refuses only after the last role.
        if (!owns)
            continue;
        // Tested after ownership, so a user without a claim to this id gets the general parameter
        // error instead.
        if (child == kCookbookNoMenuChild)
            return cookbookFail(QStringLiteral("本周无食谱"));
        return std::nullopt;
    }
    return cookbookFail(QStringLiteral("参数不正确"));
}

QJsonObject cookbookWeeks(DevServer &server, const SoapCall &call)
{
    if (const auto refusal = cookbookRefusal(server, call))
        return *refusal;
    QJsonArray weeks;
    // The current week comes first. The shown range runs from Monday to Friday, hence the four
    // days added.
    for (int back = 0; back < kCookbookWeekCount; ++back) {
        const QDate monday = cookbookMonday(back);
        weeks.append(QJsonObject{
            {QStringLiteral("weeksid"), cookbookWeekId(monday)},
            {QStringLiteral("weeksname"), QStringLiteral("第%1周食谱").arg(monday.weekNumber())},
            {QStringLiteral("weeksdata"), monday.toString(QStringLiteral("yyyy.MM.dd")) + QLatin1Char('-')
                                              + monday.addDays(4).toString(QStringLiteral("yyyy.MM.dd"))},
        });
    }
    return cookbookSuccess(weeks);
}

// The menu of one day of the week `back` weeks before this one (0 = Monday).
QJsonArray cookbookFood(const DevServer &server, int back, int day)
{
    QJsonArray food;
    // Weekends get no meals. Other days get two to four: one week back on Friday (`day` 4) gives 2
    // + 5 % 3 = 4.
    const int count = day < 5 ? 2 + (back + day) % 3 : 0;
    for (int meal = 0; meal < count; ++meal) {
        const CookbookPool &pool = kCookbookPools[meal];
        // For that same Friday the number is 9, which picks breakfast 4, lunch 4, snack 0 and
        // dinner 1. In the pools of five the week cancels out, so breakfast and lunch depend on
        // the weekday alone.
        const CookbookDish &dish = pool.dishes[(back * 5 + day) % pool.count];
        food.append(QJsonObject{
            {QStringLiteral("word"), QString::fromUtf8(dish.word)},
            {QStringLiteral("foodingredient"), QString::fromUtf8(dish.foodingredient)},
            {QStringLiteral("breakfast"), QString::fromUtf8(kCookbookMeals[meal])},
            {QStringLiteral("pictures"),
             server.expand(QStringLiteral("{RESOURCE}/pictures/%1.png").arg(QLatin1String(dish.picture)))},
        });
    }
    return food;
}

QJsonObject cookbookWeekRecipe(DevServer &server, const SoapCall &call)
{
    if (const auto refusal = cookbookRefusal(server, call))
        return *refusal;
    const QString weekId = call.field("weeksid");
    // An empty id means the current week; -1 marks an id not found yet and keeps the loop below
    // searching.
    int back = weekId.isEmpty() ? 0 : -1;
    for (int i = 0; i < kCookbookWeekCount && back < 0; ++i) {
        if (cookbookWeekId(cookbookMonday(i)) == weekId)
            back = i;
    }
    if (back < 0)
        return cookbookFail(QStringLiteral("没有这一周的食谱"));
    QJsonArray days;
    // Always seven entries, with an empty "food" on the weekend, so the position tells the
    // weekday.
    for (int day = 0; day < 7; ++day)
        days.append(QJsonObject{{QStringLiteral("food"), cookbookFood(server, back, day)}});
    return cookbookSuccess(days);
}

} // namespace

void CookbookRoutes::install(DevServer &server)
{
    const QString service = QStringLiteral("WeekRecipeInterface.asmx");
    server.soap().add(service, QStringLiteral("theweeks"), server.bound(cookbookWeeks));
    server.soap().add(service, QStringLiteral("weekRecipe"), server.bound(cookbookWeekRecipe));
}

// Nothing means there is no menu for this id; an empty array means a weekend or a day outside the
// weeks offered.
std::optional<QJsonArray> CookbookRoutes::dishes(const DevServer &server, const QString &classOrChild, const QDate &day)
{
    if (classOrChild == kCookbookNoMenuChild)
        return std::nullopt;
    // Both dates are Mondays, so the division is exact: a day of last week gives 7 / 7 = 1, and a
    // day of next week gives -1 and is turned away below.
    const qint64 back = day.addDays(1 - day.dayOfWeek()).daysTo(cookbookMonday(0)) / 7;
    if (back < 0 || back >= kCookbookWeekCount)
        return QJsonArray();
    return cookbookFood(server, int(back), day.dayOfWeek() - 1);
}

QList<QPair<QString, QByteArray>> CookbookRoutes::pictures()
{
    QList<QPair<QString, QByteArray>> out;
    // Counts on across the pools, so each dish gets its own number; a dish added to an early pool
    // shifts the numbers of those after it.
    int variant = 0;
    for (const CookbookPool &pool : kCookbookPools) {
        for (int i = 0; i < pool.count; ++i)
            out.append({QString::fromLatin1(pool.dishes[i].picture),
                        SamplePictures::dish(QString::fromUtf8(pool.dishes[i].word), variant++)});
    }
    return out;
}

} // namespace devserver
