/*
 * Runs the login screen from its text boxes, through its requests to two fake hosts, to what it
 * stores and shows. The usual login takes two steps: a query on the first host finds the account's
 * province, then the login goes to the host for that province; an unplaced account picks its
 * platform from a list in between. The fixture presents the screen over a bare presenter, so the
 * screen has closed when the presenter has nothing presented. Tests script the servers before they
 * start a login.
 */
#include "app_account/AccountScreenFixture.h"
#include "platform/ui/UiTrace.h"

#include "core/AppNotifications.h"
#include "app/LoginViewController.h"
#include "core/SettingData.h"
#include "core/foundation/BwkKit.h"
#include "platform/foundation/KeychainItem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/UrlOpener.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "app/FindPasswordViewController.h"
#include "app/QXRegisterViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TitledModalPanel.h"
#include "platform/ui/TouchSimulator.h"
#include "widgets/BQTableAlert.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>
#include "support/StillTap.h"
#include "support/HudShown.h"

using namespace platform;
using testsupport::FakeReply;

namespace {

const QString kAccount = QStringLiteral("13800000001");
// The ASCII part lets a test search the raw defaults file for it, however the last character would
// be written there. That last character puts the encoding in the query and in the keychain to the
// test.
const QString kPassword = QStringLiteral("s3cret密");

// There is one role, so no choice comes up. Its province can differ from what the province query
// answers, which lets a test see which of the two is kept.
FakeReply loginReply(int code, const QString &msg, const QString &roleProvince = QStringLiteral("11000000"))
{
    const QVariantMap role{{"userId", "t1"},
                           {"userName", "王老师"},
                           {"roleId", 3},
                           {"provinceCode", roleProvince},
                           {"systemUserRole", 1},
                           {"classes", QVariantList{QVariantMap{{"classId", "c1"}, {"className", "大一班"}}}}};
    const QVariantMap body{{"code", code},
                           {"msg", msg},
                           {"result", QVariantMap{{"securityLevel", 1}, {"roles", QVariantList{role}}}}};
    return FakeReply::json(QJsonDocument(QJsonObject::fromVariantMap(body)).toJson());
}

class LoginScreenTest : public AccountScreenFixture {
protected:
    // These are guarded pointers: they turn null when the object is deleted and do not dangle.
    QPointer<ViewController> presenter;
    QPointer<LoginViewController> screen;
    // Counts RegisterSuccess notices since SetUp: one after a successful login, none after a
    // refusal, a switch to guest or a closed role choice.
    int announced = 0;

    void SetUp() override
    {
        AccountScreenFixture::SetUp();
        // The screen looks at the network before it sends, so the state is fixed here and does not
        // depend on the machine that runs the test.
        Reachability::setOverride(Reachability::Status::ReachableViaWiFi);
        UserDefaults::standard().reload();
        // The window is the observer's key, and TearDown removes it by the same key. The block
        // points at the fixture, so it has to be unhooked before the fixture goes.
        NotificationCenter::defaultCenter().addObserver(window.get(), AppNotifications::RegisterSuccess,
                                                        [this](const Notification &) { ++announced; });
        presenter = new ViewController();
        window->setRootViewController(presenter);
        screen = new LoginViewController();
        presenter->presentViewController(screen, false);
        testsupport::spin();
    }

    void TearDown() override
    {
        NotificationCenter::defaultCenter().removeObserver(window.get());
        Reachability::setOverride(std::nullopt);
        AccountScreenFixture::TearDown();
    }

    // The code goes into the answer as it stands, so a test can also pass the text that asks for a
    // province in place of one.
    void answerProvince(const QString &code)
    {
        first.on("POST", "/UserInterface.asmx",
                 soapReply("getProvinceCode", QStringLiteral(R"({"ResultCode":0,"ProvinceCode":"%1"})").arg(code).toUtf8()));
    }

