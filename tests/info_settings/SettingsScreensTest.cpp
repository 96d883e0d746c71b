/*
 * Exercises the settings centre, the feedback screen and the version screen against faked servers,
 * checking both what the user sees and what is sent. The settings operations share one path and a
 * reply set for it answers whichever comes next, so tests swap the reply before they trigger
 * another operation. User, role and edition are shared state: they are set before a screen is made
 * and the edition is cleared again afterwards. The logout test goes further and looks at the
 * keychain, the defaults, the documents folder and the settings file.
 */
#include "app_account/AccountScreenFixture.h"

#include "app/LoginViewController.h"
#include "core/AppNotifications.h"
#include "core/foundation/BwkKit.h"
#include "core/foundation/CommonKit.h"
#include "info/FeedBackViewController.h"
#include "info/MoreCell.h"
#include "info/SettingCentreViewController.h"
#include "info/VersionInfoViewController.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/KeychainItem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UrlOpener.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ShareSdk.h"
#include "platform/services/ShareSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopoverList.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TouchSimulator.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QProcess>
#include <QXmlStreamReader>
#include "support/StillTap.h"

using namespace std::chrono_literals;
using platform::TouchSimulator;
using testsupport::FakeReply;

class SettingsScreensTest : public AccountScreenFixture {
protected:
    // Replies are registered by method and path alone, so this one key covers loading, saving,
    // feedback and the version check.
    static inline const QByteArray kPath = "/SettingInterface.asmx";

