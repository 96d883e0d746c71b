/*
 * Drives the recipe screen and the week list opened from its navigation bar against a faked
 * server. The list fetch and the recipe fetch go to one path, so the fake tells them apart by the
 * SOAPAction header and varies the dish count by week id, which lets the number of cards prove
 * which week was loaded. The fixture also counts the week-changed notifications, so a test can
 * tell a real pick from a plain return. Replies are set before the screen that asks for them is
 * opened.
 */
#include "CookbookFixture.h"

#include "core/AppNotifications.h"
#include "info/CookBookSearchCell.h"
#include "info/CookBookSearchViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TouchSimulator.h"
#include "support/RequestsOver.h"
#include "support/StillTap.h"
#include "support/HudShown.h"

using namespace std::chrono_literals;
using platform::IndexPath;
using platform::TouchSimulator;
using platform::ProgressHUD;
using testsupport::FakeReply;

namespace {

QJsonObject weekListEntry(const QString &id, const QString &name, const QString &dates)
{
    return {{QStringLiteral("weeksid"), id}, {QStringLiteral("weeksname"), name}, {QStringLiteral("weeksdata"), dates}};
}

// Long enough to take two lines in a row, while the other week's name takes one; the row height
// check below depends on that difference.
const QString kLongWeekName = QStringLiteral("第42周食谱（含元旦假期调整后的加餐安排与过敏儿童替换菜单说明）");

} // namespace

class WeekListTest : public CookbookFixture {
protected:
    // Goes to 1 after a pick and must stay 0 when the list is left without one or could not be
    // filled.
    int weekChanges = 0;
    // The registration is made under this object. It lives as long as the fixture whose counter
    // the callback writes to.
    QObject observer;

    void SetUp() override
    {
        CookbookFixture::SetUp();
        platform::NotificationCenter::defaultCenter().addObserver(
            &observer, AppNotifications::WeekChanged, [this](const platform::Notification &) { ++weekChanges; });
    }

    // The server answers both operations: the week list, and a week whose dish count on
    // Monday and Wednesday tells which week was asked for ("W42": 3, any other: 1).
    void answerBoth(const FakeReply &weeksReply)
    {
        // The reply is captured by value because the handler runs after this function has
        // returned.
        first.on("POST", kPath, [weeksReply](const testsupport::RecordedRequest &r) {
            if (r.header("SOAPAction") == "http://tempuri.org/theweeks")
                return weeksReply;
            const int n = r.body.contains("<weeksid>W42</weeksid>") ? 3 : 1;
            // The count goes to indexes 0 and 2, so W42 gives {3, 0, 3, 0, 0, 0, 0}: the picked
            // week can be recognised on Monday and on Wednesday alike.
            return recipeReply(success(week({n, 0, n, 0, 0, 0, 0})));
        });
    }

    static FakeReply weeksReply(const QByteArray &json) { return soapReply("theweeks", json); }

    // W43 with the short name becomes row 0 and W42 with the long one row 1. The pick must be W42,
    // the one id that gets three dishes.
    static QByteArray twoWeeks()
    {
        return success(QJsonArray{weekListEntry(QStringLiteral("W43"), QStringLiteral("第43周食谱"),
                                                QStringLiteral("2026.12.14-2026.12.18")),
                                  weekListEntry(QStringLiteral("W42"), kLongWeekName,
                                                QStringLiteral("2026.12.07-2026.12.11"))});
    }

    // Gives null when there is no search button, when the tap does not land or when the list does
    // not come up in time, so callers assert on the result before they use it.
    CookBookSearchViewController *openWeekList()
    {
        platform::BarButtonItem *search = cookbook->navigationItem()->rightBarButtonItem();
        if (!search || !TouchSimulator::tap(search->customView()))
            return nullptr;
        testsupport::waitFor([&] { return qobject_cast<CookBookSearchViewController *>(nav->topViewController()); });
        return qobject_cast<CookBookSearchViewController *>(nav->topViewController());
    }

    // Adds 1 for each request whose header matches and 0 for the others. The total covers
    // everything the server has recorded, so a test compares it with an earlier total or knows how
    // many came before.
    int operationRequests(const QByteArray &operation) const
    {
        int n = 0;
        for (const auto &r : first.requests())
            n += r.header("SOAPAction") == "http://tempuri.org/" + operation;
        return n;
    }
};

