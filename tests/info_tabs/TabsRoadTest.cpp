// The learning tab of a guest and the discovery tab of a teacher, in the whole app against
// the devserver.
#include "app_road/DevServerRoadFixture.h"

#include "info/ClassroomViewController.h"
#include "info/DetailInforViewController.h"
#include "info/DiscoveryCell.h"
#include "info/DiscoveryViewController.h"
#include "info/InformationCell.h"
#include "media/video/BabyOLViewController.h"
#include "moments/HappyTimeViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TouchSimulator.h"
#include "square/EnlightenmentNewClassroomViewController.h"
#include "square/SquareVedioListViewController.h"

#include <gtest/gtest.h>
#include "support/StillTap.h"

using namespace std::chrono_literals;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class TabsRoadTest : public DevServerRoadFixture {};

TEST_F(TabsRoadTest, AGuestReadsTheSafetyArticlesOfTheLearningTab)
{
    launch();
    // The pop-up comes before the shell, so it has to be dealt with before waiting for the tab
    // bar.
    passTheLaunchPopUp();
    CustomTabBarController *shell = waitForShell(15000ms);
    ASSERT_NE(shell, nullptr);
    // Both the first channel and the refused tab change further down depend on nobody being logged
    // in.
    ASSERT_FALSE(SettingData::sharedSettingData().isLogoIn);
    // value(0) yields null for an empty list, so a shell without tabs fails at the assertion below
    // rather than at the access.
    auto *tab = qobject_cast<ClassroomViewController *>(shell->viewControllers().value(0));
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(testsupport::waitFor([&] { return shell->navigationItem()->title() == QStringLiteral("首页"); }));
    SafePickViewController *safety = tab->safetyList();
    // The rows come from the devserver, hence the longer limit.
    ASSERT_TRUE(testsupport::waitFor([&] { return safety->inforTable()->numberOfRows(0) > 0; }, 8000ms));
    ASSERT_TRUE(testsupport::waitFor([&] { return tab->parentingList()->inforTable()->numberOfRows(0) > 0; }, 8000ms));
    // The second page, safety, is the one a guest starts on.
    EXPECT_EQ(tab->rootScrollView()->contentOffset().x(), 320);
    testsupport::spin(300ms);
    // The picture is stored only when the run asks for it, so neither this call nor the spin
    // before it decides whether the test passes.
    platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("road-learning-tab"));

    // The newest article sits at the bottom of the list.
    const int last = safety->inforTable()->numberOfRows(0) - 1;
    safety->scrollToBottomAnimated(false);
    testsupport::spin();
    // Fetched after the scroll and the spin, when the last row has come into view and has its
    // cell.
    auto *cell = qobject_cast<InformationCell *>(safety->inforTable()->cellForRow(platform::IndexPath{0, last}));
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return cell; }));
    platform::NavigationController *nav = shell->navigationController();
    ASSERT_NE(nav, nullptr);
    // Waits for the type of the top screen rather than for a stack size, so a different screen
    // being pushed does not end the wait.
    ASSERT_TRUE(testsupport::waitFor([&] { return qobject_cast<DetailInforViewController *>(nav->topViewController()) != nullptr; }));
    testsupport::spin(500ms);
    platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("road-learning-detail"));

    // A guest cannot change tab: the shell asks them to log in instead.
    nav->popViewController(false);
    // The shell is itself a controller on this stack, so finding it on top means the detail has
    // gone.
    ASSERT_TRUE(testsupport::waitFor([&] { return nav->topViewController() == shell; }));
    shell->tapTab(2);
    // A plain spin, because the expected outcome is an unchanged index and there is no change to
    // wait for.
    testsupport::spin();
    EXPECT_EQ(shell->selectedIndex(), 0);
    EXPECT_FALSE(platform::AlertView::visibleAlerts().isEmpty());
}