    void SetUp() override
    {
        AccountScreenFixture::SetUp();
        SettingData &data = SettingData::sharedSettingData();
        // Set after the base class has done its part; the request checks below expect exactly this
        // id in the body.
        data.userId = QStringLiteral("12345$11000000");
        data.provinceCode = QStringLiteral("11000000");
        data.userType = UserTypeTeacher;
        data.systemUserRole = 1;
        platform::UrlOpener::setRecording(true);
        platform::UrlOpener::clearRecorded();
        // Drops an edition code that an earlier test may have left, so each test starts from the
        // default edition unless it sets one.
        BwkKit::setAppTargetCode(std::nullopt);
    }
    void TearDown() override
    {
        for (platform::AlertView *alert : platform::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        // The code and the recording switch are static and would otherwise leak into tests of
        // other fixtures.
        BwkKit::setAppTargetCode(std::nullopt);
        platform::UrlOpener::setRecording(false);
        AccountScreenFixture::TearDown();
    }

    // Builds {"result": ..., "msg": ...} as compact JSON inside the SOAP reply of the given
    // operation. msg takes any JSON value: an object of switches for a load, a plain text for a
    // refusal.
    static FakeReply answer(const char *operation, const char *result, const QJsonValue &msg)
    {
        return soapReply(operation, QJsonDocument(QJsonObject{{"result", QString::fromLatin1(result)}, {"msg", msg}})
                                        .toJson(QJsonDocument::Compact));
    }
    // The third switch is called infomationPush in replies and in the screen's dictionaries, but
    // goes out as teacherCommentInfo when saved.
    static QJsonObject switches(const char *safety, const char *notice, const char *comments)
    {
        return {{"safetytransport", safety}, {"notice", notice}, {"infomationPush", comments}};
    }
    QStringList operations(const testsupport::FakeServer &server) const
    {
        QStringList out;
        for (const auto &r : server.requests())
            if (r.path == kPath)
                out.append(QString::fromLatin1(r.header("SOAPAction")).section(QLatin1Char('/'), -1));
        return out;
    }
    // Taken from the screen's own list and not from drawn cells, so rows scrolled out of view
    // count too.
    QList<QStringList> rows() const { return centre->listArray(); }
    // Finds the row by its title, as its position differs between editions and roles. False means
    // that the title is not listed, the row has no cell or the touch missed; the spin lets the
    // row's action run before the test goes on.
    bool tapRow(const QString &title)
    {
        for (int s = 0; s < rows().size(); ++s) {
            const int r = int(rows().at(s).indexOf(title));
            if (r >= 0) {
                platform::TableViewCell *cell = centre->tableView()->cellForRow({s, r});
                const bool tapped = cell && TouchSimulator::tap(cell);
                testsupport::spin();
                return tapped;
            }
        }
        return false;
    }
    // Reads the switches in the order of kSwitchKeys, which is also the order of the pop-up's
    // rows. A key that is not there gives an empty text.
    QStringList marks() const
    {
        QStringList out;
        for (const QString &key : SettingCentreViewController::kSwitchKeys)
            out.append(centre->setDict().value(key).toString());
        return out;
    }

    // Turns null when the screen is destroyed, so a later use cannot reach a dead object.
    QPointer<SettingCentreViewController> centre;
};

TEST_F(SettingsScreensTest, RowsFollowTheRoleAndTheEdition)
{
    struct Case {
        const char *name;
        qint64 systemRole;
        qint64 edition;
        QList<QStringList> rows;
        int requests;
    };
    // The operator edition has one row more, for recommending the app. A self-registered user has
    // no switches row, so that screen must not ask for the switches at all.
    const Case cases[] = {
        {"store edition", 1, 9002002,
         {{"信息接收", "关于软件"}, {"问题反馈", "一键客服", "在线问答", "注销登录"}}, 1},
        {"operator edition", 1, 9002001,
         {{"信息接收", "好友推荐", "关于软件"}, {"问题反馈", "一键客服", "在线问答", "注销登录"}}, 1},
        {"self-registered", 2, 9002002, {{"问题反馈", "关于软件"}, {"一键客服", "在线问答", "注销登录"}}, 0},
    };
    first.on("POST", kPath, answer("getMessageSink", "success", switches("1", "0", "1")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The expected number of requests is per case, so those of the case before are forgotten.
        first.clearRequests();
        SettingData::sharedSettingData().systemUserRole = c.systemRole;
        // Edition and role are in place before the screen is made, because it has to build its
        // rows from them.
        BwkKit::setAppTargetCode(c.edition);
        centre = show(new SettingCentreViewController);
        EXPECT_EQ(rows(), c.rows);
        // Where no request is expected the wait below is satisfied at once; this pause gives an
        // unwanted one the time to show up.
        testsupport::spin(100ms);
        ASSERT_TRUE(testsupport::waitFor([&] { return first.requestCount() >= c.requests; }));
        EXPECT_EQ(operations(first).size(), c.requests);
        // Edition and role are added up to get a file name per case: 9002003, 9002002 and 9002004,
        // so no picture overwrites another.
        testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("settings-%1").arg(c.edition + c.systemRole));
    }
}

TEST_F(SettingsScreensTest, TheSwitchesLoadAndSaveOnlyWhatChanged)
{
    first.on("POST", kPath, answer("getMessageSink", "success", switches("1", "0", "1")));
    centre = show(new SettingCentreViewController);
    // Tapping the row before the load is confirmed would start another load, and the request count
    // below would be off.
    ASSERT_TRUE(testsupport::waitFor([&] { return centre->settingsConfirmed(); }));
    EXPECT_EQ(soapChildren(first.lastRequest().body, QStringLiteral("getMessageSink")),
              (QList<QPair<QString, QString>>{{"userId", "12345$11000000"}}));
    ASSERT_TRUE(tapRow(QStringLiteral("信息接收")));
    ASSERT_TRUE(centre->popover());
    EXPECT_EQ(centre->popover()->listView()->numberOfRows(0), 3);
    testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("settings-switches"));
    // Done without a change sends nothing.
    centre->popover()->doneButton()->sendActions(platform::Control::Event::TouchUpInside);
    // Time for a request that should not come; the list of operations must still hold just the
    // first load.
    testsupport::spin(100ms);
    EXPECT_EQ(operations(first), QStringList({"getMessageSink"}));

    // The next request is a save, so the reply is swapped for one that answers messageSink.
    first.on("POST", kPath, answer("messageSink", "success", switches("1", "1", "1")));
    ASSERT_TRUE(tapRow(QStringLiteral("信息接收")));
    ASSERT_TRUE(centre->popover());
    centre->popover()->listView()->tapAt(centre->popover()->listView()->rectForRow({0, 1}).center());
    // Row 1 was "0" and is flipped at once, before done is pressed: the edit lives in setDict
    // until it is saved.
    EXPECT_EQ(marks(), QStringList({"1", "1", "1"}));
    centre->popover()->doneButton()->sendActions(platform::Control::Event::TouchUpInside);
    ASSERT_TRUE(waitForHud(QStringLiteral("短信息接收设置成功")));
    // Done with no edit sends nothing, but a save carries all three switches, the two unchanged
    // ones included.
    EXPECT_EQ(soapChildren(first.lastRequest().body, QStringLiteral("messageSink")),
              (QList<QPair<QString, QString>>{{"userId", "12345$11000000"}, {"safetytransport", "1"}, {"notice", "1"},
                                              {"teacherCommentInfo", "1"}}));
    // Once the server accepts, dataDict holds the same values as the edited setDict. A refused
    // save leaves the two different, as the next test checks.
    EXPECT_EQ(centre->dataDict(), centre->setDict());
}

