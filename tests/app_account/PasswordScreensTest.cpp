/*
 * Checks the reset and change password screens, and the count-down on their code buttons, against
 * fake servers. A test first sets the replies it needs, then fills in the boxes, fires the button
 * and waits for the HUD text. After that it compares the recorded SOAP requests, the saved login
 * or the screen stack with what the step should leave behind. Requests go out some time after the
 * tap, so a test that counts them to show that none were added waits for the sending to end first.
 */
#include "AccountScreenFixture.h"

#include "app/FindPasswordViewController.h"
#include "app/ModifyPasswordViewController.h"
#include "app/VerificationCountDown.h"
#include "platform/foundation/KeychainItem.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpQueue.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/TextField.h"
#include "support/HudShown.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTimer>

using testsupport::FakeReply;
using testsupport::RecordedRequest;
using Items = QList<QPair<QString, QString>>;
using platform::Control;

namespace {

// Both fake hosts serve the SOAP calls on this one path, so the SOAPAction header is what tells
// one operation from another.
const QByteArray kService = "/UserInterface.asmx";
const QByteArray kProvince = "/public/userAuthByLoginName";
// Shown for a reply that gives no result to act on: JSON without the field, text that is not JSON,
// an HTTP 500 or a dropped connection.
const QString kNoUsableReply = QStringLiteral("网络请求失败，请您重试");

// Cuts the namespace off the front of the SOAPAction header, leaving a bare name such as
// getVerification. It cuts by length and does not check that the prefix is really there.
QByteArray operationOf(const RecordedRequest &r)
{
    return r.header("SOAPAction").mid(QByteArray("http://tempuri.org/").size());
}

// These screens send a step (100 ms of the app's own timer) after the tap or the reply before:
// once that has fallen due, and every request out has ended, nothing more will be sent.
void waitUntilNothingMoreIsSent()
{
    // Twice the 100 ms step, so a send still pending has gone out by now. Without this the next
    // line could find no request running and return too early.
    testsupport::spin(std::chrono::milliseconds(200));
    testsupport::waitForRequestsToEnd();
}

} // namespace

// ---------------------------------------------------------------- reset

class FindPasswordTest : public AccountScreenFixture {
protected:
    // Weak, because several tests dismiss the screen and the pointer turns null if that destroys
    // it.
    QPointer<FindPasswordViewController> screen;
    // Stays on the window throughout; whether it still presents something tells if the form is
    // open.
    platform::ViewController *root = nullptr;

    void SetUp() override
    {
        AccountScreenFixture::SetUp();
        // As the login screen does: presented in a navigation controller of its own.
        root = new platform::ViewController;
        window->setRootViewController(root);
        screen = new FindPasswordViewController;
        screen->setUserString(QStringLiteral("13812345678"));
        root->presentViewController(new platform::NavigationController(screen), false);
        testsupport::spin();
    }

    // Fires the button's actions directly, with no touch on the window and no wait, so the HUD can
    // be read right after the tap.
    void tapCode() { screen->codeButton->sendActions(Control::Event::TouchUpInside); }
    void tapSend() { screen->sendButton->sendActions(Control::Event::TouchUpInside); }
};

TEST_F(FindPasswordTest, ShowsTheHandedOverAccount)
{
    EXPECT_EQ(screen->usernameText->text(), QStringLiteral("13812345678"));
    EXPECT_EQ(screen->codeButton->title(), QStringLiteral("获取验证码"));
    testsupport::screenshot(window.get(), QStringLiteral("acct-find-password"));
}