TEST_F(TabsRoadTest, ATeacherOpensTheClassMomentsAndTheCamerasFromTheDiscoveryTab)
{
    launchLoggedIn(QStringLiteral("13800000001"), "Sun2024go");
    CustomTabBarController *shell = waitForShell();
    ASSERT_NE(shell, nullptr);
    // Waited for before the tab is tapped: without a login the shell refuses the change and shows
    // an alert, as the guest test checks.
    ASSERT_TRUE(testsupport::waitFor([] { return SettingData::sharedSettingData().isLogoIn; }, 8000ms));
    shell->tapTab(2);
    ASSERT_TRUE(testsupport::waitFor([&] { return shell->selectedIndex() == 2; }));
    auto *discovery = qobject_cast<DiscoveryViewController *>(shell->selectedViewController());
    ASSERT_NE(discovery, nullptr);
    EXPECT_EQ(shell->navigationItem()->title(), QStringLiteral("发现"));
    platform::TableView *table = discovery->tableView();
    // Stops the test here if sections are missing, since the lookups below use sections 1 and 2.
    ASSERT_EQ(table->numberOfSections(), 3);
    EXPECT_EQ(table->numberOfRows(2), 3);
    testsupport::spin(200ms);
    platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("road-discovery-teacher"));

    auto *moments = qobject_cast<DiscoveryCell *>(table->cellForRow(platform::IndexPath{1, 0}));
    ASSERT_NE(moments, nullptr);
    // Checking the title before the tap makes a changed row order fail with the row's name, not
    // later with an unexpected screen.
    EXPECT_EQ(moments->label_text()->text(), QStringLiteral("家园圈"));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return moments; }));
    platform::NavigationController *nav = shell->navigationController();
    ASSERT_TRUE(testsupport::waitFor([&] { return qobject_cast<HappyTimeViewController *>(nav->topViewController()) != nullptr; }));
    // Gives the screen time to load its content for the picture; no check depends on it.
    testsupport::spin(1500ms);
    platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("road-discovery-moments"));

    nav->popViewController(false);
    ASSERT_TRUE(testsupport::waitFor([&] { return nav->topViewController() == shell; }));
    // Looked up only after the shell is back on top, because the table may have renewed its cells
    // while it was covered. The table pointer itself stays good, as the discovery tab remains in
    // the shell throughout.
    auto *cameras = qobject_cast<DiscoveryCell *>(table->cellForRow(platform::IndexPath{2, 0}));
    ASSERT_NE(cameras, nullptr);
    EXPECT_EQ(cameras->label_text()->text(), QStringLiteral("宝宝在线"));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return cameras; }));
    ASSERT_TRUE(testsupport::waitFor([&] { return qobject_cast<BabyOLViewController *>(nav->topViewController()) != nullptr; }));
    testsupport::spin(1500ms);
    platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("road-discovery-cameras"));

    // The early-education home, and one of its categories listed by the resource service.
    nav->popViewController(false);
    ASSERT_TRUE(testsupport::waitFor([&] { return nav->topViewController() == shell; }));
    // Third row of the third section, the last one a teacher sees.
    auto *enlightenment = qobject_cast<DiscoveryCell *>(table->cellForRow(platform::IndexPath{2, 2}));
    ASSERT_NE(enlightenment, nullptr);
    EXPECT_EQ(enlightenment->label_text()->text(), QStringLiteral("启蒙教育"));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return enlightenment; }));
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return qobject_cast<EnlightenmentNewClassroomViewController *>(nav->topViewController()) != nullptr; }));
    // The push slides in before the picture is taken and the category is tapped.
    ASSERT_TRUE(testsupport::waitFor([] { return platform::Animation::runningCount() == 0; }));
    platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("road-discovery-enlightenment"));
    // Found by its title, so the position of the category on the screen does not matter.
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("儿歌童谣")));
    // Declared outside the lambda so that the controller found by the wait is still at hand for
    // the check after it.
    SquareVedioListViewController *list = nullptr;
    // Two things have to happen within the limit: the list screen is pushed and the service fills
    // it. Until the push, the cast gives null and the first half of the condition keeps the array
    // from being touched.
    ASSERT_TRUE(testsupport::waitFor([&] {
        list = qobject_cast<SquareVedioListViewController *>(nav->topViewController());
        return list && !list->vedioArray().isEmpty();
    }, 20000ms));
    // Compared as a whole, so the order of the parts and the closing semicolon count as well.
    EXPECT_EQ(list->nextStringData(), QStringLiteral("T11,T028,T0113;"));
}
