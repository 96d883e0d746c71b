/*
 * Drives the registration form from the typed boxes to the answer shown, with `first` playing the
 * SMS gateway and the registration server and `plain` the password check. Asking for a code leaves
 * the code and its phone number on the screen object. The register button then checks the boxes
 * locally, has the password rated, and registers only if the rating allows it. Tests that skip
 * asking for a code set validataCode and validataPhone by hand, since otherwise a filled form
 * stops at the wrong-code message.
 */
#include "AccountScreenFixture.h"

#include "app/QXRegisterViewController.h"
#include "core/foundation/CommonKit.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/TextField.h"
#include "widgets/UICountDownButton.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QRegularExpression>
#include "support/StillTap.h"
#include "support/HudShown.h"

using testsupport::FakeReply;
using testsupport::RecordedRequest;
using Items = QList<QPair<QString, QString>>;

namespace {

// The code and the registration are served by `first`, the password check by `plain`, so "nothing
// was sent" often has to be checked on both servers.
const QByteArray kSms = "/rvq_cap/short_message";
const QByteArray kPasswordCheck = "/phone/ashx/public.ashx";
const QByteArray kRegister = "/public/registerV4";

} // namespace

// The form is already on show when a test body starts, so replies are registered there, before the
// first tap that needs them.
class RegisterScreenTest : public AccountScreenFixture {
protected:
    QXRegisterViewController *screen = nullptr;

    void SetUp() override
    {
        AccountScreenFixture::SetUp();
        screen = show(new QXRegisterViewController);
    }

    // Puts the texts in exactly as given. Any trimming is the screen's doing, which is what the
    // tests with spaces look at.
    void fill(const QString &name, const QString &password, const QString &confirmation, const QString &code)
    {
        screen->tfRegisterName->setText(name);
        screen->tfRegisterPassWord->setText(password);
        screen->tfRegisterSurePassWord->setText(confirmation);
        screen->tfVerificationCode->setText(code);
    }

    // The sixty seconds' wait started as the code was asked for at `asked`: the count shows sixty
    // less the whole seconds gone since (its one-second timer never fires early, and a loaded
    // machine may have let it fire before the test looks).
    void expectTheWaitStartedAtSixty(const QElapsedTimer &asked)
    {
        const int shown = int(screen->btnGetVerificationCode->progress());
        // Whole seconds, rounded down: 2300 ms after asking, gone is 2 and any count from 58 to 60
        // passes.
        const qint64 gone = asked.elapsed() / 1000;
        EXPECT_LE(shown, 60);
        EXPECT_GE(shown, 60 - gone) << gone << " s since the code was asked for";
    }

    // Asks for a code for `phone` and waits for the HUD's verdict.
    void askForCode(const QString &phone)
    {
        screen->tfRegisterName->setText(phone);
        screen->btnGetVerificationCode->sendActions(platform::Control::Event::TouchUpInside);
        // Counts all code requests of the test so far, so this really waits only for the first
        // one. A test that asks repeatedly compares counts itself.
        ASSERT_TRUE(testsupport::waitFor([&] { return callsTo(first, kSms) > 0; }));
        // Leaving the busy state means that the answer has been handled. The result is ignored;
        // the caller checks what the HUD says.
        testsupport::waitFor([] { return platform::ProgressHUD::kind() != platform::ProgressHUD::Kind::Busy; });
    }
};