// The refused numbers are an empty one, two with a wrong second digit (12, 16), one of 10 digits,
// one of 12, and one with a blank in front, which shows that the box's text is not trimmed. A
// refusal must not start the count, or the person would have to wait before correcting the number.
TEST_F(FindPasswordTest, OnlyMobileNumbersMayAskForACode)
{
    const struct {
        QString number;
        QString shown;
    } cases[] = {
        {"", "请输入您的手机号码"},
        {"12812345678", "目前仅支持Norvanet用户，请输入正确的电话号码，感谢您的使用！"},
        {"16812345678", "目前仅支持Norvanet用户，请输入正确的电话号码，感谢您的使用！"},
        {"1381234567", "目前仅支持Norvanet用户，请输入正确的电话号码，感谢您的使用！"},
        {"138123456789", "目前仅支持Norvanet用户，请输入正确的电话号码，感谢您的使用！"},
        {" 13812345678", "目前仅支持Norvanet用户，请输入正确的电话号码，感谢您的使用！"},
    };
    for (const auto &c : cases) {
        screen->usernameText->setText(c.number);
        tapCode();
        EXPECT_EQ(hud(), c.shown) << c.number.toStdString();
        EXPECT_FALSE(screen->countDown()->isRunning());
    }
    // Eleven digits starting with 13, 15, 17 or 18 pass. The check is called directly here, so
    // these numbers start no count and send nothing.
    for (const QString number : {"13012345678", "15912345678", "17012345678", "18999999999"})
        EXPECT_TRUE(FindPasswordViewController::isValidateMobile(number)) << number.toStdString();
    // Sending lags behind the tap, so a count of zero means something only after this wait. Both
    // hosts are added up because a code request can go to either.
    waitUntilNothingMoreIsSent();
    EXPECT_EQ(first.requestCount() + second.requestCount(), 0);
}

TEST_F(FindPasswordTest, CodeIsAskedOnceWhileTheCountRuns)
{
    // The msg is an empty object, so the success text awaited below is the screen's own and not
    // taken from the reply.
    first.on("POST", kService, soapReply("getVerification", R"({"result":"success","msg":{}})"));
    tapCode();
    // Off at the tap, before anything was sent.
    EXPECT_FALSE(screen->codeButton->isEnabled());
    EXPECT_TRUE(screen->countDown()->isRunning());
    EXPECT_EQ(hud(), QStringLiteral("正在获取验证码..."));
    // A second tap while the count runs; the single request counted below shows that it added
    // none.
    tapCode();
    ASSERT_TRUE(waitForHud(QStringLiteral("验证码获取成功！")));
    waitUntilNothingMoreIsSent();
    ASSERT_EQ(first.requestCount(), 1);
    const RecordedRequest sent = first.lastRequest();
    EXPECT_EQ(sent.path, kService);
    EXPECT_EQ(operationOf(sent), "getVerification");
    EXPECT_EQ(soapChildren(sent.body, "getVerification"), Items({{"mobilePhone", "13812345678"}}));
}

TEST_F(FindPasswordTest, LeavingTheScreenCancelsItsCodeRequest)
{
    // Holds the reply back, so the request is certain to be still out when the screen is
    // dismissed.
    const testsupport::ReplyGate screenGone;
    first.on("POST", kService, soapReply("getVerification", R"({"result":"success","msg":{}})").heldBy(screenGone));
    // Taken before the tap, so the last check covers the whole life of the request.
    const auto hudSince = std::chrono::steady_clock::now();
    tapCode();
    ASSERT_TRUE(first.waitForRequests(1));
    // Shows that the queue really holds the request; without this, the zero after the dismissal
    // could come from a request that was never queued.
    ASSERT_EQ(platform::HttpQueue::shared().operationCount(), 1);
    // Gone at the dismissal itself, before the reply could end it.
    root->dismissViewController(false);
    EXPECT_EQ(platform::HttpQueue::shared().operationCount(), 0);
    screenGone.open();
    // A request left running would end only once its reply had been handed over.
    testsupport::waitForRequestsToEnd();
    EXPECT_FALSE(testsupport::hudShowedSince(hudSince, QStringLiteral("验证码获取成功！")));
}

