/*
 * Drives one login through the complete app: it launches, checks the guest state, submits the
 * login screen on top of the shell, and waits for RegisterSuccess before it looks at any result.
 * The checks after that read the shared settings, the shell's first tab and the keychain item.
 */
#include "app_road/DevServerRoadFixture.h"

#include "app/LoginViewController.h"
#include "core/AppNotifications.h"
#include "core/NoticeWindow.h"
#include "info/QMVWinterActivityPopView.h"
#include "pickup/SafePickUpViewController.h"
#include "platform/foundation/KeychainItem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextField.h"
#include "tools/devserver/DevServer.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The whole app against the devserver: a guest opens the login screen from the shell and
// logs in as a teacher.
class LoginShellTest : public DevServerRoadFixture {};

TEST_F(LoginShellTest, ATeacherLoginRebuildsTheShellForTheTeacher)
{
    launch();
    passTheLaunchPopUp();
    CustomTabBarController *shell = waitForShell(15000ms);
    ASSERT_NE(shell, nullptr);
    EXPECT_FALSE(SettingData::sharedSettingData().isLogoIn);

    int announced = 0;
    QObject observer;
    // The callback writes to a local counter. The observer is declared after that counter, so it
    // is destroyed first.
    platform::NotificationCenter::defaultCenter().addObserver(
        &observer, AppNotifications::RegisterSuccess, [&](const platform::Notification &) { ++announced; });

    QPointer<LoginViewController> login = new LoginViewController();
    shell->presentViewController(login, false);
    testsupport::spin();
    login->username->setText(QStringLiteral("13800000001"));
    login->password->setText(QStringLiteral("Sun2024go"));
    login->loginAction();

    // Asserted, not just expected: the checks below mean nothing unless the login has finished.
    ASSERT_TRUE(testsupport::waitFor([&] { return announced == 1; }, 8000ms));
    EXPECT_TRUE(testsupport::waitFor([&] { return shell->presentedViewController() == nullptr; }));
    EXPECT_TRUE(SettingData::sharedSettingData().isLogoIn);
    EXPECT_EQ(SettingData::sharedSettingData().userType, UserTypeTeacher);
    ASSERT_FALSE(shell->viewControllers().isEmpty());
    platform::ViewController *first = shell->viewControllers().first();
    // A tab may be wrapped in a navigation controller. The class check needs the screen at its
    // root, not the container.
    if (auto *nav = qobject_cast<platform::NavigationController *>(first); nav && !nav->viewControllers().isEmpty())
        first = nav->viewControllers().first();
    EXPECT_NE(qobject_cast<SafePickUpViewController *>(first), nullptr);
    EXPECT_EQ(shell->selectedIndex(), 0);
    EXPECT_EQ(platform::KeychainItem(LoginViewController::kLoginKeychainItem).account(), QStringLiteral("13800000001"));
}

} // namespace