TEST_F(RegisterScreenTest, CodeGoesToTheGatewayAsOneJsonInfoFieldWithAShortNumericCode)
{
    // State 0 means that the gateway took the message; other values are treated as a refusal.
    first.on("POST", kSms, FakeReply::json(R"({"State":0,"ResMsg":""})"));
    // The stamp carries whole seconds only. Sent at 10:00:05.700 it reads 10:00:05, which is
    // earlier than the real time, so the lower bound is set one second back.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    QElapsedTimer asked;
    // Started before the tap, so that the measured time can't be shorter than the countdown has
    // been running.
    asked.start();
    // The blanks and the line break around the number must be gone from PhoneNum below.
    askForCode(QStringLiteral("  13800000000 \n"));

    const RecordedRequest sent = first.lastRequest();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, kSms);
    ASSERT_EQ(sent.formFields.size(), 1);
    EXPECT_EQ(sent.formFields.first().first, QStringLiteral("JsonInfo"));
    const QVariantMap info = jsonInfo(sent);
    // QVariantMap keeps its keys sorted, so this checks which fields are present, not the order
    // they were sent in.
    EXPECT_EQ(QStringList(info.keys()),
              QStringList({"AppId", "AppPWD", "Content", "PhoneNum", "StreamingNo", "TimeStamp"}));
    EXPECT_EQ(info.value("PhoneNum").toString(), QStringLiteral("13800000000"));

    // Accepts a number of one to six digits without leading zeros, or a single 0: 4821 fits, 0482
    // doesn't.
    static const QRegularExpression message(
        QStringLiteral("^尊敬的用户 : ([1-9][0-9]{0,5}|0)是您本次的短信验证码，30分钟内有效。$"));
    const auto match = message.match(info.value("Content").toString());
    ASSERT_TRUE(match.hasMatch()) << info.value("Content").toString().toStdString();
    // What the user is told must be what the form later compares the typed code with.
    EXPECT_EQ(match.captured(1), screen->validataCode);

    const QDateTime stamp = QDateTime::fromString(info.value("TimeStamp").toString(), "yyyy-MM-dd HH:mm:ss");
    ASSERT_TRUE(stamp.isValid());
    EXPECT_GE(stamp, before);
    EXPECT_EQ(info.value("StreamingNo").toString().size(), 17);

    EXPECT_EQ(hud(), QStringLiteral("亲，短信验证码已经发送了哦"));
    EXPECT_EQ(hudKind(), platform::ProgressHUD::Kind::Success);
    // The button stays off during the countdown, so a second code can't be asked for at once.
    EXPECT_FALSE(screen->btnGetVerificationCode->isEnabled());
    expectTheWaitStartedAtSixty(asked);
}

// A refusal starts the same sixty seconds' wait as a success. The gateway's ResMsg is shown when
// there is one, and the screen's own words when it is absent.
TEST_F(RegisterScreenTest, RefusedCodeStillStartsTheWaitAndTellsTheGatewaysWords)
{
    const struct {
        QByteArray reply;
        QString shown;
    } cases[] = {
        {R"({"State":1,"ResMsg":"号码无效"})", QStringLiteral("号码无效")},
        {R"({"State":7})", QStringLiteral("亲，短信验证码发送失败，请确保您的手机号是否正确哦~")},
    };
    for (const auto &c : cases) {
        // Ends the wait left over from the case before; a disabled button would send nothing.
        screen->btnGetVerificationCode->setEnabled(true, 0);
        first.on("POST", kSms, FakeReply::json(c.reply));
        // Requests pile up over the cases, so each one waits for one more than it found.
        const int before = first.requestCount();
        screen->tfRegisterName->setText(QStringLiteral("13800000000"));
        QElapsedTimer asked;
        asked.start();
        screen->btnGetVerificationCode->sendActions(platform::Control::Event::TouchUpInside);
        ASSERT_TRUE(first.waitForRequests(before + 1));
        ASSERT_TRUE(waitForHud(c.shown)) << c.shown.toStdString();
        EXPECT_EQ(shownHudKind(), platform::ProgressHUD::Kind::Error);
        EXPECT_FALSE(screen->btnGetVerificationCode->isEnabled());
        expectTheWaitStartedAtSixty(asked);
    }
}

// Spaces and tabs alone count as no number. No wait begins, so the button stays usable, and the
// caret goes to the number box.
TEST_F(RegisterScreenTest, BlankNumberAsksForItAndSendsNothing)
{
    screen->tfRegisterName->setText(QStringLiteral("  \t "));
    screen->btnGetVerificationCode->sendActions(platform::Control::Event::TouchUpInside);
    EXPECT_EQ(hud(), QStringLiteral("请输入手机号!"));
    EXPECT_TRUE(screen->btnGetVerificationCode->isEnabled());
    EXPECT_TRUE(testsupport::waitFor([&] { return screen->tfRegisterName->isFirstResponder(); }));
    testsupport::waitForRequestsToEnd();
    EXPECT_EQ(first.requestCount(), 0);
}