TEST_F(FindPasswordTest, CodeRepliesAreToldByTheirResult)
{
    // A well-formed "fail" gets the code's own failure text, while a reply without a result falls
    // back to the general one.
    const struct {
        FakeReply reply;
        QString shown;
        platform::ProgressHUD::Kind kind;
    } cases[] = {
        {soapReply("getVerification", R"({"result":"fail","msg":{}})"), "验证码获取失败！", platform::ProgressHUD::Kind::Error},
        {soapReply("getVerification", "{}"), kNoUsableReply, platform::ProgressHUD::Kind::Error},
        {soapReply("getVerification", "not json"), kNoUsableReply, platform::ProgressHUD::Kind::Error},
        {FakeReply::html("<html>down</html>", 500), kNoUsableReply, platform::ProgressHUD::Kind::Error},
        {FakeReply::dropped(), kNoUsableReply, platform::ProgressHUD::Kind::Error},
    };
    for (const auto &c : cases) {
        // The case before left the count running and the button off; stopping it lets the next tap
        // ask again.
        screen->countDown()->stop();
        first.on("POST", kService, c.reply);
        tapCode();
        // Four cases in a row expect the same text. The wait looks only at texts shown since the
        // last one it saw, so each case has to show it anew.
        ASSERT_TRUE(waitForHud(c.shown)) << c.shown.toStdString();
        EXPECT_EQ(shownHudKind(), c.kind);
        // The count goes on whatever the reply.
        EXPECT_TRUE(screen->countDown()->isRunning());
    }
}

// A reset is two calls in a row: a GET for the account's province, then the SOAP call with number
// and code. The form closes after the second one succeeds.
TEST_F(FindPasswordTest, ResetAsksTheProvinceThenWaitsForTheServiceAndCloses)
{
    first.on("GET", kProvince, FakeReply::json(R"({"code":200,"result":{"provinceCode":"11000000"}})"));
    // The reset's answer is held until the HUD has been looked at with the call out.
    const testsupport::ReplyGate looked;
    first.on("POST", kService,
             soapReply("userSendInitPwd", R"({"result":"success","msg":"初始密码已发送"})").heldBy(looked));
    // The & and < show that the code is escaped on its way into the XML.
    screen->codeText->setText(QStringLiteral("12&<34"));
    // The reset is answered while the main thread waits; timers still run, so one looks
    // at the HUD once the call is out.
    QString shownWhileWaiting;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        // Two requests mean that the lookup is answered and the reset is out. The probe acts once,
        // because what it stores is not empty even when no HUD is up.
        if (first.requestCount() >= 2 && shownWhileWaiting.isEmpty()) {
            shownWhileWaiting = platform::ProgressHUD::isVisible() ? hud() : QStringLiteral("(none)");
            // Lets the reset's reply go. Without this the wait for the success text could not be
            // met.
            looked.open();
        }
    });
    probe.start(10);
    tapSend();
    EXPECT_EQ(hud(), QStringLiteral("正在提交..."));
    ASSERT_TRUE(waitForHud(QStringLiteral("初始密码已发送")));
    EXPECT_EQ(shownHudKind(), platform::ProgressHUD::Kind::Success);
    EXPECT_EQ(shownWhileWaiting, QStringLiteral("正在提交..."));

    // Requests are recorded in order of arrival: the lookup at 0, the reset at 1.
    const QList<RecordedRequest> sent = first.requests();
    EXPECT_EQ(sent[0].target, "/public/userAuthByLoginName?userAccount=13812345678");
    EXPECT_EQ(operationOf(sent[1]), "userSendInitPwd");
    // These screens write the type without the blank the other SOAP calls have.
    EXPECT_EQ(sent[1].header("Content-Type"), "text/xml;charset=utf-8");
    EXPECT_EQ(soapChildren(sent[1].body, "userSendInitPwd"),
              Items({{"mobilePhoneNumber", "13812345678"}, {"verification", "12&amp;&lt;34"}}));
    // Closing may come some time after the HUD text, so it is waited for and not checked at once.
    EXPECT_TRUE(testsupport::waitFor([&] { return root->presentedViewController() == nullptr; }));
}

// Until a province is known, codes are asked of `first`. Here the lookup returns 62000000, and the
// code asked for afterwards goes to `second`, although the reset itself was still answered by
// `first`.
TEST_F(FindPasswordTest, RefusedResetKeepsTheFormAndLaterCodesFollowTheAccountsHost)
{
    first.on("GET", kProvince, FakeReply::json(R"({"code":200,"result":{"provinceCode":"62000000"}})"));
    first.on("POST", kService, soapReply("userSendInitPwd", R"({"result":"fail","msg":"验证码错误"})"));
    second.on("POST", kService, soapReply("getVerification", R"({"result":"success"})"));
    screen->codeText->setText(QStringLiteral("1234"));
    tapSend();
    ASSERT_TRUE(waitForHud(QStringLiteral("验证码错误")));
    EXPECT_EQ(shownHudKind(), platform::ProgressHUD::Kind::Error);
    // The province found by the lookup stays on the screen after the refusal, and the later code
    // request depends on it.
    EXPECT_EQ(screen->proCodeStr, QStringLiteral("62000000"));
    EXPECT_NE(root->presentedViewController(), nullptr);

    tapCode();
    ASSERT_TRUE(second.waitForRequests(1));
    EXPECT_EQ(operationOf(second.lastRequest()), "getVerification");
    EXPECT_EQ(second.lastRequest().header("Content-Type"), "text/xml;charset=utf-8");
}