TEST_F(SettingsScreensTest, AfterAFailedLoadNoSaveGoesOutUntilALoadWorks)
{
    first.on("POST", kPath, FakeReply::html("<html>502</html>", 502));
    centre = show(new SettingCentreViewController);
    // Waits for the request and not for settingsConfirmed(), which stays false here; the spin then
    // lets the error page be handled.
    ASSERT_TRUE(first.waitForRequests(1));
    testsupport::spin(100ms);
    EXPECT_FALSE(centre->settingsConfirmed());
    // The row loads again; still failing: the failure, no pop-up, no save.
    ASSERT_TRUE(tapRow(QStringLiteral("信息接收")));
    ASSERT_TRUE(waitForHud(QStringLiteral("网络请求失败，请您重试")));
    EXPECT_FALSE(centre->popover());
    // Two loads, one when the screen opened and one from the tap, and no messageSink: switches
    // that were not loaded must not be written back.
    EXPECT_EQ(operations(first), QStringList({"getMessageSink", "getMessageSink"}));
    // Now it works: the pop-up opens on the loaded switches.
    first.on("POST", kPath, answer("getMessageSink", "success", switches("0", "1", "0")));
    ASSERT_TRUE(tapRow(QStringLiteral("信息接收")));
    // The pop-up has to wait for the load's reply here, whereas with confirmed switches it is
    // there right after the tap.
    ASSERT_TRUE(testsupport::waitFor([&] { return centre->popover() != nullptr; }));
    EXPECT_EQ(marks(), QStringList({"0", "1", "0"}));
    // A refused save keeps the edit for the next done.
    first.on("POST", kPath, answer("messageSink", "fail", QStringLiteral("参数不正确")));
    // Flips the first switch, so the marks go from 0, 1, 0 to 1, 1, 0, and the refusal must not
    // take that back.
    centre->popover()->listView()->tapAt(centre->popover()->listView()->rectForRow({0, 0}).center());
    centre->popover()->doneButton()->sendActions(platform::Control::Event::TouchUpInside);
    ASSERT_TRUE(waitForHud(QStringLiteral("参数不正确")));
    EXPECT_EQ(marks(), QStringList({"1", "1", "0"}));
    EXPECT_NE(centre->dataDict(), centre->setDict());
}

TEST_F(SettingsScreensTest, HotlineHelpAndTheAppSheet)
{
    // The row that opens the share sheet is in the operator edition only, and the edition has to
    // be set before the screen is made.
    BwkKit::setAppTargetCode(SettingCentreViewController::kOperatorEdition);
    first.on("POST", kPath, answer("getMessageSink", "success", switches("1", "1", "1")));
    centre = show(new SettingCentreViewController);
    // Neither row needs the switches, so both are tapped without waiting for the load.
    ASSERT_TRUE(tapRow(QStringLiteral("一键客服")));
    ASSERT_TRUE(tapRow(QStringLiteral("在线问答")));
    const QList<QUrl> opened = platform::UrlOpener::recorded();
    ASSERT_EQ(opened.size(), 2);
    // The hotline is dialled without the hyphens it is written with.
    EXPECT_EQ(opened.at(0), QUrl(QStringLiteral("tel:") + platform::Config::serviceHotline().remove(QLatin1Char('-'))));
    EXPECT_EQ(opened.at(1), QUrl(platform::Config::baseUrl(platform::Server::Download) + QStringLiteral("/oem/bwk/bwk_brightwick.html")));

    // Starts from a clean share service, so the sheet found below is the one this tap opened.
    platform::ShareSdk::shared().reset();
    ASSERT_TRUE(tapRow(QStringLiteral("好友推荐")));
    ASSERT_TRUE(testsupport::waitFor([] { return platform::ShareSdk::shared().visibleSheet() != nullptr; }));
    const auto items = platform::ShareSdk::shared().visibleSheet()->items();
    // Checks just the two ends of the list: text message first, QQ space last.
    EXPECT_EQ(items.first().target(), platform::ShareTarget::Sms);
    EXPECT_EQ(items.last().title(), platform::ShareSdk::targetName(platform::ShareTarget::QQSpace));
    // The sheet must close on this notification alone, with no tap on the sheet itself.
    platform::NotificationCenter::defaultCenter().post(AppNotifications::TouchAPNStatusBar);
    ASSERT_TRUE(testsupport::waitFor([] { return platform::ShareSdk::shared().visibleSheet() == nullptr; }));
}