    // Types and taps as a person would; tests where the input is not the point set the text and
    // call loginAction themselves.
    void logIn(const QString &account = kAccount, const QString &pwd = kPassword)
    {
        testsupport::typeText(screen->username, account);
        testsupport::typeText(screen->password, pwd);
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->loginBtn; }));
    }

    // The first host receives the province query as well, so a plain request count would not do;
    // the path picks out the logins.
    QList<testsupport::RecordedRequest> logins(const testsupport::FakeServer &server) const
    {
        QList<testsupport::RecordedRequest> found;
        for (const auto &r : server.requests()) {
            if (r.path == "/publicV4/loginV4")
                found << r;
        }
        return found;
    }

    bool dismissed() const
    {
        return testsupport::waitFor([this] { return presenter->presentedViewController() == nullptr; });
    }

    static KeychainItem loginItem() { return KeychainItem(LoginViewController::kLoginKeychainItem); }
};

TEST_F(LoginScreenTest, UsesTheTallLayoutOnTheTallScreen)
{
    EXPECT_EQ(screen->nibName(), LayoutRegistry::nameForScreen(QStringLiteral("LoginViewController")));
    // One run uses just one of the two layouts, so both names are looked up here to show that the
    // other is registered too.
    for (const QString &name : {QStringLiteral("LoginViewController"), QStringLiteral("LoginViewController-ip5")}) {
        EXPECT_TRUE(LayoutRegistry::shared().contains(name)) << name.toStdString();
    }
    EXPECT_EQ(screen->view()->viewWithTag(LoginViewController::kLoginButtonTag), screen->loginBtn);
    EXPECT_EQ(screen->view()->viewWithTag(LoginViewController::kForgotPasswordButtonTag), screen->fogotPasswordBtn);
    EXPECT_NE(screen->view()->viewWithTag(LoginViewController::kGuestButtonTag), nullptr);
}

// Each check stops the road before anything is sent.
TEST_F(LoginScreenTest, ChecksStopTheLoginBeforeAnythingIsSent)
{
    // With both boxes empty the account's message comes up, so the account is checked before the
    // password.
    struct Case {
        QString account;
        QString password;
        bool offline;
        QString error;
        // Names the box that must take the focus as a pointer to member; the network case has
        // none, since both boxes are filled.
        TextField *LoginViewController::*focus;
    } cases[] = {
        {"", "", false, "请输入您的账号", &LoginViewController::username},
        {"", kPassword, false, "请输入您的账号", &LoginViewController::username},
        {kAccount, "", false, "请输入您的密码", &LoginViewController::password},
        {kAccount, kPassword, true, "请检查您的网络环境", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error.toStdString() + " " + c.account.toStdString());
        screen->username->setText(QString());
        screen->password->setText(QString());
        Reachability::setOverride(c.offline ? Reachability::Status::NotReachable : Reachability::Status::ReachableViaWiFi);
        if (!c.account.isEmpty())
            testsupport::typeText(screen->username, c.account);
        if (!c.password.isEmpty())
            testsupport::typeText(screen->password, c.password);
        screen->backgroundPressed();
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->loginBtn; }));
        EXPECT_TRUE(waitForHud(c.error));
        EXPECT_EQ(shownHudKind(), ProgressHUD::Kind::Error);
        if (c.focus) {
            TextField *field = screen->*(c.focus);
            EXPECT_TRUE(testsupport::waitFor([field] { return field->isFirstResponder(); }));
        }
        // Counting right after the message could miss a request that is still on its way.
        testsupport::waitForRequestsToEnd();
        EXPECT_EQ(first.requestCount(), 0);
        EXPECT_EQ(second.requestCount(), 0);
        // The first two cases expect the same text, so a message left up would satisfy the next
        // wait.
        ProgressHUD::dismiss();
    }
}