// With both boxes empty the number is complained about, so it is checked before the code. The last
// part submits the number "1" and still reaches the lookup: submitting does not apply the mobile
// number rule that asking for a code does.
TEST_F(FindPasswordTest, SubmitNeedsNumberAndCodeAndTellsAFailedProvinceLookup)
{
    screen->codeText->setText(QString());
    tapSend();
    EXPECT_EQ(hud(), QStringLiteral("请输入您的验证码"));
    screen->usernameText->setText(QString());
    tapSend();
    EXPECT_EQ(hud(), QStringLiteral("请输入您的手机号码"));

    first.on("GET", kProvince, FakeReply::json(R"({"code":404})"));
    screen->usernameText->setText(QStringLiteral("1"));
    screen->codeText->setText(QStringLiteral("1"));
    tapSend();
    ASSERT_TRUE(waitForHud(QStringLiteral("获取省份失败...")));
    waitUntilNothingMoreIsSent();
    // The one request is the lookup; a failed lookup must stop the reset from being sent.
    EXPECT_EQ(first.requestCount(), 1);
}

// ---------------------------------------------------------------- count-down

TEST(VerificationCountDownTest, CountsFrom59To1ThenRestsAgain)
{
    // The timer is fired by hand throughout, so a whole minute's count runs without waiting.
    platform::Button button;
    button.setTitle(VerificationCountDown::restingTitle());
    // Declared outside the block so that it can be looked at after the count-down is destroyed.
    QPointer<platform::Timer> timer;
    {
        VerificationCountDown countDown(&button, nullptr);
        ASSERT_TRUE(countDown.start());
        EXPECT_FALSE(button.isEnabled());
        // Starting a running count is refused and leaves it as it was: the next title is still 59.
        EXPECT_FALSE(countDown.start());
        // The first fire shows 59 and the 59th shows 1, with the button off all the way.
        for (int left = 59; left >= 1; --left) {
            countDown.timer()->fire();
            EXPECT_EQ(button.title(), QStringLiteral("%1秒").arg(left));
        }
        EXPECT_FALSE(button.isEnabled());
        EXPECT_EQ(button.titleFont().pixelSize(), 24);
        // The 60th fire ends the count. The button goes straight back to its resting title, while
        // lastTitle keeps the 0 that the button does not show.
        countDown.timer()->fire();
        EXPECT_EQ(button.title(), QStringLiteral("获取验证码"));
        EXPECT_TRUE(button.isEnabled());
        EXPECT_FALSE(countDown.isRunning());
        EXPECT_EQ(countDown.lastTitle(), QStringLiteral("0秒"));

        // A new count after the end; its timer goes with the count-down.
        ASSERT_TRUE(countDown.start());
        timer = countDown.timer();
        ASSERT_FALSE(timer.isNull());
    }
    // The timer must not outlive the count-down, or it would go on firing for an object that is
    // gone.
    EXPECT_TRUE(timer.isNull());
}

// ---------------------------------------------------------------- change

class ModifyPasswordTest : public AccountScreenFixture {
protected:
    // A plain pointer that is not cleared if leaving the screen destroys it, so do not use it
    // through the navigation controller's return to the root.
    ModifyPasswordViewController *screen = nullptr;