TEST_F(SettingsScreensTest, FeedbackIsCheckedSentEscapedOnceAndThanked)
{
    auto *feedback = show(new FeedBackViewController);
    platform::TextView *text = feedback->feedBackTextView();
    testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("settings-feedback-empty"));
    struct Case {
        QString text;
        const char *hud;
    };
    // The untouched placeholder counts as no text, and 201 characters is one over the limit.
    const Case refused[] = {
        {FeedBackViewController::kPlaceholder, "请输入您的宝贵意见"},
        {QString(201, QLatin1Char('x')), "您输入的字数超过了200字"},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.hud);
        text->setText(c.text);
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return feedback->postButton(); }));
        ASSERT_TRUE(waitForHud(QString::fromUtf8(c.hud)));
        // Both are refused on the device, before a request is made.
        EXPECT_EQ(first.requestCount(), 0);
    }
    first.on("POST", kPath, answer("feedback", "fail", QStringLiteral("太频繁")));
    text->becomeFirstResponder();
    // Exactly 200 characters pass the length check: the server's own refusal shows up, which
    // proves that the text was sent.
    text->setText(QString(200, QLatin1Char('y')));
    testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("settings-feedback-typed"));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return feedback->postButton(); }));
    ASSERT_TRUE(waitForHud(QStringLiteral("太频繁")));
    // The text stays after a refusal, so the user can send it again without retyping.
    EXPECT_EQ(text->text(), QString(200, QLatin1Char('y')));

    // Read back by an XML parser, the text is exactly what was typed.
    first.on("POST", kPath, answer("feedback", "success", QStringLiteral("提交成功")));
    // Holds characters that would break the XML if they went in as they are; unescaped, <b> would
    // open an element of its own.
    text->setText(QStringLiteral("好&<b>"));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return feedback->postButton(); }));
    ASSERT_TRUE(waitForHud(QStringLiteral("非常感谢您的意见反馈！")));
    // This compares the raw text of the body, where the three characters appear as entities; the
    // parser below turns them back.
    EXPECT_EQ(soapChildren(first.lastRequest().body, QStringLiteral("feedback")),
              (QList<QPair<QString, QString>>{{"userId", "12345$11000000"}, {"feedbackConent", "好&amp;&lt;b&gt;"}}));
    QXmlStreamReader xml(first.lastRequest().body);
    QString sent;
    // Reads on to the end of the document after the text is found, so hasError() speaks for the
    // whole request and not just its beginning.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("feedbackConent"))
            sent = xml.readElementText();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(sent, QStringLiteral("好&<b>"));
}

