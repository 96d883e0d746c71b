// The cookbook against the devserver: a parent logs in, opens the weekly cookbook from the
// class hub, looks at a dish, picks another week from the list, and switches to the child
// whose class has no menu.
#include "support/HudShown.h"
#include "support/DevServerWindowTest.h"
#include "support/StillTap.h"

#include "CookbookFixture.h"

#include "app/BrightwickClassRoomViewController.h"
#include "app/MainNavigationController.h"
#include "app/QMVLoginRequest.h"
#include "core/AppNotifications.h"
#include "info/CookBookSearchCell.h"
#include "info/CookBookSearchViewController.h"
#include "info/CookbookWeekRecord.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/Window.h"

#include <memory>

using namespace std::chrono_literals;
using platform::TouchSimulator;

// Runs the real screens against the devserver, so the menus and texts come from its data and not
// from canned replies.
class CookbookRoadTest : public testsupport::DevServerWindowTest {
protected:
    void TearDown() override
    {
        // The modal panel and the application clock are shared by the whole process. Both are put
        // back here, before the base class tears down, so that a test that stopped half way leaves
        // neither an open pop-up nor a pinned day to the next one.
        platform::ModalPanel::shared().hide(false);
        platform::Application::shared().setClock(platform::Application::Clock::system());
        DevServerWindowTest::TearDown();
    }

    // Sends a login and blocks until one of the two callbacks has run. Both set done, but only the
    // finish callback sets ok, so a refused login ends the wait at once and returns false; a wait
    // that runs out returns false as well.
    static bool logIn(const QString &name, const QString &password)
    {
        auto request = QMVLoginRequest::initRequest();
        request->setQxLoginName(name);
        request->setQxPassword(password);
        request->setProvinceCode(QStringLiteral("11000000"));
        bool done = false;
        bool ok = false;
        request->setFinishBlock([&](TolvaneRequest &) { done = ok = true; });
        request->setFailedBlock([&](TolvaneRequest &) { done = true; });
        request->startRun();
        testsupport::waitFor([&] { return done; });
        return ok;
    }

    // Cards on show on one day's page, with 0 for Monday and 6 for Sunday. The list is built anew
    // at each call, which is why the waits below call it inside their conditions: cells may appear
    // or change while a reply is handled.
    static QList<CookbookCell *> cardsOf(CooKBookViewController *screen, int day)
    {
        QList<CookbookCell *> out;
        for (auto *cell : screen->rootScrollView()->collectionViewArray().at(day)->visibleCells())
            out.append(qobject_cast<CookbookCell *>(cell));
        return out;
    }
};