    void SetUp() override
    {
        AccountScreenFixture::SetUp();
        // The screen takes the account in its locked box from this saved name.
        platform::UserDefaults::standard().setValue(QStringLiteral("kUsernameDefaultsKey"), QStringLiteral("13800000000"));
        // The user id and the province are sent joined by a dollar sign, as 42$11000000.
        logIn(QStringLiteral("42"), QStringLiteral("11000000"));
        // Must follow the base SetUp, which puts the in-memory keychain in place; the saved login
        // then goes there.
        platform::KeychainItem login(QStringLiteral("loginInfomation"));
        login.setAccount(QStringLiteral("13800000000"));
        login.setValueData("old pw");
        auto *me = new platform::ViewController;
        // A plain screen at the root gives the form something to return to, so one controller left
        // on the stack means that it has closed.
        show(me);
        screen = new ModifyPasswordViewController(platform::LayoutRegistry::nameForScreen(ModifyPasswordViewController::kLayoutName));
        nav->pushViewController(screen, false);
        testsupport::spin();
    }

    void TearDown() override
    {
        // The override is global state. Clearing it here also covers a test that stopped halfway
        // while offline.
        platform::Reachability::setOverride(std::nullopt);
        AccountScreenFixture::TearDown();
    }

    // Mind the names: the old password goes into confirmText, and the repeated new one into
    // secondPasswordText.
    void fill(const QString &old, const QString &pw, const QString &again, const QString &code)
    {
        screen->confirmText->setText(old);
        screen->passwordText->setText(pw);
        screen->secondPasswordText->setText(again);
        screen->codeText->setText(code);
    }
    void tap(platform::Button *button) { button->sendActions(Control::Event::TouchUpInside); }
};

TEST_F(ModifyPasswordTest, ShowsTheLastAccountLockedAndEmptyPasswords)
{
    EXPECT_EQ(screen->userNameText->text(), QStringLiteral("13800000000"));
    EXPECT_FALSE(screen->userNameText->isEnabled());
    EXPECT_EQ(screen->registerButton->tag(), 101);
    EXPECT_EQ(screen->takeCodeButton->tag(), 102);
    fill(QStringLiteral("old pw"), QStringLiteral("new pw"), QStringLiteral("new pw"), QStringLiteral("5678"));
    testsupport::spin(std::chrono::milliseconds(50));
    testsupport::screenshot(window.get(), QStringLiteral("acct-modify-password"));
}

TEST_F(ModifyPasswordTest, FormChecksComeInOrder)
{
    // Each row has one thing wrong. The fourth differs by a trailing blank alone, so the two
    // passwords are compared untrimmed; the last is a complete form without a network.
    const struct {
        QString old, pw, again, code, shown;
        bool offline;
    } cases[] = {
        {"", "n", "n", "1", "旧密码不能为空", false},
        {"o", "", "n", "1", "新密码不能为空", false},
        {"o", "n", "", "1", "请再次输入新密码", false},
        {"o", "n", "n ", "1", "两次输入密码不一致", false},
        {"o", "n", "n", "", "验证码不能为空", false},
        {"o", "n", "n", "1", "网络错误", true},
    };
    for (const auto &c : cases) {
        platform::Reachability::setOverride(c.offline ? std::optional(platform::Reachability::Status::NotReachable)
                                                      : std::nullopt);
        fill(c.old, c.pw, c.again, c.code);
        tap(screen->registerButton);
        EXPECT_EQ(hud(), c.shown);
    }
    // The last row leaves the form filled in and the network off, yet the account text appears, so
    // the account is checked before the connection.
    screen->userNameText->setText(QString());
    tap(screen->registerButton);
    EXPECT_EQ(hud(), QStringLiteral("账号不能为空"));
    tap(screen->takeCodeButton);
    EXPECT_EQ(hud(), QStringLiteral("账号不能为空"));
    waitUntilNothingMoreIsSent();
    EXPECT_EQ(first.requestCount(), 0);
}

