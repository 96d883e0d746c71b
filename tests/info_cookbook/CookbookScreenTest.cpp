/*
 * Drives the cookbook screen against fake servers and checks what it asks for, what it shows and
 * what it keeps. The fixture's openCookbook sets the reply and puts the screen up; tests then tap
 * tabs, post app notifications or hold replies back, and wait for pages to change. A list such as
 * week({1, 0, 2}) gives the number of dishes per day from Monday on. Two day positions matter
 * throughout: the page the pager shows and the screen's weekday, which follows only to a day with
 * dishes. The user's settings are shared state, and tests change them before the fetch that should
 * pick them up.
 */
#include "CookbookFixture.h"

#include "core/AppNotifications.h"
#include "info/CookbookWeekday.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/HttpError.h"
#include "platform/net/HttpQueue.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TouchSimulator.h"
#include "support/RequestsOver.h"
#include "support/StillTap.h"

using namespace std::chrono_literals;
using platform::TouchSimulator;
using platform::ProgressHUD;
using testsupport::FakeReply;

class CookbookScreenTest : public CookbookFixture {};

// Follows one fetch from the request on the wire to the cards, then changes days by tapping tabs.
// The week has dishes on Wednesday and Thursday but none on Tuesday, so both outcomes of a day
// change are met.
TEST_F(CookbookScreenTest, AParentsFirstFetchAsksForTheCurrentWeekOfTheChild)
{
    openCookbook(recipeReply(success(week({1, 0, 2, 1, 1, 0, 0}))));
    ASSERT_TRUE(first.waitForRequests(1));
    const auto request = first.lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, kPath);
    EXPECT_EQ(request.header("SOAPAction"), "http://tempuri.org/weekRecipe");
    EXPECT_EQ(request.header("Content-Type"), "text/xml; charset=utf-8");
    EXPECT_EQ(request.header("Content-Length").toInt(), request.body.size());
    // The lists are compared in order, so the sequence of the elements is part of the check. The
    // empty weeksid still has to be sent as an element: a first fetch names no week, and the
    // service answers with the current one.
    const QList<QPair<QString, QString>> expected = {{QStringLiteral("userId"), QStringLiteral("12345$37000000")},
                                                     {QStringLiteral("type"), QStringLiteral("20")},
                                                     {QStringLiteral("childid"), QStringLiteral("S9")},
                                                     {QStringLiteral("weeksid"), QString()}};
    // The same body is read by two separate helpers, which must agree on its names, values and
    // order.
    EXPECT_EQ(xmlChildren(request.body, QStringLiteral("weekRecipe")), expected);
    EXPECT_EQ(etreeChildren(request.body, QStringLiteral("weekRecipe")), expected);

    // Wednesday: its tab chosen, two cards with their ingredients.
    ASSERT_TRUE(waitForCards(2, 2));
    EXPECT_TRUE(tab(2)->isSelected());
    EXPECT_EQ(cookbook->weekday(), 2);
    const QList<CookbookCell *> shown = cards(2);
    EXPECT_EQ(shown.at(0)->dishNameLabel()->text(), QStringLiteral("菜2-0"));
    EXPECT_EQ(shown.at(0)->burdeningLabel()->text(), QStringLiteral("配料：配料0"));
    EXPECT_EQ(shown.at(1)->burdeningLabel()->text(), QStringLiteral("配料：配料1"));
    // Two cards fill a row of the 320 point page: 10 + 145 + 10 puts the second at 165, and 165 +
    // 145 leaves 10 at the right edge.
    EXPECT_EQ(shown.at(0)->frame(), QRectF(10, 10, 145, 110));
    EXPECT_EQ(shown.at(1)->frame(), QRectF(165, 10, 145, 110));
    testsupport::screenshot(window.get(), QStringLiteral("cookbook-wednesday"));

    // Tuesday has no dishes: its placeholder, and the screen stays on Wednesday.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return tab(1); }));
    // A page is 320 points wide, so Tuesday, day 1, sits at offset 320.
    ASSERT_TRUE(testsupport::waitFor([&] { return cookbook->rootScrollView()->contentOffset().x() == 320; }));
    EXPECT_TRUE(showsPlaceholder(1));
    EXPECT_EQ(cookbook->weekday(), 2);
    EXPECT_TRUE(tab(1)->isSelected());
    EXPECT_FALSE(tab(2)->isSelected());

    // Thursday has a dish: the screen moves on to it.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return tab(3); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return cookbook->weekday() == 3; }));
    EXPECT_TRUE(showsDishes(3));
    // All seven days came with the first reply, so going from tab to tab sends nothing more.
    EXPECT_EQ(first.requestCount(), 1);
}

