// The account screens against the devserver: a new user registers with the code the
// gateway delivered, then resets the password with the code the user service sent.
#include "support/DevServerWindowTest.h"
#include "support/HudShown.h"
#include "support/StillTap.h"

#include "app/FindPasswordViewController.h"
#include "app/LoginViewController.h"
#include "app/QXRegisterViewController.h"
#include "core/SettingData.h"
#include "platform/net/HttpQueue.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tools/devserver/DataStore.h"
#include "tools/devserver/DevServer.h"
#include "widgets/UICountDownButton.h"

#include <QPointer>
#include <QScopeGuard>

#include <chrono>
#include <memory>

using platform::Control;
using platform::ProgressHUD;

// Drives real account screens against a running devserver and checks the result in the server's
// own store and request log, beside what the HUD said. The two tests use different phone numbers,
// so an account made by one cannot be why the other is refused.
class DevServerRoadTest : public testsupport::DevServerWindowTest {
protected:
    static inline testsupport::HudTexts s_hudTexts;

    void SetUp() override
    {
        // The base sets up first; the restart then drops HUD texts left from an earlier test, so
        // they cannot satisfy this test's first wait.
        DevServerWindowTest::SetUp();
        s_hudTexts.restart();
    }

    // Waits until the HUD has shown `text`, up or already gone.
    static bool waitForHud(const QString &text, std::source_location where = std::source_location::current())
    {
        return s_hudTexts.waitFor(text, where);
    }

    // Counts the logged requests whose path is exactly the registration's. The log can already
    // hold earlier registrations, so compare the result with a count taken before the tap, not
    // with a fixed number.
    static int registrationsSent()
    {
        int n = 0;
        for (const devserver::LoggedRequest &r : s_server->requestLog())
            n += r.path == QLatin1String("/public/registerV4");
        return n;
    }
};

TEST_F(DevServerRoadTest, RegisterThenResetThePassword)
{
    const QString phone = QStringLiteral("13955501234");
    auto *registration = new QXRegisterViewController;
    window->setRootViewController(new platform::NavigationController(registration));
    testsupport::spin();

    registration->tfRegisterName->setText(phone);
    registration->btnGetVerificationCode->sendActions(Control::Event::TouchUpInside);
    ASSERT_TRUE(waitForHud(QStringLiteral("亲，短信验证码已经发送了哦")));
    // The screen keeps the code it expects in validataCode. Read the server's code after the HUD
    // has told of it, since before that there may be none for this phone.
    ASSERT_EQ(s_server->lastSmsCode(phone), registration->validataCode);

    registration->tfRegisterPassWord->setText(QStringLiteral("Qz7#road9"));
    registration->tfRegisterSurePassWord->setText(QStringLiteral("Qz7#road9"));
    registration->tfVerificationCode->setText(s_server->lastSmsCode(phone));
    registration->registerBtn->sendActions(Control::Event::TouchUpInside);
    ASSERT_TRUE(waitForHud(QStringLiteral("注册成功")));
    EXPECT_TRUE(s_server->store().checkPassword(phone, QStringLiteral("Qz7#road9")));

    auto *reset = new FindPasswordViewController;
    // The number is handed over before the screen goes on the window, so the test need not type
    // it.
    reset->setUserString(phone);
    window->setRootViewController(new platform::NavigationController(reset));
    testsupport::spin();
    reset->codeButton->sendActions(Control::Event::TouchUpInside);
    ASSERT_TRUE(waitForHud(QStringLiteral("验证码获取成功！")));
    // The code is read again here because the reset asked for a newer one. Read before the wait
    // above, it could still be the registration's code.
    reset->codeText->setText(s_server->lastSmsCode(phone));
    reset->sendButton->sendActions(Control::Event::TouchUpInside);
    ASSERT_TRUE(waitForHud(QStringLiteral("初始密码已通过短信发送到您的手机，请注意查收")));
    // The new password is told by SMS, so the test checks that the registered one has stopped
    // working.
    EXPECT_FALSE(s_server->store().checkPassword(phone, QStringLiteral("Qz7#road9")));
}