TEST_F(WeekListTest, RowsShowNameAndDatesAndAPickReloadsTheCookbookOnToday)
{
    answerBoth(weeksReply(twoWeeks()));
    openCookbook(recipeReply(success(week({1, 0, 1, 0, 0, 0, 0}))));
    ASSERT_TRUE(waitForCards(2, 1));
    // Set again because openCookbook was given a reply of its own for the first week; from here on
    // the answer has to depend on the operation and the week id.
    answerBoth(weeksReply(twoWeeks()));
    // Monday has dishes: the screen moves there before the pick.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return tab(0); }));
    // Weekdays count from 0 for Monday. Being on 0 now makes the later return to 2 a visible
    // change.
    ASSERT_TRUE(testsupport::waitFor([&] { return cookbook->weekday() == 0; }));

    CookBookSearchViewController *list = openWeekList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(testsupport::waitFor([&] { return list->tableView()->numberOfRows(0) == 2; }));
    const auto request = first.lastRequest();
    EXPECT_EQ(request.header("SOAPAction"), "http://tempuri.org/theweeks");
    const QList<QPair<QString, QString>> fields = {{QStringLiteral("userId"), QStringLiteral("12345$37000000")},
                                                   {QStringLiteral("type"), QStringLiteral("20")},
                                                   {QStringLiteral("childid"), QStringLiteral("S9")}};
    // The lists are compared whole, so the order of the fields and the absence of further ones
    // count as well as the values.
    EXPECT_EQ(etreeChildren(request.body, QStringLiteral("theweeks")), fields);

    auto *shortRow = qobject_cast<CookBookSearchCell *>(list->tableView()->cellForRow(IndexPath{0, 0}));
    auto *longRow = qobject_cast<CookBookSearchCell *>(list->tableView()->cellForRow(IndexPath{0, 1}));
    ASSERT_NE(shortRow, nullptr);
    ASSERT_NE(longRow, nullptr);
    EXPECT_EQ(shortRow->firstLabel()->text(), QStringLiteral("第43周食谱"));
    EXPECT_EQ(shortRow->secondLabel()->text(), QStringLiteral("(2026.12.14-2026.12.18)"));
    EXPECT_EQ(longRow->secondLabel()->text(), QStringLiteral("(2026.12.07-2026.12.11)"));
    // The dates sit right under the name, and the row is the name's height and 50.
    for (CookBookSearchCell *row : {shortRow, longRow}) {
        // With a name of height h, the name ends at 10 + h and the dates at 40 + h; a row of h +
        // 50 leaves 10 below them, the same as above the name.
        const QRectF name = row->firstLabel()->frame();
        EXPECT_EQ(name.topLeft(), QPointF(10, 10));
        EXPECT_EQ(row->secondLabel()->frame(), QRectF(10, name.bottom(), 300, 30));
        EXPECT_EQ(row->frame().height(), name.height() + 50);
    }
    const qreal oneLine = shortRow->firstLabel()->frame().height();
    EXPECT_GT(oneLine, 0);
    // Both rows add the same 50, so their difference is that of the names alone: one more line of
    // text, give or take 1 for rounding.
    EXPECT_NEAR(longRow->frame().height() - shortRow->frame().height(), oneLine, 1);
    testsupport::screenshot(window.get(), QStringLiteral("cookbook-week-list"));

    // A pick goes back first, then the cookbook asks for the picked week, on today again.
    const int recipesBefore = operationRequests("weekRecipe");
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return longRow; }));
    ASSERT_TRUE(testsupport::waitFor([&] { return nav->topViewController() == cookbook.data(); }));
    EXPECT_EQ(weekChanges, 1);
    ASSERT_TRUE(testsupport::waitFor([&] { return operationRequests("weekRecipe") == recipesBefore + 1; }));
    // The week id is the fourth field. value() gives an empty pair for a shorter list, so a
    // missing field fails the comparison instead of reading past the end.
    EXPECT_EQ(xmlChildren(first.lastRequest().body, QStringLiteral("weekRecipe")).value(3).second, QStringLiteral("W42"));
    EXPECT_EQ(cookbook->weekday(), 2);
    EXPECT_EQ(cookbook->weekIdString(), QStringLiteral("W42"));
    ASSERT_TRUE(waitForCards(2, 3));
    EXPECT_TRUE(tab(2)->isSelected());
    EXPECT_FALSE(tab(0)->isSelected());
    // Weekday 2 is the third page, and two pages of 320 lie to its left: 2 * 320 = 640.
    EXPECT_EQ(cookbook->rootScrollView()->contentOffset().x(), 640);
}