TEST_F(LoginScreenTest, ASuccessfulLoginKeepsTheCredentialsAndCloses)
{
    // The query answers 11000000 and the role says 13000000. The login must be sent with the
    // first, while the saved platform and the user id must carry the second, as in t1$13000000.
    answerProvince("11000000");
    first.on("GET", "/publicV4/loginV4", loginReply(200, "登录成功", "13000000"));
    // Taken before the tap, so that an error shown and gone again during the login still counts.
    const auto hudSince = std::chrono::steady_clock::now();
    logIn();
    ASSERT_TRUE(dismissed());

    const auto sent = logins(first);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().queryItem("loginName"), kAccount);
    EXPECT_EQ(sent.first().queryItem("password"), kPassword);
    EXPECT_EQ(sent.first().queryItem("provinceCode"), QStringLiteral("11000000"));

    EXPECT_EQ(loginItem().service(), QStringLiteral("Zrtvozfslyc"));
    EXPECT_EQ(loginItem().account(), kAccount);
    EXPECT_EQ(loginItem().valueData(), kPassword.toUtf8());
    // The platform is the chosen role's, not the one the province query found.
    EXPECT_EQ(BwkKit::savedUserPlatform(), QStringLiteral("13000000"));
    UserDefaults::standard().reload();
    EXPECT_EQ(UserDefaults::standard().stringForKey("kUsernameDefaultsKey"), kAccount);
    EXPECT_EQ(UserDefaults::standard().stringForKey("kPasswordDefaultsKey"), QString());
    // The lookup above covers one key; searching the file's bytes would find the password under
    // any other key as well.
    QFile defaultsFile(UserDefaults::standard().filePath());
    ASSERT_TRUE(defaultsFile.open(QIODevice::ReadOnly));
    EXPECT_FALSE(defaultsFile.readAll().contains(QByteArray("s3cret")));
    EXPECT_TRUE(SettingData::sharedSettingData().isLogoIn);
    EXPECT_EQ(SettingData::sharedSettingData().userId, QStringLiteral("t1$13000000"));
    EXPECT_EQ(announced, 1);
    EXPECT_FALSE(testsupport::hudShowedErrorSince(hudSince));
}

TEST_F(LoginScreenTest, AnUnplacedAccountPicksItsPlatformFromTheList)
{
    // This answer is a request to choose and not a code, so no login can go out until a platform
    // is picked.
    answerProvince("请选择省份");
    // The login is scripted on the second host alone, since the platform picked below is 62000000.
    second.on("GET", "/publicV4/loginV4", loginReply(200, "登录成功", "62000000"));
    logIn();

    TitledModalPanel *panel = nullptr;
    // The panel is looked up anew on each try, because it need not exist yet when the tap returns.
    ASSERT_TRUE(testsupport::waitFor([&] {
        panel = qobject_cast<TitledModalPanel *>(screen->view()->viewWithTag(LoginViewController::kPlatformPanelTag));
        return panel && panel->isVisible();
    }));
    EXPECT_FALSE(ProgressHUD::isVisible());
    EXPECT_EQ(panel->headerLabel()->text(), QStringLiteral("请选择平台版本"));
    auto *table = static_cast<TableView *>(panel->viewWithTag(LoginViewController::kPlatformTableTag));
    ASSERT_NE(table, nullptr);
    const QVariantList provinces = SettingData::sharedSettingData().provinceArray;
    ASSERT_FALSE(provinces.isEmpty());
    ASSERT_EQ(table->numberOfRows(0), provinces.size());
    EXPECT_EQ(table->cellForRow(IndexPath::forRow(0, 0))->textLabel()->text(),
              provinces.first().toMap().value("provinceName").toString());
    testsupport::screenshot(window.get(), QStringLiteral("login-platform-panel"));

    // The row is found by its code, so the test does not depend on the order of the list. If the
    // code is missing the row stays at -1, and the test stops before it selects anything.
    int row = -1;
    for (int i = 0; i < provinces.size(); ++i) {
        if (provinces.at(i).toMap().value("provinceCode") == QStringLiteral("62000000"))
            row = i;
    }
    ASSERT_GE(row, 0);
    // The handler is called directly, so the row need not be scrolled into view first.
    screen->didSelectRow(*table, IndexPath::forRow(row, 0));
    EXPECT_TRUE(panel->isHidden());
    ASSERT_TRUE(dismissed());
    EXPECT_EQ(logins(first).size(), 0);
    ASSERT_EQ(logins(second).size(), 1);
    EXPECT_EQ(logins(second).first().queryItem("provinceCode"), QStringLiteral("62000000"));
}