// A parent's request carries the child's id and a teacher's the class id, and the province decides
// which of the two servers is asked.
TEST_F(CookbookScreenTest, TheChildOrClassAndTheHostFollowTheRoleAndProvince)
{
    struct Case {
        const char *name;
        UserType userType;
        const char *oldType;
        const char *province;
        const char *childid;
        bool secondHost;
    };
    const Case cases[] = {
        {"parent", UserTypeParent, "20", "37000000", "S9", false},
        {"teacher", UserTypeTeacher, "10", "37000000", "C7", false},
        {"teacher of the second pair", UserTypeTeacher, "10", "62000000", "C7", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both servers are emptied for each case, so that the counts below belong to this case
        // alone.
        first.clearRequests();
        second.clearRequests();
        SettingData &data = SettingData::sharedSettingData();
        data.userType = c.userType;
        data.oldType = QString::fromLatin1(c.oldType);
        data.provinceCode = QString::fromLatin1(c.province);
        // The user id ends in the province code, so it has to be rebuilt whenever the province
        // changes.
        data.userId = QStringLiteral("12345$") + data.provinceCode;
        testsupport::FakeServer &answering = c.secondHost ? second : first;
        openCookbook(recipeReply(success(week({1, 1, 1, 1, 1, 0, 0}))), &answering);
        ASSERT_TRUE(waitForCards(2, 1));
        EXPECT_EQ(requestsTo(answering), 1);
        // The other server must stay untouched; a right answer from one host would not show that
        // the second was left alone.
        EXPECT_EQ(requestsTo(c.secondHost ? first : second), 0);
        const auto children = xmlChildren(answering.lastRequest().body, QStringLiteral("weekRecipe"));
        ASSERT_EQ(children.size(), 4);
        EXPECT_EQ(children.at(0).second, data.userId);
        EXPECT_EQ(children.at(1).second, QString::fromLatin1(c.oldType));
        EXPECT_EQ(children.at(2).second, QString::fromLatin1(c.childid));
    }
}

// Opens the screen on different days and checks that strip and pager both start on the pinned day.
// The pager's offset is the day times 320, so Friday gives 4 * 320 = 1280. The strip is 448 points
// wide in a 320 point view, so 448 - 320 = 128 is as far as it scrolls without running past its
// end.
TEST_F(CookbookScreenTest, TheStripAndPagerStartOnToday)
{
    struct Case {
        QDate day;
        int tag;
        qreal stripX;
        qreal pagerX;
    };
    const Case cases[] = {
        {cookbookdays::kMonday, 100, 0, 0},
        {cookbookdays::kThursday, 103, 0, 960},
        {cookbookdays::kFriday, 104, 128, 1280},
        {cookbookdays::kSaturday, 105, 128, 1600},
        {cookbookdays::kSunday, 106, 128, 1920},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.day.toString().toStdString());
        // The clock is pinned before the screen is made, because the starting day is taken from
        // it.
        pinCookbookClock(c.day);
        openCookbook(recipeReply(success(QJsonArray())));
        EXPECT_EQ(cookbook->weekday(), c.tag - 100);
        EXPECT_TRUE(cookbook->topScrollView()->buttonWithTag(c.tag)->isSelected());
        EXPECT_TRUE(testsupport::waitFor([&] {
            return cookbook->topScrollView()->contentOffset().x() == c.stripX
                   && cookbook->rootScrollView()->contentOffset().x() == c.pagerX;
        }));
        // An empty week: every day shows its placeholder.
        ASSERT_TRUE(testsupport::waitFor([&] { return showsPlaceholder(c.tag - 100); }));
        // An empty week is still a successful reply, so the pages that are not on show get their
        // placeholder too.
        for (int day = 0; day < 7; ++day)
            EXPECT_TRUE(showsPlaceholder(day)) << day;
    }
    testsupport::screenshot(window.get(), QStringLiteral("cookbook-empty-sunday"));
}