TEST_F(WeekListTest, GoingBackWithoutAPickKeepsTheWeekALateFetchIncluded)
{
    // The week list opens while the first week is still on its way.
    answerBoth(weeksReply(twoWeeks()));
    const testsupport::ReplyGate firstWeekGoes;
    // The handler holds a copy of the gate, and opening the test's own releases the reply. Only
    // the recipe reply is held, so the week list can fill meanwhile.
    first.on("POST", kPath, [firstWeekGoes](const testsupport::RecordedRequest &r) {
        if (r.header("SOAPAction") == "http://tempuri.org/theweeks")
            return weeksReply(twoWeeks());
        return recipeReply(success(week({0, 0, 2, 0, 0, 0, 0}))).heldBy(firstWeekGoes);
    });
    cookbook = show(new CooKBookViewController);
    // Waits for the request and not for cards, since none can appear while the gate is shut.
    ASSERT_TRUE(first.waitForRequests(1));
    CookBookSearchViewController *list = openWeekList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(testsupport::waitFor([&] { return list->tableView()->numberOfRows(0) == 2; }));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return list->navigationItem()->leftBarButtonItem()->customView(); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return nav->topViewController() == cookbook.data(); }));
    // Opened only once the cookbook is on top again, so the reply reaches a screen that has been
    // covered and uncovered since it asked.
    firstWeekGoes.open();
    ASSERT_TRUE(waitForCards(2, 2));
    EXPECT_EQ(weekChanges, 0);
    // One request in all: coming back did not fetch the week again, and the two cards came from
    // the held reply.
    EXPECT_EQ(operationRequests("weekRecipe"), 1);
}

TEST_F(WeekListTest, BadRepliesShowTheirTextAndLeaveTheListAlone)
{
    // A refusal shows the server's own text. The other three share the general one, including a
    // success whose msg is a single object instead of an array.
    const BadReply cases[] = {
        {"closed connection", FakeReply::dropped(), "网络连接失败"},
        {"not JSON", weeksReply("<<>>"), "网络连接失败"},
        {"a refusal", weeksReply(R"({"result":"fail","msg":"没有食谱"})"), "没有食谱"},
        {"a success without an array", weeksReply(R"({"result":"success","msg":{"weeksid":"W1"}})"), "网络连接失败"},
    };
    openCookbook(recipeReply(success(week({0, 0, 1, 0, 0, 0, 0}))));
    ASSERT_TRUE(waitForCards(2, 1));
    for (const BadReply &c : cases) {
        SCOPED_TRACE(c.name);
        // The first two cases expect the same text, so the earlier HUD is cleared before it could
        // pass for the new one.
        ProgressHUD::dismiss();
        answerBoth(c.reply);
        CookBookSearchViewController *list = openWeekList();
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(waitForHud(QString::fromUtf8(c.hud)));
        EXPECT_EQ(list->tableView()->numberOfRows(0), 0);
        // Taken off without animation, so the cookbook is on top when the next round looks for its
        // search button.
        nav->popViewController(false);
        testsupport::spin();
    }
    // An empty success: an empty list and no HUD error.
    ProgressHUD::dismiss();
    // Taken before the list is opened, so an error shown for this fetch falls inside the span and
    // those of the cases above stay outside.
    const auto hudSince = std::chrono::steady_clock::now();
    answerBoth(weeksReply(success(QJsonArray())));
    CookBookSearchViewController *list = openWeekList();
    ASSERT_NE(list, nullptr);
    // The four bad cases asked once each and this is the fifth. Without waiting for it and for its
    // end, the check for no error could pass before the reply was handled.
    ASSERT_TRUE(testsupport::waitFor([&] { return operationRequests("theweeks") == 5; }));
    testsupport::waitForRequestsToEnd();
    EXPECT_FALSE(testsupport::hudShowedErrorSince(hudSince));
    EXPECT_EQ(list->tableView()->numberOfRows(0), 0);
    EXPECT_EQ(weekChanges, 0);
}