TEST_F(LoginScreenTest, AFailedProvinceQueryShowsItsMessageAndStops)
{
    struct Case {
        FakeReply answer;
        QString error;
    } cases[] = {
        // The province query keeps no message of its own, so the screen's text stands.
        {soapReply("getProvinceCode", R"({"ResultCode":1,"ResultMsg":"账号不存在"})"), "网络又调皮了，请检查您的网络设置..."},
        {FakeReply::dropped(), "网络又调皮了，请检查您的网络设置..."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error.toStdString());
        // Drops the previous case's answer, so that this case's own is the one in force.
        first.clearScripts();
        first.on("POST", "/UserInterface.asmx", c.answer);
        screen->username->setText(kAccount);
        screen->password->setText(kPassword);
        screen->loginAction();
        EXPECT_TRUE(waitForHud(c.error));
        // A login would follow a province answer by the screen's one-second step: past that
        // step, and past any request it started.
        testsupport::spin(std::chrono::milliseconds(1200));
        testsupport::waitForRequestsToEnd();
        EXPECT_TRUE(logins(first).isEmpty());
        ProgressHUD::dismiss();
    }
}

// A refused login gives up the kept credentials; a lost connection leaves them for the next
// start. The account name stays in the defaults either way.
TEST_F(LoginScreenTest, OnlyARefusalForgetsTheKeptCredentials)
{
    struct Case {
        const char *name;
        FakeReply answer;
        QString error;
        bool forgotten;
    } cases[] = {
        {"refused", loginReply(500, "密码错误"), "密码错误", true},
        {"connection lost", FakeReply::dropped(), "网络连接失败，请您重试", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KeychainItem item = loginItem();
        // The kept account differs from the typed one, so the checks can tell the outcomes apart:
        // earlier means untouched, empty means cleared, and 13800000001 would mean overwritten.
        item.setAccount(QStringLiteral("earlier"));
        item.setValueData("earlier-pwd");
        UserDefaults::standard().setValue("kUsernameDefaultsKey", QStringLiteral("earlier"));
        answerProvince("11000000");
        first.on("GET", "/publicV4/loginV4", c.answer);
        screen->username->setText(kAccount);
        screen->password->setText(kPassword);
        screen->loginAction();
        // A refusal shows the server's own message, a lost connection the screen's.
        EXPECT_TRUE(waitForHud(c.error));
        EXPECT_EQ(loginItem().account(), c.forgotten ? QString() : QStringLiteral("earlier"));
        EXPECT_EQ(loginItem().valueData(), c.forgotten ? QByteArray() : QByteArray("earlier-pwd"));
        EXPECT_EQ(UserDefaults::standard().stringForKey("kUsernameDefaultsKey"), QStringLiteral("earlier"));
        // Either way the screen stays open with the account still in its box, ready for another
        // try.
        EXPECT_EQ(presenter->presentedViewController(), screen.data());
        EXPECT_EQ(screen->username->text(), kAccount);
        EXPECT_EQ(announced, 0);
        ProgressHUD::dismiss();
    }
}

// Also where a failed role switch left the person logged in: a guest is nobody logged in.
TEST_F(LoginScreenTest, TheGuestButtonSwitchesToGuestModeAndClosesTheScreen)
{
    SettingData &data = SettingData::sharedSettingData();
    // Starts from a logged-in teacher, so that each value the switch must clear has something in
    // it.
    data.userType = UserTypeTeacher;
    data.upDateLoginStatus(true);
    data.loginDict = {{"a", 1}};
    data.currentClassDict = {{"classId", "c1"}};
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->view()->viewWithTag(LoginViewController::kGuestButtonTag); }));
    EXPECT_EQ(data.userType, UserTypeGuest);
    EXPECT_FALSE(data.isLogoIn);
    EXPECT_TRUE(data.loginDict.isEmpty());
    EXPECT_TRUE(data.currentClassDict.isEmpty());
    EXPECT_TRUE(dismissed());
    EXPECT_EQ(announced, 0);
}