TEST_F(SettingsScreensTest, TheVersionCheckComparesThreePartsAndOffersTheUpdate)
{
    struct Case {
        const char *installed;
        const char *server;
        bool newer;
    };
    // Parts are compared from the left as numbers: 2.1.9 is not newer than 2.2.0, since 1 < 2
    // settles it before the 9 is reached. A part that is missing or not a number counts as 0, so
    // 2.1 equals 2.1.0, an empty version is below 0.0.1, and 2.x.5 beats 2.0.4 because 0 equals 0
    // and 5 > 4.
    const Case cases[] = {
        {"2.1.3", "2.2.0", true},  {"2.2.0", "2.1.9", false}, {"2.1.3", "2.1.3", false}, {"3.0.0", "2.5.0", false},
        {"2.1.0", "2.1", false},   {"2.0.4", "2.x.5", true},  {"2.1", "2.1.1", true},    {"", "0.0.1", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VersionInfoViewController::isNewer(QString::fromLatin1(c.installed), QString::fromLatin1(c.server)), c.newer)
            << c.installed << " vs " << c.server;

    // The store edition: no button, nothing sent.
    auto *store = show(new VersionInfoViewController);
    EXPECT_EQ(store->versionLabel()->text(), QStringLiteral("v") + CommonKit::fullVersion());
    EXPECT_EQ(store->checkUpdateButton(), nullptr);
    testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("settings-about-store"));

    // The operator edition asks the first host even for the second province.
    BwkKit::setAppTargetCode(SettingCentreViewController::kOperatorEdition);
    SettingData::sharedSettingData().provinceCode = QStringLiteral("62000000");
    // 99.0.0 stays ahead of the installed version as the app grows, so the update is offered
    // whatever fullVersion() returns.
    first.on("POST", kPath, answer("versionUpdate", "success",
                                   QJsonObject{{"version", "99.0.0"}, {"remark", "修复了若干问题"}, {"versionurl", "http://dl.example/app"}}));
    auto *about = show(new VersionInfoViewController);
    testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("settings-about-operator"));
    // The version reads whole in its own place, right-aligned; the name beside it reads
    // whole too and keeps clear of the version's text.
    const QString version = QStringLiteral("v") + CommonKit::fullVersion();
    platform::Label *versionLabel = about->versionLabel();
    EXPECT_EQ(versionLabel->frame(), QRectF(210, 77, 90, 24));
    EXPECT_TRUE(versionLabel->textAlignment() & Qt::AlignRight);
    // A single entry equal to the whole text means that the version was neither wrapped nor cut
    // short.
    EXPECT_EQ(versionLabel->lineTexts(), QStringList{version});
    platform::Label *nameLabel = nullptr;
    // The screen has no accessor for this label, so it is found by its text among the direct
    // subviews.
    for (platform::View *view : about->view()->subviews()) {
        if (auto *label = qobject_cast<platform::Label *>(view); label && label->text() == QLatin1String("Brightwick"))
            nameLabel = label;
    }
    ASSERT_NE(nameLabel, nullptr);
    EXPECT_EQ(nameLabel->lineTexts(), QStringList{QStringLiteral("Brightwick")});
    // The text is right-aligned, so it starts at the frame's right edge less its own width. The
    // frame ends at 210 + 90 = 300; a version 40 wide would start at 260, and the name has to end
    // by then. Comparing with the frame's left edge would be stricter than needed.
    const qreal versionWidth = platform::TextMeasure::size(version, versionLabel->font()).width();
    EXPECT_LE(nameLabel->frame().right(), versionLabel->frame().right() - versionWidth);
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return about->checkUpdateButton(); }));
    ASSERT_TRUE(testsupport::waitFor([] { return !platform::AlertView::visibleAlerts().isEmpty(); }));
    // The province set above belongs to the second host, so a check sent by province would show up
    // here.
    EXPECT_EQ(callsTo(second, kPath), 0);
    EXPECT_EQ(soapChildren(first.lastRequest().body, QStringLiteral("versionUpdate")),
              (QList<QPair<QString, QString>>{{"osType", "002"}}));
    EXPECT_EQ(platform::AlertView::visibleAlerts().first()->title(), QStringLiteral("更新提示"));
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("立即升级")));
    // The address comes from the versionurl of the reply and is opened unchanged, and only once.
    EXPECT_EQ(platform::UrlOpener::recorded(), QList<QUrl>({QUrl("http://dl.example/app")}));
    ASSERT_TRUE(testsupport::waitFor([] { return platform::AlertView::visibleAlerts().isEmpty(); }));

    // Depends on the app's own version being 2.1.0 or later; the missing third part counts as 0.
    // The reply needs no remark or address because nothing is offered.
    first.on("POST", kPath, answer("versionUpdate", "success", QJsonObject{{"version", "2.1"}}));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return about->checkUpdateButton(); }));
    ASSERT_TRUE(waitForHud(QStringLiteral("当前已是最新版本")));
    // A failed check shows a fixed text and not the server's msg, unlike a refused feedback or a
    // refused save.
    first.on("POST", kPath, answer("versionUpdate", "fail", QStringLiteral("维护中")));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return about->checkUpdateButton(); }));
    ASSERT_TRUE(waitForHud(QStringLiteral("系统升级失败，请重试")));
}