TEST_F(CookbookRoadTest, FromTheClassHubThroughAWeekPickToAChildWithoutMenu)
{
    // Wednesday of the devserver's current week: a weekday with dishes.
    const QDate today = QDate::currentDate();
    // Qt numbers the days 1 for Monday to 7 for Sunday, so adding 3 minus that number lands on the
    // Wednesday of the same week: a Friday moves by 3 - 5 = -2 days, a Sunday by 3 - 7 = -4.
    pinCookbookClock(today.addDays(3 - today.dayOfWeek()));
    ASSERT_TRUE(logIn(QStringLiteral("13800000002"), QStringLiteral("Moon2024go")));
    ASSERT_EQ(SettingData::sharedSettingData().currentClassDict.value(QStringLiteral("classRoleId")).toString(),
              QStringLiteral("71001"));

    auto *hub = new BrightwickClassRoomViewController;
    auto *nav = new MainNavigationController(hub);
    window->setRootViewController(nav);
    testsupport::spin();
    auto *entry = hub->view()->viewWithTag(BrightwickClassRoomViewController::CookbookTag);
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return entry; }));
    ASSERT_TRUE(testsupport::waitFor([&] { return qobject_cast<CooKBookViewController *>(nav->topViewController()); }));
    // The QPointer turns null if the screen is destroyed, and it is compared with the top
    // controller after the week list has closed.
    QPointer<CooKBookViewController> cookbook = qobject_cast<CooKBookViewController *>(nav->topViewController());

    // The current week's Wednesday with its pictures loaded.
    ASSERT_TRUE(testsupport::waitFor([&] { return !cardsOf(cookbook, 2).isEmpty(); }, 8000ms));
    // Cards exist before their pictures have arrived. One card without an image keeps the wait
    // going, so the screenshot shows the finished page.
    ASSERT_TRUE(testsupport::waitFor([&] {
        for (CookbookCell *card : cardsOf(cookbook, 2))
            if (card->dishImageView()->image().isNull())
                return false;
        return true;
    }, 8000ms));
    // Kept to tell this week's Wednesday from that of the picked week, further down.
    const int wednesdayDishes = int(cardsOf(cookbook, 2).size());
    EXPECT_GE(wednesdayDishes, 2);
    EXPECT_LE(wednesdayDishes, 4);
    testsupport::screenshot(window.get(), QStringLiteral("road-cookbook"));

    ASSERT_TRUE(testsupport::tapWhenStill([&] { return cardsOf(cookbook, 2).first()->dishImageView(); }));
    ASSERT_TRUE(testsupport::waitFor([] { return platform::ModalPanel::shared().isShowing(); }));
    testsupport::spin(50ms);
    platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("road-cookbook-popup"));
    platform::ModalPanel::shared().hide(false);
    testsupport::spin();

    // The week list: six weeks; the oldest is picked.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return cookbook->navigationItem()->rightBarButtonItem()->customView(); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return qobject_cast<CookBookSearchViewController *>(nav->topViewController()); }));
    auto *list = qobject_cast<CookBookSearchViewController *>(nav->topViewController());
    ASSERT_TRUE(testsupport::waitFor([&] { return list->tableView()->numberOfRows(0) == 6; }));
    testsupport::spin(50ms);
    testsupport::screenshot(window.get(), QStringLiteral("road-cookbook-weeks"));
    // Row 5 is the last of the six. It is scrolled into view first, because the tap needs a cell
    // that is on the screen.
    list->tableView()->scrollToRow(platform::IndexPath{0, 5}, platform::TableView::ScrollPosition::None, false);
    testsupport::spin();
    platform::TableViewCell *oldest = list->tableView()->cellForRow(platform::IndexPath{0, 5});
    ASSERT_NE(oldest, nullptr);
    // The id is taken before the tap, since the tap removes the list from the navigation stack.
    const QString oldestId = CookbookWeekRecord(list->listArray().at(5)).weeksid();
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return oldest; }));
    ASSERT_TRUE(testsupport::waitFor([&] { return nav->topViewController() == cookbook.data(); }));
    // The id alone would not show that the menu has arrived, so the wait also asks for the seven
    // day records.
    ASSERT_TRUE(testsupport::waitFor([&] { return cookbook->weekIdString() == oldestId && cookbook->listArray().size() == 7; }));
    // Five weeks back, Wednesday's menu has its own number of dishes.
    ASSERT_TRUE(testsupport::waitFor([&] { return int(cardsOf(cookbook, 2).size()) != wednesdayDishes; }));

    // The other child, whose class has no menu: the service's text, the week stays.
    SettingData &data = SettingData::sharedSettingData();
    // The new child has to be in place before the notification is posted: the refetch that it
    // starts takes its child id from currentClassDict.
    data.currentClassDict = data.classesArray.at(1).toMap();
    ASSERT_EQ(data.currentClassDict.value(QStringLiteral("classRoleId")).toString(), QStringLiteral("71002"));
    // Noted before the post, so that a message that appears at once still counts as shown after
    // the switch.
    const auto switched = std::chrono::steady_clock::now();
    platform::NotificationCenter::defaultCenter().post(AppNotifications::ParentsBabySwitched);
    testsupport::waitForHudShown(switched, [](const testsupport::HudShowing &s) { return s.text == QStringLiteral("本周无食谱"); });
    EXPECT_EQ(cookbook->listArray().size(), 7);
}