// A desktop habit: the account typed, Tab, the password typed, and 登 录 sends both; Tab and
// Shift+Tab go round the two boxes, and what is typed lands where the caret is.
TEST_F(LoginScreenTest, TabTakesTheTypingToTheOtherBox)
{
    answerProvince("11000000");
    first.on("GET", "/publicV4/loginV4", loginReply(200, "登录成功"));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->username; }));
    testsupport::pressKeys(kAccount);
    // The steps run on from one another. Sun2024 goes into the password box, Shift+Tab returns to
    // the account, and a second Shift+Tab wraps round to the password, where go lands behind the
    // earlier text and makes Sun2024go. The last two Tabs wrap the other way and type nothing.
    const struct {
        const char *name;
        // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, not as Key_Tab.
        int key;
        Qt::KeyboardModifiers modifiers;
        TextField *box;
        const char *typed;
    } steps[] = {
        {"Tab", Qt::Key_Tab, Qt::NoModifier, screen->password, "Sun2024"},
        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, screen->username, ""},
        {"Shift+Tab before the first box", Qt::Key_Backtab, Qt::ShiftModifier, screen->password, "go"},
        {"Tab past the last box", Qt::Key_Tab, Qt::NoModifier, screen->username, ""},
        {"Tab again", Qt::Key_Tab, Qt::NoModifier, screen->password, ""},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        testsupport::pressKey(step.key, step.modifiers);
        testsupport::spin();
        expectKeysGoTo(step.box);
        testsupport::pressKeys(QString::fromLatin1(step.typed));
    }
    // The account is compared too, since a key that went to the wrong box would have changed it.
    EXPECT_EQ(screen->username->text(), kAccount);
    EXPECT_EQ(screen->password->text(), QStringLiteral("Sun2024go"));

    ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->loginBtn; }));
    ASSERT_TRUE(dismissed());
    const auto sent = logins(first);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().queryItem("loginName"), kAccount);
    EXPECT_EQ(sent.first().queryItem("password"), QStringLiteral("Sun2024go"));
}

TEST_F(LoginScreenTest, ScreenshotOfTheForm)
{
    testsupport::typeText(screen->username, kAccount);
    testsupport::screenshot(window.get(), QStringLiteral("login-screen"));
    EXPECT_TRUE(screen->loginBtn->isVisible());
}

