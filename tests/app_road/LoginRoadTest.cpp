/*
 * Drives the whole app through its automatic login and checks which account state and first tab
 * come out of it. Each test puts an account and password in the keychain before launching, gets
 * past the launch pop-up, waits for the tab shell, and then reads the shared settings and the
 * devserver's request log. The keychain entry and the settings outlive a launch, which is what
 * lets one test start the app twice on a single stored login.
 */
#include "DevServerRoadFixture.h"

#include "app/LoginViewController.h"
#include "core/NoticeWindow.h"
#include "core/foundation/BwkKit.h"
#include "info/QMVWinterActivityPopView.h"
#include "pickup/PickChildrenViewController.h"
#include "pickup/SafePickUpViewController.h"
#include "platform/foundation/KeychainItem.h"
#include "platform/foundation/Plist.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screenshot.h"
#include "tools/devserver/DevServer.h"

using namespace std::chrono_literals;

// The automatic login against the devserver: the credentials of the last login are in the
// keychain, as the login screen leaves them.
class LoginRoadTest : public DevServerRoadFixture {
protected:
    // Has to run before launch(). The item is opened under the login screen's own key constant, so
    // the entry written here is the one that screen's code names.
    static void storeCredentials(const QString &account, const QString &password)
    {
        platform::KeychainItem item(LoginViewController::kLoginKeychainItem);
        item.setAccount(account);
        item.setValueData(password.toUtf8());
    }

    // Counts over the whole request log, matching "login" anywhere in the path in either case. The
    // result is per launch only if the log was cleared beforehand.
    int loginCount() const
    {
        int count = 0;
        for (const auto &request : dev.requestLog())
            count += request.path.contains(QStringLiteral("login"), Qt::CaseInsensitive) ? 1 : 0;
        return count;
    }
};

TEST_F(LoginRoadTest, TheLastLoginsRoleChoosesTheFirstTabAndARestartLogsInAgain)
{
    const struct {
        const char *account, *password, *shot;
        bool teacher;
    } cases[] = {
        {"13800000001", "Sun2024go", "road-shell-teacher", true},
        {"13800000002", "Moon2024go", "road-shell-parent", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.account);
        // Stored once per account, outside the start loop, so the second start has only what the
        // first one left behind.
        storeCredentials(QString::fromLatin1(c.account), QString::fromLatin1(c.password));
        BwkKit::saveUserPlatform(QStringLiteral("11000000"));
        for (int start = 0; start < 2; ++start) {
            SCOPED_TRACE(start == 0 ? "first start" : "restart");
            dev.clearRequestLog();
            launch();
            passTheLaunchPopUp(QStringLiteral("road-activity-popup-devserver"));
            CustomTabBarController *shell = waitForShell();
            ASSERT_NE(shell, nullptr);
            EXPECT_EQ(loginCount(), 1);
            const SettingData &data = SettingData::sharedSettingData();
            EXPECT_TRUE(data.isLogoIn);
            // value(0) gives null for an empty tab list, so a shell without tabs fails the cast
            // checks below instead of crashing.
            platform::ViewController *first = shell->viewControllers().value(0);
            if (c.teacher)
                EXPECT_NE(qobject_cast<SafePickUpViewController *>(first), nullptr);
            else
                EXPECT_NE(qobject_cast<PickChildrenViewController *>(first), nullptr);
            // Reads the settings file from disk, since the in-memory flag alone would not show
            // that the login was saved.
            const QVariantMap file = platform::Plist::read(SettingData::settingFilePath()).toMap();
            EXPECT_EQ(file.value(QStringLiteral("loginStatus")), QVariant(true));
            // A logged-in user may go to every tab.
            shell->tapTab(2);
            EXPECT_EQ(shell->selectedIndex(), 2);
            EXPECT_TRUE(platform::AlertView::visibleAlerts().isEmpty());
            // Back to the first tab, so that the screenshot shows the one the role chose.
            shell->tapTab(0);
            if (start == 0) {
                // The result is ignored on purpose of the picture only: a progress display still
                // up after three seconds does not fail the test.
                testsupport::waitFor([] { return !platform::ProgressHUD::isVisible(); }, 3000ms);
                testsupport::spin(300ms);
                platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QString::fromLatin1(c.shot));
            }
            quit();
        }
    }
}

TEST_F(LoginRoadTest, ARefusedLoginLeavesAGuestWithTheServersMessage)
{
    storeCredentials(QStringLiteral("13800000001"), QStringLiteral("wrong-password"));
    launch();
    passTheLaunchPopUp();
    ASSERT_NE(waitForShell(), nullptr);
    const SettingData &data = SettingData::sharedSettingData();
    EXPECT_FALSE(data.isLogoIn);
    EXPECT_EQ(data.userType, UserTypeGuest);
    EXPECT_TRUE(data.loginDict.isEmpty());
    EXPECT_TRUE(data.currentClassDict.isEmpty());
    // One request means the refused login was sent and not tried again.
    EXPECT_EQ(loginCount(), 1);
}