// First a short and partly misshapen week, then replies that hold no week at all. The first is
// shown as far as it goes; the others must leave the loaded pages alone and only raise a message.
TEST_F(CookbookScreenTest, OddRepliesFillWhatTheyHoldAndBadOnesKeepThePages)
{
    // A five-day reply whose Thursday record has no "food" array.
    QJsonArray days = week({1, 2, 3, 0, 2});
    days[3] = QJsonObject{{QStringLiteral("food"), QStringLiteral("none")}};
    openCookbook(recipeReply(success(days)));
    ASSERT_TRUE(waitForCards(2, 3));
    // Day 3 has a record whose food is not an array, while days 5 and 6 lie past the end of the
    // five records. Both kinds count as days without dishes.
    for (int day : {3, 5, 6}) {
        tab(day)->sendActions(platform::Control::Event::TouchUpInside);
        ASSERT_TRUE(testsupport::waitFor([&] { return cookbook->rootScrollView()->contentOffset().x() == day * 320; }));
        EXPECT_TRUE(showsPlaceholder(day)) << day;
    }
    // Three visits to empty days have moved the pager but not the weekday, which is still
    // Wednesday.
    EXPECT_EQ(cookbook->weekday(), 2);
    tab(4)->sendActions(platform::Control::Event::TouchUpInside);
    ASSERT_TRUE(testsupport::waitFor([&] { return cookbook->weekday() == 4; }));

    // Only the refusal shows the service's own words. The success whose msg is a text counts as a
    // failure, so its text is not shown.
    const BadReply cases[] = {
        {"closed connection", FakeReply::dropped(), "网络连接失败"},
        {"an HTML page", FakeReply::html("<html><body>502 Bad Gateway</body></html>", 502), "网络连接失败"},
        {"no result node", FakeReply::xml(testsupport::soapReplyBody("theweeks", "{}")), "网络连接失败"},
        {"a result that is not JSON", recipeReply("本周食谱"), "网络连接失败"},
        {"a refusal", recipeReply(R"({"result":"fail","msg":"本周无食谱"})"), "本周无食谱"},
        {"a success without an array", recipeReply(R"({"result":"success","msg":"周末"})"), "网络连接失败"},
    };
    for (const BadReply &c : cases) {
        SCOPED_TRACE(c.name);
        // Most cases expect the same message, so one left over from the case before would satisfy
        // the wait at once.
        ProgressHUD::dismiss();
        first.on("POST", kPath, c.reply);
        // A switch of the current child refetches the shown week.
        platform::NotificationCenter::defaultCenter().post(AppNotifications::ParentsBabySwitched);
        EXPECT_TRUE(waitForHud(QString::fromUtf8(c.hud)));
        EXPECT_EQ(shownHudKind(), ProgressHUD::Kind::Error);
        // The five records and Friday's two cards are those of the first reply, which shows that a
        // failed refetch clears nothing.
        EXPECT_EQ(cookbook->listArray().size(), 5);
        EXPECT_TRUE(showsDishes(4));
        EXPECT_EQ(cards(4).size(), 2);
    }
}