// An account with both roles is asked which to use; closing the choice is no error and
// keeps what an earlier login left.
TEST_F(LoginScreenTest, ClosingTheRoleChoiceShowsNoErrorAndKeepsTheCredentials)
{
    const QVariantMap teacher{{"userId", "t1"}, {"roleId", 3}, {"provinceCode", "11000000"}, {"systemUserRole", 1},
                              {"classes", QVariantList{QVariantMap{{"classId", "c1"}}}}};
    // Both roles share the user and the class and differ in roleId alone, 3 and 4, which is enough
    // to bring up the choice.
    QVariantMap parent = teacher;
    parent["roleId"] = 4;
    const QVariantMap body{{"code", 200}, {"msg", "登录成功"},
                           {"result", QVariantMap{{"securityLevel", 1}, {"roles", QVariantList{teacher, parent}}}}};
    answerProvince("11000000");
    first.on("GET", "/publicV4/loginV4", FakeReply::json(QJsonDocument(QJsonObject::fromVariantMap(body)).toJson()));
    KeychainItem item = loginItem();
    item.setAccount(QStringLiteral("earlier"));
    item.setValueData("earlier-pwd");

    screen->username->setText(kAccount);
    screen->password->setText(kPassword);
    screen->loginAction();
    BQTableAlert *alert = nullptr;
    ASSERT_TRUE(testsupport::waitFor([&] {
        for (QWidget *w : QApplication::allWidgets()) {
            // An alert that does not take touches yet is passed over, as the tap that follows
            // needs one that does.
            if (auto *found = qobject_cast<BQTableAlert *>(w); found && found->alertBg()
                && found->alertBg()->userInteractionEnabled())
                alert = found;
        }
        return alert != nullptr;
    }));
    EXPECT_EQ(alert->title(), QStringLiteral("选择用户角色"));
    EXPECT_EQ(alert->cancelButton()->title(), QStringLiteral("取消"));
    // The trace also holds errors that have left the screen, so comparing counts catches one that
    // merely flashed up. Counting just before the tap leaves earlier entries out of it.
    const qsizetype errorsBefore = platform::UiTrace::shared().entries(QStringLiteral("hud.error")).size();
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return alert->cancelButton(); }));
    EXPECT_TRUE(testsupport::waitFor([] { return !ProgressHUD::isVisible(); }));
    testsupport::waitForRequestsToEnd();
    // Asked again once the requests have ended, in case a late answer brought the HUD back.
    EXPECT_FALSE(ProgressHUD::isVisible());
    EXPECT_EQ(platform::UiTrace::shared().entries(QStringLiteral("hud.error")).size(), errorsBefore);
    EXPECT_EQ(loginItem().account(), QStringLiteral("earlier"));
    EXPECT_EQ(presenter->presentedViewController(), screen.data());
    EXPECT_EQ(announced, 0);
}

TEST_F(LoginScreenTest, TheAccountScreensOpenInTheirOwnNavigationAndLeaveTheFormEmpty)
{
    struct Case {
        const char *name;
        // A pointer to member lets the table name a button without holding on to one screen's
        // object.
        Button *LoginViewController::*button;
        bool reset;
    } cases[] = {{"password reset", &LoginViewController::fogotPasswordBtn, true},
                 {"registration", &LoginViewController::registerButton, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        screen->username->setText(kAccount);
        screen->password->setText(kPassword);
        screen->backgroundPressed();
        // The screen takes taps once nothing slides over it.
        ASSERT_TRUE(testsupport::waitFor([] { return Animation::runningCount() == 0; }));
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->*(c.button); }));
        auto *nav = qobject_cast<NavigationController *>(screen->presentedViewController());
        ASSERT_NE(nav, nullptr);
        // value(0) gives null for an empty stack, so the casts below fail the test cleanly and
        // nothing reads past the list.
        ViewController *root = nav->viewControllers().value(0);
        if (c.reset) {
            auto *reset = qobject_cast<FindPasswordViewController *>(root);
            ASSERT_NE(reset, nullptr);
            // The typed account has to reach the reset screen even though the form itself is found
            // empty afterwards.
            EXPECT_EQ(reset->userString, kAccount);
        } else {
            EXPECT_NE(qobject_cast<QXRegisterViewController *>(root), nullptr);
        }
        // Their own bar looks as the app's: its picture and no hairline under it.
        EXPECT_TRUE(testsupport::waitFor([&] { return !nav->navigationBar()->backgroundImage().isNull(); }));
        EXPECT_FALSE(nav->navigationBar()->showsShadow());
        screen->dismissViewController(false);
        ASSERT_TRUE(testsupport::waitFor([this] { return screen->presentedViewController() == nullptr; }));
        // Both boxes were filled at the start of the case, so empty ones show that the trip to the
        // account screen cleared them.
        EXPECT_EQ(screen->username->text(), QString());
        EXPECT_EQ(screen->password->text(), QString());
    }
}

