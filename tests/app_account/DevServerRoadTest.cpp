// The account screens against the devserver: a new user registers with the code the
// gateway delivered, then resets the password with the code the user service sent.
#include "support/DevServerWindowTest.h"

#include "app/FindPasswordViewController.h"
#include "app/QXRegisterViewController.h"
#include "core/SettingData.h"
#include "platform/net/HttpQueue.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "tools/devserver/DataStore.h"
#include "tools/devserver/DevServer.h"
#include "widgets/UICountDownButton.h"

#include <memory>

using platform::Control;
using platform::ProgressHUD;

class DevServerRoadTest : public testsupport::DevServerWindowTest {
protected:
    static bool waitForHud(const QString &text)
    {
        return testsupport::waitFor([&] { return ProgressHUD::isVisible() && ProgressHUD::status() == text; });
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
    ASSERT_EQ(s_server->lastSmsCode(phone), registration->validataCode);

    registration->tfRegisterPassWord->setText(QStringLiteral("Qz7#road9"));
    registration->tfRegisterSurePassWord->setText(QStringLiteral("Qz7#road9"));
    registration->tfVerificationCode->setText(s_server->lastSmsCode(phone));
    registration->registerBtn->sendActions(Control::Event::TouchUpInside);
    ASSERT_TRUE(waitForHud(QStringLiteral("注册成功")));
    EXPECT_TRUE(s_server->store().checkPassword(phone, QStringLiteral("Qz7#road9")));

    auto *reset = new FindPasswordViewController;
    reset->setUserString(phone);
    window->setRootViewController(new platform::NavigationController(reset));
    testsupport::spin();
    reset->codeButton->sendActions(Control::Event::TouchUpInside);
    ASSERT_TRUE(waitForHud(QStringLiteral("验证码获取成功！")));
    reset->codeText->setText(s_server->lastSmsCode(phone));
    reset->sendButton->sendActions(Control::Event::TouchUpInside);
    ASSERT_TRUE(waitForHud(QStringLiteral("初始密码已通过短信发送到您的手机，请注意查收")));
    EXPECT_FALSE(s_server->store().checkPassword(phone, QStringLiteral("Qz7#road9")));
}