TEST_F(ModifyPasswordTest, CodeIsAskedForTheAccount)
{
    first.on("POST", kService, soapReply("getVerification", R"({"result":"success"})"));
    // Started before the tap, so the time measured is at least as long as the count has run.
    QElapsedTimer asked;
    asked.start();
    tap(screen->takeCodeButton);
    EXPECT_FALSE(screen->takeCodeButton->isEnabled());
    EXPECT_EQ(hud(), QStringLiteral("正在获取..."));
    ASSERT_TRUE(waitForHud(QStringLiteral("验证码获取成功！")));
    EXPECT_EQ(soapChildren(first.lastRequest().body, "getVerification"), Items({{"mobilePhone", "13800000000"}}));
    EXPECT_EQ(first.lastRequest().header("Content-Type"), "text/xml;charset=utf-8");
    // One second more: the count shows 59 less the whole seconds gone since the tap (its own
    // one-second timer never fires early, and a loaded machine may have let it fire already).
    screen->countDown()->timer()->fire();
    // Whole seconds, rounded down. With 2.4 s gone this is 2, and 57, 58 or 59 may be shown; with
    // less than a second gone it must be 59.
    const qint64 gone = asked.elapsed() / 1000;
    static const QRegularExpression seconds(QStringLiteral("^([0-9]+)秒$"));
    const auto shown = seconds.match(screen->timestr());
    ASSERT_TRUE(shown.hasMatch()) << screen->timestr().toStdString();
    EXPECT_LE(shown.captured(1).toInt(), 59);
    EXPECT_GE(shown.captured(1).toInt(), 59 - gone) << gone << " s since the tap";
}

TEST_F(ModifyPasswordTest, AcceptedChangeUpdatesTheSavedLoginAndReturns)
{
    first.on("POST", kService, soapReply("userEditPwd", R"({"result":"success","msg":"修改成功"})"));
    // The blanks at both ends and the & show that the password is sent and saved untrimmed,
    // escaped in the request but saved as typed.
    fill(QStringLiteral("old pw"), QStringLiteral(" new&pw "), QStringLiteral(" new&pw "), QStringLiteral("5678"));
    tap(screen->registerButton);
    EXPECT_EQ(hud(), QStringLiteral("正在提交..."));
    ASSERT_TRUE(waitForHud(QStringLiteral("修改成功")));
    EXPECT_EQ(shownHudKind(), platform::ProgressHUD::Kind::Success);
    const RecordedRequest sent = first.lastRequest();
    EXPECT_EQ(operationOf(sent), "userEditPwd");
    EXPECT_EQ(sent.header("Content-Type"), "text/xml;charset=utf-8");
    EXPECT_EQ(soapChildren(sent.body, "userEditPwd"),
              Items({{"userId", "42$11000000"}, {"userPwd", " new&amp;pw "}, {"userOldPwd", "old pw"}, {"verification", "5678"}}));

    // A fresh item reads back what the screen saved, not what SetUp's own item held.
    platform::KeychainItem login(QStringLiteral("loginInfomation"));
    EXPECT_EQ(login.account(), QStringLiteral("13800000000"));
    EXPECT_EQ(login.valueData(), QByteArray(" new&pw "));
    // Back on the me tab about a second later.
    EXPECT_EQ(nav->topViewController(), screen);
    // One controller left means that the form was popped and the root is showing again.
    EXPECT_TRUE(testsupport::waitFor([&] { return nav->viewControllers().size() == 1; }));
}

TEST_F(ModifyPasswordTest, RefusedOrUnreadableChangeKeepsTheSavedLogin)
{
    // A refusal shows the server's own msg; an empty object or a dropped connection has none, so
    // the general text is shown.
    const struct {
        FakeReply reply;
        QString shown;
    } cases[] = {
        {soapReply("userEditPwd", R"({"result":"fail","msg":"旧密码错误"})"), "旧密码错误"},
        {soapReply("userEditPwd", "{}"), kNoUsableReply},
        {FakeReply::dropped(), kNoUsableReply},
    };
    for (const auto &c : cases) {
        first.on("POST", kService, c.reply);
        fill(QStringLiteral("old pw"), QStringLiteral("n"), QStringLiteral("n"), QStringLiteral("5678"));
        tap(screen->registerButton);
        ASSERT_TRUE(waitForHud(c.shown)) << c.shown.toStdString();
        EXPECT_EQ(shownHudKind(), platform::ProgressHUD::Kind::Error);
        // Checked after each reply, since a login overwritten by a refused change would no longer
        // match the server's password.
        EXPECT_EQ(platform::KeychainItem(QStringLiteral("loginInfomation")).valueData(), QByteArray("old pw"));
    }
    // An accepted change leaves about a second after its text, so the test waits longer than that
    // before it concludes that the form stays.
    testsupport::spin(std::chrono::milliseconds(1200));
    EXPECT_EQ(nav->topViewController(), screen);
}