// The version alert comes for any version other than the app's, an older one too; its
// second button opens the download address.
TEST_F(LoginScreenTest, TheVersionCheckOffersAnyOtherVersion)
{
    // With recording on, the addresses the app asks to open are collected, to be compared at the
    // end.
    UrlOpener::setRecording(true);
    UrlOpener::clearRecorded();
    const QString installed = screen->currentVersionString;
    for (const QString &version : {QStringLiteral("0.0.1"), installed, QStringLiteral("99.0.0")}) {
        SCOPED_TRACE(version.toStdString());
        first.clearScripts();
        // Without this, the wait for one request would be met by the previous case's.
        first.clearRequests();
        first.on("POST", "/SettingInterface.asmx",
                 soapReply("versionUpdate", QStringLiteral(R"({"result":"success","msg":{"version":"%1","versionurl":"http://dl.example/app"}})")
                                                .arg(version).toUtf8()));
        screen->updateApp();
        ASSERT_TRUE(first.waitForRequests(1));
        EXPECT_EQ(soapChildren(first.lastRequest().body, "versionUpdate"), (QList<QPair<QString, QString>>{{"osType", "002"}}));
        const bool offered = version != installed;
        if (offered) {
            ASSERT_TRUE(testsupport::waitFor([] { return !AlertView::visibleAlerts().isEmpty(); }));
            AlertView *alert = AlertView::visibleAlerts().first();
            EXPECT_EQ(alert->title(), QStringLiteral("Brightwick已经发布了新版本"));
            EXPECT_EQ(alert->buttonTitles(), (QStringList{"以后再说", "立即升级"}));
            ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("立即升级")));
            // The alert has to be gone before the next case, which could otherwise take it for its
            // own.
            ASSERT_TRUE(testsupport::waitFor([] { return AlertView::visibleAlerts().isEmpty(); }));
        } else {
            // That no alert came can be told only after the answer has arrived.
            testsupport::waitForRequestsToEnd();
            EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
        }
    }
    // Three versions give two entries, because the installed one opens nothing.
    EXPECT_EQ(UrlOpener::recorded(), (QList<QUrl>{QUrl("http://dl.example/app"), QUrl("http://dl.example/app")}));
    // The switch is static and would carry over into later tests.
    UrlOpener::setRecording(false);
}

TEST_F(LoginScreenTest, TheSoapLoginGoesToTheAccountsHostAndFillsTheStore)
{
    SettingData &data = SettingData::sharedSettingData();
    // This code both chooses the second host and goes out as the provinceCode field.
    data.provinceCodeTwo = QStringLiteral("62000000");
    data.roleId = QStringLiteral("10");
    second.on("POST", "/UserInterface.asmx",
              soapReply("userLoginV1", R"({"result":"success","msg":{"userid":"u9$62000000","allType":"10","classes":[{"classId":"c9"}]}})"));
    // The ampersand and the angle bracket have a meaning in XML, so they must be escaped in the
    // request, while the keychain keeps the account as it was typed.
    screen->username->setText(QStringLiteral("a&b<c"));
    screen->password->setText(kPassword);
    screen->postDataToServiceOld();
    ASSERT_TRUE(dismissed());
    EXPECT_EQ(first.requestCount(), 0);
    const QList<QPair<QString, QString>> fields = {
        {"mobilePhoneNumber", "a&amp;b&lt;c"}, {"userPwd", kPassword}, {"provinceCode", "62000000"}, {"loginIP", ""}};
    EXPECT_EQ(soapChildren(second.lastRequest().body, "userLoginV1"), fields);
    EXPECT_EQ(data.userId, QStringLiteral("u9$62000000"));
    // createrId is the part of the user id before the dollar sign.
    EXPECT_EQ(data.createrId, QStringLiteral("u9"));
    EXPECT_EQ(data.provinceCode, QStringLiteral("62000000"));
    EXPECT_EQ(data.userType, UserTypeTeacher);
    EXPECT_EQ(data.currentClassDict.value("classId"), QStringLiteral("c9"));
    EXPECT_TRUE(data.isLogoIn);
    EXPECT_EQ(loginItem().account(), QStringLiteral("a&b<c"));
    EXPECT_EQ(UserDefaults::standard().stringForKey("roleType"), QStringLiteral("10"));
    EXPECT_EQ(announced, 1);
}

} // namespace