TEST_F(RegisterScreenTest, FormChecksStopBeforeAnythingIsSent)
{
    // Stands in for a code request: 4821 was sent to 13800000000.
    screen->validataCode = QStringLiteral("4821");
    screen->validataPhone = QStringLiteral("13800000000");
    // The rows follow the order of the checks: number, password, confirmation, equality, then the
    // code. A password of blanks counts as missing, but the comparison of the two is exact, so
    // "abc " and "abc" differ. The code is compared as text: 04821 is refused although it is the
    // same number as 4821.
    const struct {
        QString name, password, confirmation, code, shown;
    } cases[] = {
        {"   ", "pw", "pw", "4821", "请输入手机号!"},
        {"13800000000", "  ", "pw", "4821", "请输入密码!"},
        {"13800000000", "pw", "", "4821", "请确认密码!"},
        {"13800000000", "abc ", "abc", "4821", "密码不一致!"},
        {"13800000000", " abc", "abc", "4821", "密码不一致!"},
        {"13800000000", "abc", "abc", "  ", "请输入验证码"},
        {"13800000000", "abc", "abc", "482", "验证码错误"},
        {"13800000000", "abc", "abc", "04821", "验证码错误"},
        // The code proves only the number it was sent to.
        {"13900000000", "abc", "abc", "4821", "验证码错误"},
    };
    for (const auto &c : cases) {
        fill(c.name, c.password, c.confirmation, c.code);
        screen->registerBtn->sendActions(platform::Control::Event::TouchUpInside);
        // These checks are local, so the verdict is there as soon as the tap returns.
        EXPECT_EQ(hud(), c.shown) << c.password.toStdString() << "/" << c.code.toStdString();
        EXPECT_EQ(hudKind(), platform::ProgressHUD::Kind::Error);
    }
    // Neither the password check nor the registration may have gone out, so both servers are
    // looked at once everything has settled.
    testsupport::waitForRequestsToEnd();
    EXPECT_EQ(plain.requestCount(), 0);
    EXPECT_EQ(first.requestCount(), 0);
}

// "0" is the tricky entry here: if a code that was never sent were read as the number zero, it
// would match.
TEST_F(RegisterScreenTest, CodeTypedBeforeAnyWasSentIsWrong)
{
    fill(QStringLiteral("13800000000"), QStringLiteral("abc"), QStringLiteral("abc"), QStringLiteral("0"));
    screen->registerBtn->sendActions(platform::Control::Event::TouchUpInside);
    EXPECT_EQ(hud(), QStringLiteral("验证码错误"));
    testsupport::waitForRequestsToEnd();
    EXPECT_EQ(plain.requestCount(), 0);
}

TEST_F(RegisterScreenTest, PasswordIsRatedThenRegisteredExactlyAsTyped)
{
    first.on("POST", kSms, FakeReply::json(R"({"State":0})"));
    first.on("GET", kRegister, FakeReply::json(R"({"code":200,"msg":"ok"})"));
    // The number is asked for with blanks around it and registered the same way below, so the
    // number kept for comparison must not depend on them.
    askForCode(QStringLiteral(" 13800000000 "));
    const QString code = screen->validataCode;

    // Level 3 stops the registration; every other level goes on to it.
    for (const int level : {3, 0, 2, 4}) {
        SCOPED_TRACE(level);
        // Registered anew in every round, since only the level changes.
        plain.on("POST", kPasswordCheck,
                 FakeReply::json(QByteArray(R"({"code":200,"msg":"","securityLevel":)") + QByteArray::number(level) + "}"));
        // Without this the wait for one request would be met at once by the previous round's
        // check.
        plain.clearRequests();
        const int registrations = callsTo(first, kRegister);
        // The blanks and the & in the password are deliberate: they must reach both servers
        // unchanged, while the number goes out trimmed.
        fill(QStringLiteral(" 13800000000 "), QStringLiteral(" p@ss&1 "), QStringLiteral(" p@ss&1 "), code);
        screen->registerBtn->sendActions(platform::Control::Event::TouchUpInside);
        // The busy message comes up as part of the tap, before the check has been answered.
        EXPECT_EQ(hud(), QStringLiteral("正在验证..."));
        ASSERT_TRUE(plain.waitForRequests(1));
        const Items check = {{"optId", "10100127"},
                             {"provinceCode", "99000000"},
                             {"loginName", "13800000000"},
                             {"password", " p@ss&1 "}};
        EXPECT_EQ(plain.lastRequest().formFields, check);
        if (level == 3) {
            ASSERT_TRUE(waitForHud(QStringLiteral("您的密码过于简单，请重新设置")));
            // Lets a registration that went out by mistake arrive before the count is compared.
            testsupport::waitForRequestsToEnd();
            EXPECT_EQ(callsTo(first, kRegister), registrations);
            continue;
        }
        ASSERT_TRUE(waitForHud(QStringLiteral("注册成功")));
        EXPECT_EQ(shownHudKind(), platform::ProgressHUD::Kind::Success);
        ASSERT_EQ(callsTo(first, kRegister), registrations + 1);
        // The same number travels as loginname here and as loginName in the check. As a list
        // comparison this fixes names, order and values.
        const Items sent = {{"loginname", "13800000000"},
                            {"password", " p@ss&1 "},
                            {"appVersion", CommonKit::fullVersion()},
                            {"isDecode", "0"},
                            {"userRole", "3"}};
        EXPECT_EQ(first.lastRequest().queryItems, sent);
        // The form stays filled; nothing else happens.
        EXPECT_EQ(screen->tfRegisterName->text(), QStringLiteral(" 13800000000 "));
    }
}