// The first dish holds an ampersand and angle brackets, which must survive the trip through JSON
// and XML unchanged, on the card and in the pop-up. It has no picture either, so the tap also
// shows that the pop-up opens without one.
TEST_F(CookbookScreenTest, DishTextsShowAsSentAndAPictureTapOpensThePopUp)
{
    QJsonArray days = week({0, 0, 0, 0, 0, 0, 0});
    days[2] = QJsonObject{{QStringLiteral("food"),
                           QJsonArray{dish(QStringLiteral("番茄&鸡蛋<面>"), QStringLiteral("番茄、鸡蛋、面条（<3岁减半）"),
                                           QStringLiteral("午餐"), QString()),
                                      dish(QStringLiteral("特别长的一道菜的名字做成的菜"), QStringLiteral("米、豆"),
                                           QStringLiteral("早餐"))}}};
    openCookbook(recipeReply(success(days)));
    ASSERT_TRUE(waitForCards(2, 2));
    CookbookCell *card = cards(2).at(0);
    EXPECT_EQ(card->dishNameLabel()->text(), QStringLiteral("番茄&鸡蛋<面>"));
    EXPECT_EQ(card->burdeningLabel()->text(), QStringLiteral("配料：番茄、鸡蛋、面条（<3岁减半）"));
    EXPECT_EQ(card->rightImageViewTextLabel()->text(), QStringLiteral("午餐"));
    // No picture: the grey area stays.
    EXPECT_TRUE(card->dishImageView()->image().isNull());
    EXPECT_EQ(card->dishImageView()->backgroundColor(), QColor(240, 240, 240));

    // A long name is cut to 100 points and the ingredients take the rest of the band.
    CookbookCell *longName = cards(2).at(1);
    EXPECT_EQ(longName->dishNameLabel()->frame().width(), 100);
    // The ingredients start 5 points after the 100 point name, and 145 - 105 leaves them 40 of the
    // card's width.
    EXPECT_EQ(longName->burdeningLabel()->frame(), QRectF(105, 0, 40, 22));

    ASSERT_TRUE(testsupport::tapWhenStill([&] { return card->dishImageView(); }));
    ASSERT_TRUE(testsupport::waitFor([] { return platform::ModalPanel::shared().isShowing(); }));
    platform::View *popup = platform::ModalPanel::shared().contentView();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    QStringList texts;
    // Labels are collected at any depth, so the check does not depend on how the pop-up nests its
    // views.
    for (auto *label : popup->findChildren<platform::Label *>())
        texts.append(label->text());
    EXPECT_TRUE(texts.contains(QStringLiteral("番茄&鸡蛋<面>")));
    EXPECT_TRUE(texts.contains(QStringLiteral("配料：番茄、鸡蛋、面条（<3岁减半）")));
    testsupport::spin(50ms);
    platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("cookbook-dish-popup"));
    platform::ModalPanel::shared().hide(false);
    testsupport::spin();

    // The card opens its pop-up again after the panel deleted the first one.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return card->dishImageView(); }));
    EXPECT_TRUE(testsupport::waitFor([] { return platform::ModalPanel::shared().isShowing(); }));
}

// Moves to another day while the reply is held back. The screen has to fill the page the user has
// reached, and not just the one it opened on.
TEST_F(CookbookScreenTest, AReplyFillsThePageOnShowWhateverTheUserDidMeanwhile)
{
    const testsupport::ReplyGate replyGoes;
    // Friday has two dishes and Wednesday one, so the card counts show which day's dishes landed
    // on which page.
    openCookbook(recipeReply(success(week({1, 1, 1, 1, 2, 0, 0}))).heldBy(replyGoes));
    ASSERT_TRUE(first.waitForRequests(1));
    // Friday before the reply: nothing loaded yet, so its placeholder and no move.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return tab(4); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return showsPlaceholder(4); }));
    // The pager is on Friday while the weekday is still Wednesday, so the reply meets a screen
    // whose two positions differ.
    EXPECT_EQ(cookbook->weekday(), 2);
    replyGoes.open();
    // The reply fills Friday, the page on show, with Friday's own dishes.
    ASSERT_TRUE(waitForCards(4, 2));
    EXPECT_EQ(cards(4).at(0)->dishNameLabel()->text(), QStringLiteral("菜4-0"));
    EXPECT_TRUE(showsDishes(2));
    EXPECT_EQ(cards(2).size(), 1);
}