// A slow network: on the login screen the person opens 注册, taps 注册 and goes back before the
// server has answered. The account is made, or refused for its own reason, and the person is
// told over the login screen.
TEST_F(DevServerRoadTest, RegistrationLeftHalfWayStillTellsItsAnswer)
{
    using namespace std::chrono_literals;
    const QString phone = QStringLiteral("13955504321");
    // The order matters: the first case makes the account and the second is refused because it
    // exists. Their passwords differ, so the checks at the end can tell which one the store kept.
    const struct {
        const char *name;
        QString password;
        QString shown;
    } cases[] = {
        {"a new number", QStringLiteral("Qz7#left9"), QStringLiteral("注册成功")},
        {"the same number again", QStringLiteral("Other#pw8"), QStringLiteral("该用户名已被注册")},
    };
    auto *presenter = new platform::ViewController;
    window->setRootViewController(presenter);
    auto *login = new LoginViewController;
    presenter->presentViewController(login, false);
    testsupport::spin();
    // The answer must come after the form has gone: far later than the back tap's slide takes,
    // even in a slower build.
    s_server->setLatency(QStringLiteral("/public/registerV4"), testsupport::scaled(3000ms));
    // The server is shared and a failed ASSERT returns at once, so a scope guard takes the delay
    // off again on each way out.
    const auto quick = qScopeGuard([] { s_server->setLatency(QStringLiteral("/public/registerV4"), 0ms); });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testsupport::waitFor([] { return platform::Animation::runningCount() == 0; }));
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return login->registerButton; }));
        auto *nav = qobject_cast<platform::NavigationController *>(login->presentedViewController());
        ASSERT_NE(nav, nullptr);
        // The weak pointer turns null when the form is destroyed, which is how the test knows
        // below that it has gone.
        QPointer<QXRegisterViewController> leaving = qobject_cast<QXRegisterViewController *>(nav->viewControllers().value(0));
        ASSERT_FALSE(leaving.isNull());
        ASSERT_TRUE(testsupport::waitFor([] { return platform::Animation::runningCount() == 0; }));
        leaving->tfRegisterName->setText(phone);
        leaving->btnGetVerificationCode->sendActions(Control::Event::TouchUpInside);
        ASSERT_TRUE(waitForHud(QStringLiteral("亲，短信验证码已经发送了哦")));
        leaving->tfRegisterPassWord->setText(c.password);
        leaving->tfRegisterSurePassWord->setText(c.password);
        leaving->tfVerificationCode->setText(s_server->lastSmsCode(phone));
        // Taken before the tap, so that in the second case the first case's request is not
        // mistaken for the new one.
        const int sent = registrationsSent();
        const auto hudSince = std::chrono::steady_clock::now();
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return leaving->registerBtn; }));
        // The back tap has to wait until the server has logged the request; otherwise the form
        // could go before anything was sent.
        ASSERT_TRUE(testsupport::waitFor([&] { return registrationsSent() == sent + 1; }));

        ASSERT_TRUE(testsupport::tapWhenStill([&] { return leaving->navigationItem()->leftBarButtonItem()->customView(); }));
        ASSERT_TRUE(testsupport::waitFor([&] { return leaving.isNull(); }));
        // Guards the test itself: had the answer been shown while the form was still there, the
        // wait below would prove nothing about a form already left.
        EXPECT_FALSE(testsupport::hudShowedSince(hudSince, c.shown));
        ASSERT_TRUE(waitForHud(c.shown));
        EXPECT_EQ(login->presentedViewController(), nullptr);
        // The pointer difference is the case's index, giving names that end in 0 and 1.
        testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("acct-register-left-%1").arg(&c - cases));
    }
    // The refused second registration must not have replaced the first one's password.
    EXPECT_TRUE(s_server->store().checkPassword(phone, QStringLiteral("Qz7#left9")));
    EXPECT_FALSE(s_server->store().checkPassword(phone, QStringLiteral("Other#pw8")));
}