TEST_F(RegisterScreenTest, FailuresTellTheServersWordsOrTheirOwn)
{
    // The code belongs to the name "u", so the form passes its local checks and each case gets as
    // far as the servers.
    screen->validataCode = QStringLiteral("7");
    screen->validataPhone = QStringLiteral("u");
    fill(QStringLiteral("u"), QStringLiteral("pw"), QStringLiteral("pw"), QStringLiteral("7"));
    // The first two cases fail at the password check, the others at the registration. A msg from
    // the server is shown as it is; without one the screen says 网络错误 for the broken check and 注册失败
    // for the refused registration.
    const struct {
        FakeReply check, registration;
        QString shown;
    } cases[] = {
        {FakeReply::json(R"({"code":500,"msg":"服务忙"})"), FakeReply::json("{}"), "服务忙"},
        {FakeReply::html("<html/>", 502), FakeReply::json("{}"), "网络错误"},
        {FakeReply::json(R"({"code":200,"securityLevel":1})"), FakeReply::json(R"({"code":409,"msg":"已注册"})"), "已注册"},
        {FakeReply::json(R"({"code":200,"securityLevel":1})"), FakeReply::json(R"({"code":409})"), "注册失败"},
    };
    for (const auto &c : cases) {
        plain.on("POST", kPasswordCheck, c.check);
        first.on("GET", kRegister, c.registration);
        screen->registerBtn->sendActions(platform::Control::Event::TouchUpInside);
        // The form stays filled and usable after each failure, so the next case only has to tap
        // again.
        ASSERT_TRUE(waitForHud(c.shown)) << c.shown.toStdString();
        EXPECT_EQ(shownHudKind(), platform::ProgressHUD::Kind::Error);
    }
}

// The registration goes out with no busy HUD, so the back button can be tapped while it is on
// its way. The account may be made all the same: its answer is told over whatever screen is up
// once the form has gone, and nothing reaches the form.
TEST_F(RegisterScreenTest, RegistrationSentBeforeLeavingStillTellsItsAnswer)
{
    const struct {
        const char *name;
        FakeReply registration;
        QString shown;
        platform::ProgressHUD::Kind kind;
    } cases[] = {
        {"made", FakeReply::json(R"({"code":200,"msg":"ok"})"), "注册成功", platform::ProgressHUD::Kind::Success},
        {"the server's reason", FakeReply::json(R"({"code":409,"msg":"该用户名已被注册"})"), "该用户名已被注册",
         platform::ProgressHUD::Kind::Error},
        {"refused without a reason", FakeReply::json(R"({"code":500})"), "注册失败", platform::ProgressHUD::Kind::Error},
        {"the connection broke", FakeReply::truncated(R"({"code":200,"msg":"ok"})", 4), "注册失败",
         platform::ProgressHUD::Kind::Error},
    };
    // A plain controller below the form, so that each case can present a new form and see it leave
    // again.
    auto *presenter = new platform::ViewController;
    window->setRootViewController(presenter);
    plain.on("POST", kPasswordCheck, FakeReply::json(R"({"code":200,"securityLevel":1})"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The last two cases end with the same words, so a message left from the one before could
        // pass for this one's answer.
        platform::ProgressHUD::dismiss();
        // The answer is held until the form has gone.
        const testsupport::ReplyGate formGone;
        first.on("GET", kRegister, c.registration.heldBy(formGone));
        const int registrations = callsTo(first, kRegister);
        // Turns null by itself when the form is destroyed, which is how the test knows that it has
        // really gone and not just slid away.
        QPointer<QXRegisterViewController> leaving = new QXRegisterViewController;
        presenter->presentViewController(new platform::NavigationController(leaving), false);
        testsupport::spin();
        leaving->validataCode = QStringLiteral("7");
        leaving->validataPhone = QStringLiteral("13800000000");
        leaving->tfRegisterName->setText(QStringLiteral("13800000000"));
        leaving->tfRegisterPassWord->setText(QStringLiteral("pw"));
        leaving->tfRegisterSurePassWord->setText(QStringLiteral("pw"));
        leaving->tfVerificationCode->setText(QStringLiteral("7"));
        // Set before the tap, so the check below covers the whole time up to the form's leaving.
        const auto hudSince = std::chrono::steady_clock::now();
        leaving->registerBtn->sendActions(platform::Control::Event::TouchUpInside);
        ASSERT_TRUE(testsupport::waitFor([&] { return callsTo(first, kRegister) == registrations + 1; }));
        // A HUD that blocked touches would swallow the tap on the back button.
        EXPECT_FALSE(platform::ProgressHUD::blocksTouches());

        // A simulated tap on the back button, made once the button has stopped moving.
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return leaving->navigationItem()->leftBarButtonItem()->customView(); }));
        // Only after this is the answer let through, so it arrives with no form left to receive
        // it.
        ASSERT_TRUE(testsupport::waitFor([&] { return leaving.isNull(); }));
        EXPECT_EQ(presenter->presentedViewController(), nullptr);
        // The answer is still held, so seeing its words already would mean that they came from
        // somewhere else.
        EXPECT_FALSE(testsupport::hudShowedSince(hudSince, c.shown));

        formGone.open();
        ASSERT_TRUE(waitForHud(c.shown));
        EXPECT_EQ(shownHudKind(), c.kind);
    }
}

