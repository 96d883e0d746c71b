/*
 * Drives one login and one role switch through the real screens, with the class of the first tab's
 * controller as the sign of which role the app is in. The order matters: the role question is
 * answered first, then the shell is fetched, and the login count is read just before the switch so
 * that the switch's own request can be told apart. The state checked afterwards comes from the
 * shared settings, the menu data and the devserver's request log.
 */
#include "app_road/DevServerRoadFixture.h"

#include "app/LoginViewController.h"
#include "app/MainBWKViewController.h"
#include "core/foundation/BwkKit.h"
#include "pickup/PickChildrenViewController.h"
#include "pickup/SafePickUpViewController.h"
#include "platform/foundation/KeychainItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PopoverList.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TouchSimulator.h"
#include "widgets/BQTableAlert.h"
#include "support/StillTap.h"


using namespace std::chrono_literals;
using platform::IndexPath;
using platform::TouchSimulator;

// The account with both roles logs in as a teacher, then switches to its parent role from
// the me tab: the whole app against the devserver.
class RoleSwitchRoadTest : public DevServerRoadFixture {
protected:
    // Goes through the whole request log, so the automatic login counts too. One reading means
    // little alone; the test compares two.
    int loginCount() const
    {
        int count = 0;
        for (const auto &request : dev.requestLog())
            count += request.path.endsWith(QStringLiteral("/loginV4")) ? 1 : 0;
        return count;
    }
};

TEST_F(RoleSwitchRoadTest, TheOtherRoleRebuildsTheTabsAndTheMenu)
{
    launchLoggedIn(QStringLiteral("13800000003"), "Star2024go");

    // The automatic login asks which role to use.
    BQTableAlert *choice = nullptr;
    // The alert can be found before it takes touches, so the wait also asks for its background to
    // be enabled; a tap before that could be lost.
    ASSERT_TRUE(testsupport::waitFor([&] {
        choice = shown<BQTableAlert>();
        return choice && choice->alertBg() && choice->alertBg()->userInteractionEnabled();
    }, 8000ms));
    ASSERT_TRUE(tapRow(choice->table(), 0, 0));
    ASSERT_TRUE(testsupport::waitFor([] { return shown<BQTableAlert>() == nullptr; }, 3000ms));
    CustomTabBarController *shell = waitForShell();
    ASSERT_NE(shell, nullptr);
    // The shell may be there before its teacher tabs are. An empty controller list gives a null
    // here and simply keeps the wait going.
    ASSERT_TRUE(testsupport::waitFor([&] {
        return qobject_cast<SafePickUpViewController *>(shell->viewControllers().value(0)) != nullptr;
    }));
    EXPECT_EQ(SettingData::sharedSettingData().userType, UserTypeTeacher);
    EXPECT_TRUE(SettingData::sharedSettingData().isDoubleType);

    shell->tapTab(3);
    auto *me = qobject_cast<MainBWKViewController *>(shell->selectedViewController());
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(shell->navigationItem()->title(), QStringLiteral("我的"));
    // The result is not asserted: a progress display that outlasts the 3 seconds affects the
    // picture, not the outcome of the test.
    testsupport::waitFor([] { return !platform::ProgressHUD::isVisible(); }, 3000ms);
    testsupport::spin(300ms);
    platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("me-tab-road-teacher"));
    const int logins = loginCount();

    // "切换角色" is the fourth row of a teacher with both roles.
    ASSERT_EQ(me->listArray().value(1).toList().value(3).toMap().value("text"), QStringLiteral("切换角色"));
    ASSERT_TRUE(tapRow(me->tableView(), 1, 3));
    platform::PopoverList *list = me->roleChangePopoverView();
    ASSERT_NE(list, nullptr);
    // Touchable once it has come in.
    ASSERT_TRUE(testsupport::waitFor([&] { return tapRow(list->listView(), 0, 1); }));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return list->doneButton(); }));

    // The same shell pointer is read before and after the switch, and so is the me controller
    // below, so this relies on both outliving the rebuilding of the tabs.
    ASSERT_TRUE(testsupport::waitFor([&] {
        return qobject_cast<PickChildrenViewController *>(shell->viewControllers().value(0)) != nullptr;
    }, 8000ms));
    // Exactly one more login: with 1 before the switch, 2 passes, while 1 (no new login) or 3 (a
    // repeated one) fails.
    EXPECT_EQ(loginCount(), logins + 1);
    const SettingData &data = SettingData::sharedSettingData();
    EXPECT_EQ(data.userType, UserTypeParent);
    EXPECT_TRUE(data.isLogoIn);
    EXPECT_EQ(me->listArray().value(1).toList().value(0).toMap().value("text"), QStringLiteral("我的孩子"));
    EXPECT_EQ(me->childArray().size(), data.classesArray.size());
    EXPECT_TRUE(platform::AlertView::visibleAlerts().isEmpty());
    // No role question this time: the switch named the role.
    EXPECT_EQ(shown<BQTableAlert>(), nullptr);

    shell->tapTab(3);
    testsupport::waitFor([] { return !platform::ProgressHUD::isVisible(); }, 3000ms);
    testsupport::spin(300ms);
    platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("me-tab-road-parent"));
}