// Posts both switch notifications in turn, each after a new entry has been made current, and reads
// the child id from the request that follows.
TEST_F(CookbookScreenTest, ASwitchOfClassOrChildRefetchesForTheNewCurrentEntry)
{
    openCookbook(recipeReply(success(week({1, 1, 1, 1, 1, 0, 0}))));
    ASSERT_TRUE(waitForCards(2, 1));
    struct Case {
        const QString &notification;
        const char *child;
    };
    const Case cases[] = {
        {AppNotifications::ParentsBabySwitched, "S10"},
        {AppNotifications::TeacherClassSwitched, "S11"},
    };
    // The first fetch is already counted, so the two switches wait for the second and the third
    // request.
    int expected = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.child);
        // The entry is copied, changed and stored back whole, and the copy is kept to show at the
        // end that the refetch left the settings as they were.
        QVariantMap entry = SettingData::sharedSettingData().currentClassDict;
        entry.insert(QStringLiteral("classRoleId"), QString::fromLatin1(c.child));
        SettingData::sharedSettingData().currentClassDict = entry;
        platform::NotificationCenter::defaultCenter().post(c.notification);
        ASSERT_TRUE(first.waitForRequests(++expected));
        // The third element is childid. Reading it with value() gives an empty pair when the body
        // is too short, so the check fails instead of stopping the run.
        EXPECT_EQ(xmlChildren(first.lastRequest().body, QStringLiteral("weekRecipe")).value(2).second,
                  QString::fromLatin1(c.child));
        EXPECT_EQ(SettingData::sharedSettingData().currentClassDict, entry);
    }
}

// Two ways for a fetch to become outdated: a newer one starts, or the screen goes away. In both a
// gate holds the old reply until the change has happened, so the order does not depend on timing.
TEST_F(CookbookScreenTest, OnlyTheLatestFetchIsShownAndLeavingCancelsIt)
{
    // The first week's reply comes late; the week picked meanwhile must stay on screen.
    const testsupport::ReplyGate firstWeekGoes;
    // The reply is chosen by the week in the request: W42 is answered at once with three dishes,
    // while the first fetch, which names no week, waits at the gate with one dish.
    first.on("POST", kPath, [firstWeekGoes](const testsupport::RecordedRequest &r) {
        if (r.body.contains("<weeksid>W42</weeksid>"))
            return recipeReply(success(week({0, 0, 3, 0, 0, 0, 0})));
        return recipeReply(success(week({0, 0, 1, 0, 0, 0, 0}))).heldBy(firstWeekGoes);
    });
    cookbook = show(new CooKBookViewController);
    ASSERT_TRUE(first.waitForRequests(1));
    platform::NotificationCenter::defaultCenter().post(AppNotifications::WeekChanged, nullptr,
                                                       {{AppNotifications::WeekChangedWeekIdKey, QStringLiteral("W42")}});
    ASSERT_TRUE(waitForCards(2, 3));
    firstWeekGoes.open();
    // The late reply needs its chance to do harm, so the card count is read again only after the
    // requests have ended.
    testsupport::waitForRequestsToEnd();
    EXPECT_EQ(cards(2).size(), 3);
    EXPECT_EQ(cookbook->weekIdString(), QStringLiteral("W42"));

    // Popped from the stack with a fetch under way: the fetch is cancelled.
    auto *below = new UniversalViewController;
    // A pop needs another controller underneath, so one is put below the cookbook first.
    nav->setViewControllers({below, cookbook.data()}, false);
    testsupport::spin();
    // Answered only once the screen has gone: a fetch left running would then finish.
    const testsupport::ReplyGate screenGone;
    first.on("POST", kPath, recipeReply(success(week({1, 1, 1, 1, 1, 1, 1}))).heldBy(screenGone));
    platform::NotificationCenter::defaultCenter().post(AppNotifications::ParentsBabySwitched);
    ASSERT_TRUE(testsupport::waitFor([] { return platform::HttpQueue::shared().operationCount() == 1; }));
    // The request is held here so that its state and error can still be read after it has left the
    // queue.
    const platform::HttpRequestPtr fetch = platform::HttpQueue::shared().operations().first();
    // The pop has to come before the gate opens. The other way round the fetch could finish
    // normally, and there would be nothing left to cancel.
    nav->popViewController(false);
    screenGone.open();
    EXPECT_TRUE(testsupport::waitFor([] { return platform::HttpQueue::shared().operationCount() == 0; }));
    EXPECT_EQ(fetch->state(), platform::HttpRequest::State::Failed);
    EXPECT_EQ(fetch->error(), platform::HttpError::Cancelled) << "the fetch ran on to the late reply";
}
