// The settings centre against the devserver: teacher 13800000001 turns off the notices
// switch, finds it off when the screen opens again, sends feedback and logs out.
#include "support/DevServerWindowTest.h"
#include "support/HudShown.h"
#include "support/StillTap.h"

#include "app/LoginViewController.h"
#include "core/Palette.h"
#include "info/FeedBackViewController.h"
#include "info/SettingCentreViewController.h"
#include "platform/ui/Animation.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverList.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/Window.h"

// Prepares a logged-in teacher and an empty root screen; the test below pushes the settings centre
// on it twice to see what the server kept.
class SettingsRoadTest : public testsupport::DevServerWindowTest {
protected:
    QPointer<platform::NavigationController> nav;

    void SetUp() override
    {
        DevServerWindowTest::SetUp();
        // The reference is to the shared settings. Type and role are filled in before a settings
        // centre is made, because its rows depend on the role.
        SettingData &data = testsupport::logIn(QStringLiteral("10001"), QStringLiteral("11000000"));
        data.userType = UserTypeTeacher;
        data.systemUserRole = 1;
        // A bare screen at the bottom gives the settings centre something to be popped back to.
        nav = new platform::NavigationController(new platform::ViewController);
        nav->navigationBar()->setBackgroundImage(platform::Image::named(Palette::navigationBarImage()));
        window->setRootViewController(nav);
    }
    void TearDown() override
    {
        // An alert still open, for example after a failed assertion, is closed without animation
        // before the base class tears down.
        for (platform::AlertView *alert : platform::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        DevServerWindowTest::TearDown();
    }

    // Makes a new screen each time, so the switches are loaded afresh. A timeout is not reported
    // here: the caller has to check settingsConfirmed() itself where that matters.
    SettingCentreViewController *openCentre()
    {
        auto *centre = new SettingCentreViewController;
        nav->pushViewController(centre, false);
        testsupport::waitFor([&] { return centre->settingsConfirmed(); });
        return centre;
    }

    // False when the row has no cell at the moment or the touch did not land.
    static bool tap(SettingCentreViewController *centre, const platform::IndexPath &path)
    {
        platform::TableViewCell *cell = centre->tableView()->cellForRow(path);
        return cell && platform::TouchSimulator::tap(cell);
    }
};

// One continuous trip: every step starts from the screen and the server state the step before it
// left, so the steps cannot be reordered.
TEST_F(SettingsRoadTest, ATeacherTurnsOffNoticesGivesFeedbackAndLogsOut)
{
    auto *centre = openCentre();
    ASSERT_TRUE(centre->settingsConfirmed());
    EXPECT_EQ(centre->setDict().value("notice").toString(), QStringLiteral("1"));
    ASSERT_TRUE(tap(centre, {0, 0}));
    ASSERT_TRUE(testsupport::waitFor([&] { return centre->popover() != nullptr; }));
    // Row 1 of the pop-up is the notice switch, and the tap flips it from "1" to "0". Nothing is
    // saved until the done button is pressed.
    centre->popover()->listView()->tapAt(centre->popover()->listView()->rectForRow({0, 1}).center());
    testsupport::spin();
    testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("settings-road-switches"));
    centre->popover()->doneButton()->sendActions(platform::Control::Event::TouchUpInside);
    // The success text shows that the server took the change; only then is the screen left and
    // opened again.
    ASSERT_TRUE(testsupport::waitFor([] { return platform::ProgressHUD::status() == QStringLiteral("短信息接收设置成功"); }));
    nav->popViewController(false);
    testsupport::spin();

    centre = openCentre();
    // This dictionary belongs to a new screen, so the "0" was read back from the server. The other
    // switch is still "1", so saving one did not disturb it.
    EXPECT_EQ(centre->setDict().value("notice").toString(), QStringLiteral("0"));
    EXPECT_EQ(centre->setDict().value("infomationPush").toString(), QStringLiteral("1"));

    ASSERT_TRUE(tap(centre, {1, 0}));
    FeedBackViewController *feedback = nullptr;
    // The pointer is assigned inside the condition, so it is set as soon as the wait succeeds and
    // stays null if the feedback screen does not come.
    ASSERT_TRUE(testsupport::waitFor([&] { return (feedback = qobject_cast<FeedBackViewController *>(nav->topViewController())); }));
    feedback->feedBackTextView()->becomeFirstResponder();
    feedback->feedBackTextView()->setText(QStringLiteral("希望增加请假提醒"));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return feedback->postButton(); }));
    ASSERT_TRUE(testsupport::waitFor([] { return platform::ProgressHUD::status() == QStringLiteral("非常感谢您的意见反馈！"); }));
    // Given four seconds of its own because the screen stays for a while after the thanks before
    // it goes back.
    ASSERT_TRUE(testsupport::waitFor([&] { return nav->topViewController() == centre; }, std::chrono::seconds(4)));
    // It leaves a second after its thanks, by when the app showed them.
    EXPECT_LE(testsupport::msSinceHudShown(QStringLiteral("非常感谢您的意见反馈！")), 1000 + testsupport::scaled(3000));
    platform::ProgressHUD::dismiss();

    // Logging out is the last row of the second section. Counting from the end keeps this right
    // when the rows before it vary with edition and role.
    const int lastRow = centre->tableView()->numberOfRows(1) - 1;
    ASSERT_TRUE(tap(centre, {1, lastRow}));
    ASSERT_TRUE(testsupport::waitFor([] { return !platform::AlertView::visibleAlerts().isEmpty(); }));
    testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("settings-road-logout"));
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("确定")));
    // The login screen is presented over the navigation controller and not pushed, so it is looked
    // for there and not at the top of the stack.
    ASSERT_TRUE(testsupport::waitFor([&] { return qobject_cast<LoginViewController *>(nav->presentedViewController()) != nullptr; }));
    EXPECT_FALSE(SettingData::sharedSettingData().isLogoIn);
    testsupport::spin(std::chrono::milliseconds(200));
    testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("settings-road-login"));
}