TEST_F(SettingsScreensTest, LogoutForgetsTheLoginAndTheCachesAfterAConfirmation)
{
    SettingData &data = SettingData::sharedSettingData();
    // With this role the settings centre loads no switches, so the test needs no server reply.
    data.systemUserRole = 2;
    // The login is put in every place that logging out has to clean: the keychain here, the
    // defaults next, then the settings file and the documents folder.
    LoginViewController::keepLogin(QStringLiteral("13800000001"), QStringLiteral("Sun2024go"));
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    defaults.setValue(LoginViewController::kUsernameDefaultsKey, QStringLiteral("13800000001"));
    defaults.setValue(LoginViewController::kPasswordDefaultsKey, QStringLiteral("Sun2024go"));
    defaults.setValue(QStringLiteral("changeType"), QStringLiteral("1"));
    data.upDateLoginStatus(true);
    // The search history is the counterpart: it has to survive the logout, which the checks on the
    // settings file confirm.
    data.upDateSearchArray({QStringLiteral("儿歌")});
    const QString documents = platform::Sandbox::documents();
    // Opening for writing creates an empty file, and the temporary object closes it at the end of
    // the statement. Its existence is all the test needs.
    QFile(documents + QStringLiteral("/voice.mp3")).open(QIODevice::WriteOnly);

    auto *root = new platform::ViewController;
    show(root);
    centre = new SettingCentreViewController;
    // Pushed over a plain root, so that the test can see logging out return to the bottom of the
    // stack.
    nav->pushViewController(centre, false);
    testsupport::spin();
    testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("settings-self-registered"));

    ASSERT_TRUE(tapRow(QStringLiteral("注销登录")));
    // Cancelling comes first: login state and stored name must be as they were, so nothing is
    // cleared before the confirmation.
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("取消")));
    EXPECT_TRUE(data.isLogin());
    EXPECT_EQ(defaults.stringForKey(LoginViewController::kUsernameDefaultsKey), QStringLiteral("13800000001"));

    // The first alert has to be gone. Otherwise the wait after the next tap would be met by the
    // old alert, and the confirming tap could land on it.
    ASSERT_TRUE(testsupport::waitFor([] { return platform::AlertView::visibleAlerts().isEmpty(); }));
    ASSERT_TRUE(tapRow(QStringLiteral("注销登录")));
    ASSERT_TRUE(testsupport::waitFor([] { return !platform::AlertView::visibleAlerts().isEmpty(); }));
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("确定")));
    ASSERT_TRUE(testsupport::waitFor([&] { return qobject_cast<LoginViewController *>(nav->presentedViewController()) != nullptr; }));
    // The login screen comes up over the controller while the settings centre is removed from the
    // stack below it.
    ASSERT_TRUE(testsupport::waitFor([&] { return nav->topViewController() == root; }));
    EXPECT_EQ(platform::KeychainItem(LoginViewController::kLoginKeychainItem).account(), QString());
    // A key that was removed reads as an empty text, so this covers both a deleted and an emptied
    // value.
    for (const QString &key : {LoginViewController::kUsernameDefaultsKey, LoginViewController::kPasswordDefaultsKey,
                               QStringLiteral("changeType")})
        EXPECT_EQ(defaults.stringForKey(key), QString()) << key.toStdString();
    EXPECT_FALSE(QFile::exists(documents + QStringLiteral("/voice.mp3")));
    // The settings file as another program reads it.
    QProcess python;
    // Parses the file with plistlib, so the check does not rest on the app's own reader.
    // ensure_ascii=False prints Chinese text as it is, so it can be compared directly.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import plistlib,sys,json;d=plistlib.load(open(sys.argv[1],'rb'));"
                                 "print(json.dumps([d.get('loginStatus'),d.get('loginIp'),d.get('loginDict'),d.get('search')],ensure_ascii=False))"),
                  SettingData::settingFilePath()});
    // Waits without a time limit; the result is false when the program could not be started.
    ASSERT_TRUE(python.waitForFinished(-1));
    // Login status, address and login record are reset to false, an empty text and an empty
    // dictionary, while the search history is still there.
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).trimmed(), QStringLiteral("[false, \"\", {}, [\"儿歌\"]]"));
    // Reads the file back over the values in memory, so the checks that follow are about what was
    // saved and not what the running app remembers.
    SettingData::sharedSettingData().reloadFromFile();
    EXPECT_FALSE(SettingData::sharedSettingData().isLogoIn);
    EXPECT_EQ(SettingData::sharedSettingData().searchArray, QVariantList({QStringLiteral("儿歌")}));
    EXPECT_TRUE(SettingData::sharedSettingData().loginDict.isEmpty());
}