// Tab and Shift+Tab walk the form's boxes as taps on them would: each lower box lifts the form
// 20 points more, past either end the walk goes round, and the typing follows the caret.
TEST_F(RegisterScreenTest, TabWalksTheBoxesAsTapsWould)
{
    // The walk needs a box to start from; this tap gives the caret to the first one.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->tfRegisterName; }));
    // The lift is 20 points for each box above the current one: 0, 20, 40 and 60. A key of 0
    // presses nothing and stands for the tap already made, and an empty `typed` only checks where
    // the caret is.
    const struct {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        platform::TextField *box;
        qreal lift;
        const char *typed;
    } steps[] = {
        {"the tap", 0, Qt::NoModifier, screen->tfRegisterName, 0, "13800000009"},
        {"Tab", Qt::Key_Tab, Qt::NoModifier, screen->tfRegisterPassWord, 20, "Pw2024go"},
        {"Tab to the third box", Qt::Key_Tab, Qt::NoModifier, screen->tfRegisterSurePassWord, 40, "Pw2024go"},
        {"Tab to the code", Qt::Key_Tab, Qt::NoModifier, screen->tfVerificationCode, 60, "4321"},
        {"Tab past the last box", Qt::Key_Tab, Qt::NoModifier, screen->tfRegisterName, 0, ""},
        {"Shift+Tab before the first box", Qt::Key_Backtab, Qt::ShiftModifier, screen->tfVerificationCode, 60, ""},
        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, screen->tfRegisterSurePassWord, 40, "!"},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        if (step.key)
            testsupport::pressKey(step.key, step.modifiers);
        // Lets the change of box and the scrolling take effect before either is checked.
        testsupport::spin();
        expectKeysGoTo(step.box);
        EXPECT_EQ(screen->qxRegisterScroll->contentOffset(), QPointF(0, step.lift));
        testsupport::pressKeys(QString::fromLatin1(step.typed));
    }
    EXPECT_EQ(screen->tfRegisterName->text(), QStringLiteral("13800000009"));
    EXPECT_EQ(screen->tfRegisterPassWord->text(), QStringLiteral("Pw2024go"));
    // The "!" from the last step lands behind the text typed earlier: coming back to a box by key
    // keeps its content and puts the caret at the end.
    EXPECT_EQ(screen->tfRegisterSurePassWord->text(), QStringLiteral("Pw2024go!"));
    EXPECT_EQ(screen->tfVerificationCode->text(), QStringLiteral("4321"));
}

TEST_F(RegisterScreenTest, LooksFinished)
{
    // Every box is filled for the picture. Nothing is submitted, so the code needn't match one
    // that was sent.
    fill(QStringLiteral("13800000000"), QStringLiteral("secret"), QStringLiteral("secret"), QStringLiteral("4821"));
    testsupport::spin(std::chrono::milliseconds(50));
    testsupport::screenshot(window.get(), QStringLiteral("acct-register"));
    EXPECT_TRUE(screen->registerBtn->isVisibleOnScreen());
    EXPECT_EQ(screen->registerBtn->title(), QStringLiteral("注册"));
}
