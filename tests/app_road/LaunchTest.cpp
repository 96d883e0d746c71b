/*
 * Starts the app against a scripted server and follows it from the launch screen through the
 * activity list, its pop-up and the login to the tab shell, checking what is sent, what is shown
 * and in which order. Replies are scripted before launch(), since the requests follow from it, and
 * waitForShell() marks the end of the way. Where a test launches more than once, quit() ends one
 * run before the next begins. The tests of the list asked for after a login build a shell
 * themselves instead, and the version comparison needs no app at all.
 */
#include "RoadFixture.h"

#include "core/NoticeWindow.h"
#include "core/foundation/CommonKit.h"
#include "info/ClassroomViewController.h"
#include "info/QMVWinterActivityPopView.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/KeychainItem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/fileserver/LateFileServer.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpQueue.h"
#include "platform/net/HttpRequest.h"
#include "platform/services/ShareSdk.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/Window.h"
#include "core/AppNotifications.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include "support/StillTap.h"

using testsupport::FakeReply;
using namespace std::chrono_literals;

namespace {

// A successful answer with nothing in it: no pop-up comes, so a test reaches the shell without
// having to close one.
const QByteArray kNoActivities = R"({"code":200,"msg":"查询成功","result":[]})";

// The event loop runs for 100 ms first, so that pending layout and painting have reached the
// screen before it is grabbed.
void shoot(const QString &name)
{
    testsupport::spin(100ms);
    platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), name);
}

} // namespace

class LaunchTest : public RoadFixture {
protected:
    void SetUp() override
    {
        RoadFixture::SetUp();
        // Anything not scripted is refused: the automatic login fails and the user is a guest.
        server.onAny(FakeReply::json(R"({"code":500,"msg":"用户名或密码错误"})"));
    }

    QString activityUrl() const { return server.url(QStringLiteral("/activity/getActivityInfoList")); }

    // A shell that asks for the activities after a login, the launch having shown `shownAtLaunch`.
    std::unique_ptr<CustomTabBarController> shellAskingForActivities(const QVariantList &shownAtLaunch)
    {
        // Without this the wait below would be satisfied at once by a request left from an earlier
        // case.
        server.clearRequests();
        // A launch leaves the activities it showed in this list. It is filled before the request
        // goes out, so it is in place when the answer is compared with it.
        SettingData::sharedSettingData().fistActArray = shownAtLaunch;
        auto shell = std::make_unique<CustomTabBarController>();
        shell->getApptActivityInfoList();
        // The request has reached the server, but its answer may not have been handled yet:
        // callers have to wait for that themselves. This is an EXPECT because an ASSERT cannot
        // leave a function that returns a value.
        EXPECT_TRUE(server.waitForRequests(1, 6000ms));
        return shell;
    }

    // The two entries differ on purpose: the first asks for the user's id and has a button, the
    // second has neither. All three addresses go in with one arg() call, which fills the markers
    // in a single pass, so nothing inside an address is taken for another marker.
    QByteArray twoActivities() const
    {
        return QStringLiteral(R"({"code":200,"msg":"","result":[
            {"PKID":"1","PictureUrl":"%1","URL":"http://example.org/a","Params":"userId","BtnPicUrl":"%2"},
            {"PKID":"2","PictureUrl":"%3","URL":"http://example.org/b","Params":"","BtnPicUrl":""}]})")
            .arg(server.url(QStringLiteral("/pic/one.png")), server.url(QStringLiteral("/pic/button.png")),
                 server.url(QStringLiteral("/pic/two.png")))
            .toUtf8();
    }
};

TEST_F(LaunchTest, GuestsFirstRequestIsTheActivityListWithExactlyTheAppsArguments)
{
    server.on("GET", "/activity/getActivityInfoList", FakeReply::json(kNoActivities));
    launch();
    ASSERT_NE(launchScreen(), nullptr);
    shoot(QStringLiteral("road-launch-screen"));
    // The pause ends with two requests at once, the activity list and the welcome picture
    // beside it; the picture's may reach the server first.
    ASSERT_TRUE(server.waitForRequests(1, 6000ms));
    QList<testsupport::RecordedRequest> sent = server.requests();
    // When the picture's request came first, the list's may still be on its way: wait for the
    // second, then skip the first, so that the checks below look at the list's request in either
    // order.
    if (sent.first().path == "/SettingInterface.asmx/getWelcomePagePic") {
        ASSERT_TRUE(server.waitForRequests(2, 6000ms));
        sent = server.requests().mid(1);
    }
    const auto first = sent.first();
    EXPECT_EQ(first.method, "GET");
    EXPECT_EQ(first.path, "/activity/getActivityInfoList");
    // A list of pairs and not a map, so the order counts too, and an extra argument fails. A
    // guest's province and role are sent empty, not left out.
    const QList<QPair<QString, QString>> expected = {
        {QStringLiteral("provinceCode"), QString()}, {QStringLiteral("userRole"), QString()},
        {QStringLiteral("isTest"), QString()},       {QStringLiteral("appType"), QStringLiteral("2")},
        {QStringLiteral("deviceType"), QStringLiteral("1")}, {QStringLiteral("version"), CommonKit::bundleVersion()}};
    EXPECT_EQ(first.queryItems, expected);

    // With no activities the login follows at once; refused, the user goes on as a guest.
    CustomTabBarController *shell = waitForShell();
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(SettingData::sharedSettingData().userType, UserTypeGuest);
    EXPECT_FALSE(SettingData::sharedSettingData().isLogoIn);
    ASSERT_EQ(shell->viewControllers().size(), 4);
    EXPECT_NE(qobject_cast<ClassroomViewController *>(shell->viewControllers().at(0)), nullptr);
    EXPECT_EQ(shell->selectedIndex(), 0);
    // The shell replaced the launch screen as the window's root.
    EXPECT_EQ(launchScreen(), nullptr);
    // Only keeps the HUD out of the screenshot; the result of the wait is not checked.
    testsupport::waitFor([] { return !platform::ProgressHUD::isVisible(); }, 6000ms);
    shoot(QStringLiteral("road-shell-guest"));
}

// The guest's first tab asks for its articles as it opens and the shell checks the store; a
// reply (or a refusal) to either takes the HUD's text away. Whatever they answer, and however
// soon, the network message stays for the time a HUD text shows before anything replaces it.
TEST_F(LaunchTest, WithoutNetworkTheMessageShowsAndTheAppOpensForAGuest)
{
    const QString message = QStringLiteral("亲，检测到您的网络未连接噢");
    // Lives as long as the test, so that its address goes on refusing connections when the last
    // case uses it.
    const testsupport::HeldPort refusing;
    const QByteArray noServer = refusing.baseUrl().toLatin1();
    // The competing answers come late, at once, or as refused connections, because each of these
    // could replace the HUD's text at a different moment.
    const struct {
        const char *name;
        std::chrono::milliseconds replyAfter;
        bool serverUp;
    } cases[] = {
        {"replies held back", 8000ms, true},
        {"replies at once", 0ms, true},
        {"no server: refused at once", 0ms, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        platform::Reachability::setOverride(platform::Reachability::Status::NotReachable);
        server.clearRequests();
        server.on("GET", "/cn/lookup", FakeReply::json("{}").withDelay(c.replyAfter));
        server.on("GET", "/public/studyMethod",
                  FakeReply::json(R"({"code":200,"msg":"","result":{"lists":[]}})").withDelay(c.replyAfter));
        // Every server address is set again before each launch, so none stays from the case
        // before.
        for (const char *name : kServers)
            qputenv((QByteArray("BRIGHTWICK_URL_") + name).constData(), c.serverUp ? server.baseUrl().toUtf8() : noServer);
        launch();

        // When the message came is known to lie after the last look that did not see it.
        const auto shown = [&message] {
            return platform::ProgressHUD::status() == message && platform::ProgressHUD::kind() == platform::ProgressHUD::Kind::Error;
        };
        QElapsedTimer clock;
        clock.start();
        // Read right after a look that did not see the message, so the message came no earlier
        // than this. The time measured from here can be a little too long but never too short:
        // seen missing at 400 ms, up at 401 and gone at 2401, it counts as 2001 ms. Polling
        // therefore cannot make the check below fail by itself.
        qint64 notYetShown = 0;
        while (!shown()) {
            notYetShown = clock.elapsed();
            testsupport::spin(1ms);
        }
        ASSERT_TRUE(shown());
        while (shown())
            testsupport::spin(1ms);
        // The HUD's own timer is a coarse one, which may end the text up to 5% early.
        EXPECT_GE(clock.elapsed() - notYetShown, platform::ProgressHUD::displayDurationMs(message) * 95 / 100);

        ASSERT_NE(waitForShell(), nullptr);
        EXPECT_EQ(SettingData::sharedSettingData().userType, UserTypeGuest);
        // Without a network the launch skips the activity list altogether. The check waits for the
        // shell, when the launch has passed the point where it would have asked.
        for (const auto &request : server.requests())
            EXPECT_NE(request.path, "/activity/getActivityInfoList");
        quit();
    }
}

TEST_F(LaunchTest, ActivitiesShowFirstAndEveryWayOfClosingThemLeadsToTheShell)
{
    server.on("GET", "/activity/getActivityInfoList", FakeReply::json(twoActivities()));
    server.on("GET", "/pic/one.png", FakeReply::text(testsupport::imageBytes(QColor(250, 160, 60), QSize(320, 568))).withHeader("Content-Type", "image/png"));
    server.on("GET", "/pic/two.png", FakeReply::text(testsupport::imageBytes(QColor(90, 170, 240), QSize(320, 568))).withHeader("Content-Type", "image/png"));
    server.on("GET", "/pic/button.png", FakeReply::text(testsupport::imageBytes(QColor(255, 255, 255), QSize(80, 40))).withHeader("Content-Type", "image/png"));

    struct Case {
        const char *name;
        std::function<void(RootViewController *, QMVWinterActivityPopView *)> close;
    };
    // The second way never touches the pop-up: the posted notification alone has to take it down
    // and let the launch go on.
    const Case cases[] = {
        {"close button", [](RootViewController *, QMVWinterActivityPopView *pop) { pop->closeButtonClick(); }},
        {"push reaction",
         [](RootViewController *, QMVWinterActivityPopView *) {
             platform::NotificationCenter::defaultCenter().post(AppNotifications::TouchAPNStatusBar);
         }},
    };
    // Each way of closing gets a launch of its own, since closing the pop-up ends that launch's
    // only showing of it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        launch();
        RootViewController *root = launchScreen();
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(testsupport::waitFor([root] { return root->noticeWindow()->isShowing(); }, 6000ms));
        const auto pops = root->noticeWindow()->window()->findChildren<QMVWinterActivityPopView *>();
        ASSERT_EQ(pops.size(), 1);
        QMVWinterActivityPopView *pop = pops.first();
        EXPECT_EQ(pop->array().size(), 2);
        // The launch records what it showed, so that the shell can leave these activities out when
        // it asks again after a login.
        EXPECT_EQ(SettingData::sharedSettingData().fistActArray.size(), 2);
        // Higher than the status bar's own level, so that the pop-up covers the bar as well.
        EXPECT_EQ(root->noticeWindow()->window()->windowLevel(), platform::WindowLevel::StatusBar + 3);
        // Comparing addresses picks out the first case, as one screenshot is enough. The wait for
        // the picture is for the screenshot only, and a picture that does not come fails nothing
        // here.
        if (&c == &cases[0]) {
            testsupport::waitFor([pop] { return !pop->findChildren<platform::ImageView *>().first()->image().isNull(); }, 3000ms);
            shoot(QStringLiteral("road-activity-popup"));
        }
        const int before = server.requestCount();
        c.close(root, pop);
        EXPECT_FALSE(root->noticeWindow()->isShowing());
        // Nothing is sent at once: the login follows a second later.
        EXPECT_EQ(server.requestCount(), before);
        ASSERT_NE(waitForShell(), nullptr);
        quit();
        server.clearRequests();
    }
}

TEST_F(LaunchTest, AfterALoginTheShellShowsOnlyTheActivitiesTheLaunchDidNotShow)
{
    server.on("GET", "/activity/getActivityInfoList", FakeReply::json(twoActivities()));
    // Parsed from the very reply the server sends, so the lists below hold the same maps as those
    // the app reads, picture addresses included.
    const QVariantList both = QJsonDocument::fromJson(twoActivities()).object().value(QStringLiteral("result")).toArray().toVariantList();
    // The reply always holds activities 1 and 2. If the launch showed 1, the pop-up gets 2 alone;
    // if it showed both, nothing is left and no pop-up may appear.
    const struct {
        const char *name;
        QVariantList shownAtLaunch;
        QVariantList popUp;
    } cases[] = {
        {"one shown", {both.first()}, {both.last()}},
        {"all shown", both, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto shell = shellAskingForActivities(c.shownAtLaunch);
        // A missing pop-up proves something only once the answer has been handled; before that it
        // would be missing in any case.
        if (c.popUp.isEmpty()) {
            // The list's answer would show the pop-up as it is handled.
            testsupport::waitForRequestsToEnd();
            EXPECT_FALSE(shell->noticeWindow()->isShowing());
            continue;
        }
        ASSERT_TRUE(testsupport::waitFor([&] { return shell->noticeWindow()->isShowing(); }, 6000ms));
        const auto pops = shell->noticeWindow()->window()->findChildren<QMVWinterActivityPopView *>();
        ASSERT_EQ(pops.size(), 1);
        EXPECT_EQ(pops.first()->array(), c.popUp);
        pops.first()->closeButtonClick();
        EXPECT_FALSE(shell->noticeWindow()->isShowing());
    }
}

TEST_F(LaunchTest, AnActivityListOfFiftyThousandLeavesTheShellAnsweringTaps)
{
    // Every entry has its own id, picture and address, so none can be dropped as a duplicate of
    // another.
    QJsonArray many;
    for (int i = 0; i < 50000; ++i)
        many.append(QJsonObject{{"PKID", QString::number(i)},
                                {"PictureUrl", server.url(QStringLiteral("/p/%1.png").arg(i))},
                                {"URL", QStringLiteral("http://example.org/%1").arg(i)},
                                {"Params", "userId"},
                                {"BtnPicUrl", server.url(QStringLiteral("/b.png"))}});
    const QByteArray reply = QJsonDocument(QJsonObject{{"code", 200}, {"msg", ""}, {"result", many}}).toJson(QJsonDocument::Compact);
    ASSERT_LT(reply.size(), platform::HttpRequest::kMaxTextReplyBytes);  // a reply the request takes whole
    server.on("GET", "/activity/getActivityInfoList", FakeReply::json(reply));
    // The cases load different steps. With none shown, all 50000 are left for the pop-up, which
    // still makes only six pages; with all shown, each has to be recognised among 50000 others and
    // nothing is left.
    const struct {
        const char *name;
        QVariantList shownAtLaunch;
        int pages;  // 0: no pop-up
    } cases[] = {
        {"none shown at launch", {}, 6},
        {"all shown at launch", many.toVariantList(), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto shell = shellAskingForActivities(c.shownAtLaunch);
        // The thread's processor time and not the clock on the wall, so waiting for the server or
        // a busy machine does not count against the app.
        const qreal askedAtCpuMs = testsupport::threadCpuMs();
        // The shell does not hand out its request, so it is found in the shared queue by the end
        // of its path. Keeping the pointer lets its state be read after it has ended.
        platform::HttpRequestPtr fetch;
        for (const platform::HttpRequestPtr &request : platform::HttpQueue::shared().operations()) {
            if (request->url().path().endsWith(QStringLiteral("getActivityInfoList")))
                fetch = request;
        }
        ASSERT_NE(fetch, nullptr);
        ASSERT_TRUE(testsupport::waitFor([&] { return fetch->isEnded(); }, 60000ms));
        // Minutes on the main thread when every activity was compared with every shown one
        // and became a page; a generous bound on its processor time all the same.
        EXPECT_LT(testsupport::threadCpuMs() - askedAtCpuMs, testsupport::cpuBound(30000));
        // A request that failed has ended too, so the wait above does not show that the list was
        // really taken.
        EXPECT_EQ(fetch->state(), platform::HttpRequest::State::Finished);

        // Nothing of the list is left queued: a call queued now comes after little of the main
        // thread's processor time.
        bool queuedRan = false;
        const qreal queuedAtCpuMs = testsupport::threadCpuMs();
        // Qt delivers the events posted to a thread in the order they were posted, at equal
        // priority, so this call runs only after the work already waiting there.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [&queuedRan] { queuedRan = true; }, Qt::QueuedConnection);
        EXPECT_TRUE(testsupport::waitFor([&] { return queuedRan; }, 60000ms));
        EXPECT_LT(testsupport::threadCpuMs() - queuedAtCpuMs, testsupport::cpuBound(1000));
        if (c.pages == 0) {
            EXPECT_FALSE(shell->noticeWindow()->isShowing());
            continue;
        }
        ASSERT_TRUE(shell->noticeWindow()->isShowing());
        const auto pops = shell->noticeWindow()->window()->findChildren<QMVWinterActivityPopView *>();
        ASSERT_EQ(pops.size(), 1);
        QMVWinterActivityPopView *pop = pops.first();
        // The pop-up keeps the whole list; only the number of pages built from it is limited.
        EXPECT_EQ(pop->array().size(), 50000);
        EXPECT_EQ(pop->pageControl()->numberOfPages(), c.pages);
        // Counts the views really made, as the dots alone would not show pages built beyond the
        // limit. The content is just as wide as those pages, so no swipe leads past the last one.
        EXPECT_EQ(pop->scrollView()->subviews().size(), c.pages);
        EXPECT_EQ(pop->scrollView()->contentSize().width(), pop->frame().width() * c.pages);
        // A tap on the screen instead of a direct call to closeButtonClick(), because the test is
        // about the shell still answering touches.
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return pop->closeButton(); }));
        EXPECT_TRUE(testsupport::waitFor([&] { return !shell->noticeWindow()->isShowing(); }));
    }
}

TEST_F(LaunchTest, TheGuestTabPromptKeepsTheTabAndOffersTheLogin)
{
    server.on("GET", "/activity/getActivityInfoList", FakeReply::json(kNoActivities));
    launch();
    CustomTabBarController *shell = waitForShell();
    ASSERT_NE(shell, nullptr);
    // The tab already selected comes last: for a guest even that one raises the prompt.
    for (int tab : {1, 2, 3, 0}) {
        SCOPED_TRACE(tab);
        shell->tapTab(tab);
        const auto alerts = platform::AlertView::visibleAlerts();
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_EQ(alerts.first()->message(), QStringLiteral("亲，请点击立即登录！如未注册，请在登录页面内点击“注册”按钮进行注册。"));
        EXPECT_EQ(alerts.first()->buttonTitles(), QStringList({QStringLiteral("我知道了"), QStringLiteral("立即登录")}));
        EXPECT_EQ(shell->selectedIndex(), 0);
        // The prompt is the same for every tab, so it is pictured once, after a pause for it to
        // settle.
        if (tab == 1) {
            testsupport::spin(400ms);
            shoot(QStringLiteral("road-guest-prompt"));
        }
        // Button 0 only closes the prompt. The wait after it matters for the next round, which
        // expects exactly one visible alert.
        alerts.first()->clickButtonAtIndex(0);
        testsupport::waitFor([] { return platform::AlertView::visibleAlerts().isEmpty(); });
        EXPECT_EQ(shell->presentedViewController(), nullptr);
    }

    // "立即登录" presents the login screen in the layout for the screen's mode.
    const struct {
        QSize mode;
        QString layout;
    } modes[] = {{QSize(640, 1136), QStringLiteral("LoginViewController-ip5")},
                 {QSize(640, 960), QStringLiteral("LoginViewController")},
                 {QSize(), QStringLiteral("LoginViewController")}};
    for (const auto &m : modes) {
        SCOPED_TRACE(m.layout.toStdString());
        // Set before the prompt is answered, so that the login screen is made under this mode.
        platform::Screen::main().setCurrentModeSize(m.mode);
        shell->tapTab(3);
        ASSERT_EQ(platform::AlertView::visibleAlerts().size(), 1);
        platform::AlertView::visibleAlerts().first()->clickButtonAtIndex(1);
        ASSERT_TRUE(testsupport::waitFor([shell] { return shell->presentedViewController() != nullptr; }));
        platform::ViewController *login = shell->presentedViewController();
        // Compares the exact class, where a cast would accept a subclass as well.
        EXPECT_STREQ(login->metaObject()->className(), "LoginViewController");
        EXPECT_EQ(login->nibName(), m.layout);
        login->dismissViewController(false);
        // The next round waits for a presented screen, and this one, if it were still there, would
        // end that wait too early with the wrong layout.
        testsupport::waitFor([shell] { return shell->presentedViewController() == nullptr; });
        testsupport::waitFor([] { return platform::AlertView::visibleAlerts().isEmpty(); });
    }
}

TEST_F(LaunchTest, ANewerStoreVersionShowsTheUpdateAlertAndItsButtonOpensTheStore)
{
    server.on("GET", "/activity/getActivityInfoList", FakeReply::json(kNoActivities));
    server.on("GET", "/cn/lookup", FakeReply::json(R"({"resultCount":1,"results":[{"version":"999.0.0"}]})"));
    launch();
    ASSERT_NE(waitForShell(), nullptr);
    // Looks for the title among all visible alerts, since the answer to the store check comes at a
    // time of its own after the shell is up.
    ASSERT_TRUE(testsupport::waitFor([] {
        for (auto *alert : platform::AlertView::visibleAlerts())
            if (alert->title() == QStringLiteral("更新提示"))
                return true;
        return false;
    }));
    platform::AlertView *alert = platform::AlertView::visibleAlerts().last();
    EXPECT_EQ(alert->message(), QStringLiteral("AppStore发现新版本了哦"));
    EXPECT_EQ(alert->buttonTitles(), QStringList({QStringLiteral("以后再说"), QStringLiteral("立即升级")}));
    alert->clickButtonAtIndex(1);
    ASSERT_EQ(platform::UrlOpener::recorded().size(), 1);
    // Only the end is compared: the address has to lead to this app's entry, whatever stands
    // before the id.
    EXPECT_TRUE(platform::UrlOpener::recorded().first().toString().endsWith(platform::Config::appStoreId()));
}

TEST(StoreVersion, IsNewerComparesEachPartAsANumber)
{
    // As text "1.10.0" sorts before "1.9.9", but its second part is 10 against 9, so it is newer.
    // An empty store version is never newer, so a lookup without a version raises no alert.
    const struct {
        const char *store, *installed;
        bool newer;
    } cases[] = {
        {"1.10.0", "1.9.9", true}, {"2.0.0", "1.9.9", true}, {"1.9.9", "1.9.9", false},
        {"1.9.8", "1.9.9", false}, {"", "1.9.9", false},     {"1.9.10", "1.9.9", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CustomTabBarController::isNewerVersion(QString::fromLatin1(c.store), QString::fromLatin1(c.installed)), c.newer)
            << c.store << " vs " << c.installed;
}

TEST_F(LaunchTest, TheDeviceIdIsMadeOnceAsThirtyTwoUpperCaseHexDigits)
{
    server.on("GET", "/activity/getActivityInfoList", FakeReply::json(kNoActivities));
    // Anchored at both ends, so a longer id or one with dashes or small letters does not match.
    const QRegularExpression form(QStringLiteral("^[0-9A-F]{32}$"));
    // An item whose account is empty counts as missing.
    platform::KeychainItem(AppDelegate::kDeviceIdItem).setAccount(QString());
    // The id is read once the launch screen has painted its first frame.
    const auto deviceIdKnown = [] { return !SettingData::sharedSettingData().deviceidString.isEmpty(); };
    launch();
    EXPECT_TRUE(SettingData::sharedSettingData().deviceidString.isEmpty()) << "read before the first frame";
    ASSERT_TRUE(testsupport::waitFor(deviceIdKnown));
    const QString id = SettingData::sharedSettingData().deviceidString;
    EXPECT_TRUE(form.match(id).hasMatch()) << id.toStdString();
    // The id is kept as the item's account, and this is what the second launch has to find again
    // instead of making a new one.
    EXPECT_EQ(platform::KeychainItem(AppDelegate::kDeviceIdItem).account(), id);
    quit();
    launch();
    ASSERT_TRUE(testsupport::waitFor(deviceIdKnown));
    EXPECT_EQ(SettingData::sharedSettingData().deviceidString, id);
    // Two ids made in the same second still differ.
    EXPECT_NE(AppDelegate::makeDeviceId(), AppDelegate::makeDeviceId());
}

TEST_F(LaunchTest, TheFileServerFollowsTheAppIntoTheBackgroundAndBack)
{
    server.on("GET", "/activity/getActivityInfoList", FakeReply::json(kNoActivities));
    launch();
    // The launch itself has to create this folder: the next check finds it before the test has
    // written anything there.
    const QString root = QDir(platform::Sandbox::home()).filePath(QStringLiteral("Library/Private Documents/Temp"));
    EXPECT_TRUE(QDir(root).exists());
    EXPECT_EQ(app->httpServer().documentRoot(), root);
    // It starts once the launch screen's first frame is painted.
    EXPECT_FALSE(app->httpServer().isRunning()) << "started before the first frame";
    ASSERT_TRUE(testsupport::waitFor([this] { return app->httpServer().isRunning(); }));

    // The video still downloading is announced at the length its download stored under
    // "file_length"; any other file at its size.
    for (const char *name : {"vedio.mp4", "other.mp4"}) {
        QFile file(QDir(root).filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("0123456789");
    }
    // Both files hold ten bytes while the stored length is 5000, so the answer tells which number
    // was used: 5000 for "vedio.mp4" and 10 for "other.mp4". The value is stored as a double, yet
    // has to be announced as a whole number.
    platform::UserDefaults::standard().setValue(QStringLiteral("file_length"), 5000.0);
    // Only at the addresses the app makes for its player: the same file without the run's
    // prefix is not there for another local process.
    const auto headStatus = [](const QUrl &url) {
        auto head = platform::HttpRequest::create(url);
        // HEAD brings the headers without a body, so the announced 5000 bytes need not be there to
        // be read.
        head->setMethod("HEAD");
        head->startSynchronous();
        return std::pair{head->statusCode(), head->responseHeader("Content-Length")};
    };
    for (const auto &[name, length] : {std::pair{"vedio.mp4", "5000"}, std::pair{"other.mp4", "10"}}) {
        const QUrl url = platform::Config::fileServerUrl(QLatin1String(name));
        // The address has to name the port the server really listens on, because the requests
        // below go to it.
        EXPECT_EQ(url.port(), app->httpServer().listeningPort());
        EXPECT_EQ(headStatus(url), std::pair(200, QByteArray(length))) << name;
        EXPECT_EQ(headStatus(QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(url.port()).arg(QLatin1String(name)))).first, 404)
            << name;
    }

    auto &application = platform::Application::shared();
    // The second round shows that a server which was started again can also be stopped and started
    // again.
    for (int round = 0; round < 2; ++round) {
        application.enterBackground();
        // Checked without a wait: the server has to be down by the time enterBackground() returns.
        EXPECT_FALSE(app->httpServer().isRunning());
        application.enterForeground();
        // Coming back takes both steps, foreground and then active, and the server is checked only
        // after the second.
        application.becomeActive();
        EXPECT_TRUE(app->httpServer().isRunning());
    }
}

TEST_F(LaunchTest, TheLaunchPayloadIsKeptAndNothingElse)
{
    server.on("GET", "/activity/getActivityInfoList", FakeReply::json(kNoActivities));
    const QVariantMap payload{{QStringLiteral("Type"), 1},
                              {QStringLiteral("aps"), QVariantMap{{QStringLiteral("badge"), 5}}}};
    launch({{AppDelegate::kLaunchOptionsRemoteNotificationKey, payload}});
    EXPECT_EQ(app->dictUserInfo(), payload);
    // The payload has type 1 and a badge of 5, but one that arrives with the launch is not counted
    // as a new message: the unread count stays 0 and the phone does not vibrate.
    EXPECT_EQ(SettingData::sharedSettingData().getUnreadWithType(1), 0);
    EXPECT_EQ(app->vibrationCount(), 0);
    quit();
    // A value under the right key that is not a map is ignored, and the payload of the launch
    // before does not show through.
    launch({{AppDelegate::kLaunchOptionsRemoteNotificationKey, QStringLiteral("not a dictionary")}});
    EXPECT_TRUE(app->dictUserInfo().isEmpty());
}

TEST_F(LaunchTest, TheShellIsBuiltOnce)
{
    server.on("GET", "/activity/getActivityInfoList", FakeReply::json(kNoActivities));
    launch();
    CustomTabBarController *shell = waitForShell();
    ASSERT_NE(shell, nullptr);
    platform::ViewController *navigation = app->window()->rootViewController();
    // A copy of the tab pointers from before the repeated calls, so tabs built anew would differ
    // even if they were of the same classes.
    const auto first = shell->viewControllers();
    // Both calls repeat work that start-up has already done and must change nothing: the same
    // shell, the same root, the same tabs and the same selection. A second shell would lose the
    // state of the first.
    app->initTabbarController();
    shell->changeViewControllers();
    EXPECT_EQ(app->tabBarViewController(), shell);
    EXPECT_EQ(app->window()->rootViewController(), navigation);
    EXPECT_EQ(shell->viewControllers(), first);
    EXPECT_EQ(shell->selectedIndex(), 0);
}

// Start-up connects the sharing targets in their order with their keys; both weibo targets get
// the app's download page on the download server as their sign-in redirect, an address on that
// host whatever slash the server's setting ends in.
TEST_F(LaunchTest, TheSharingTargetsAreConnectedInOrderWithTheDownloadPageAsTheirRedirect)
{
    using platform::ShareTarget;
    server.on("GET", "/activity/getActivityInfoList", FakeReply::json(kNoActivities));
    const QString key = QStringLiteral("appKey"), secret = QStringLiteral("appSecret"), redirect = QStringLiteral("redirectUri");
    // Both spellings of the first host lead to the same page, with no slash missing and none
    // doubled. The last server shows that a port is kept.
    const struct {
        const char *base;
        const char *page;
    } downloadServers[] = {
        {"http://www.brightwick.example", "http://www.brightwick.example/brightwick/index.html"},
        {"http://www.brightwick.example/", "http://www.brightwick.example/brightwick/index.html"},
        {"http://127.0.0.1:8600/", "http://127.0.0.1:8600/brightwick/index.html"},
    };
    for (const auto &download : downloadServers) {
        SCOPED_TRACE(download.base);
        const QString page = QString::fromUtf8(download.page);
        // Built inside the loop because the redirect changes with the server. Only the two weibo
        // targets carry one, and Sms and Mail connect with an empty map. Whole maps are compared,
        // so a key too many fails like a missing one.
        const struct {
            ShareTarget target;
            QVariantMap connection;
        } expected[] = {
            {ShareTarget::SinaWeibo, {{key, QStringLiteral("5318406479")}, {secret, QStringLiteral("3f3875850ce7abe821a2d9a4b7f4e742")}, {redirect, page}}},
            {ShareTarget::TencentWeibo, {{key, QStringLiteral("635219847")}, {secret, QStringLiteral("9e030c05f9612f9390dc0687d0edf22d")}, {redirect, page}}},
            {ShareTarget::QQSpace, {{key, QStringLiteral("572940613")}, {secret, QStringLiteral("c4dd31813651cb4af7e4eb81cdb920bd")}}},
            {ShareTarget::Sms, {}},
            {ShareTarget::WeChatSession, {{QStringLiteral("appId"), QStringLiteral("wxd20b9c84a1e65f3b")}}},
            {ShareTarget::YiXinSession, {{QStringLiteral("appId"), QStringLiteral("yxf1c07a3e58b2d94c6e0a17f3b294e9c6")}}},
            {ShareTarget::Mail, {}},
        };
        // The sharing object is shared by all launches in this process, so the targets of the
        // round before have to go, or they would mix with the new ones.
        platform::ShareSdk::shared().reset();
        // Set before launch(), as start-up is when the redirect is made from it.
        qputenv("BRIGHTWICK_URL_DOWNLOAD", download.base);
        launch();
        const QList<ShareTarget> order = platform::ShareSdk::shared().connectedTargets();
        // Has to stop the test on a mismatch, because the loop below uses the same index for both
        // lists and would read past the end of the expected ones.
        ASSERT_EQ(order.size(), std::size(expected));
        for (qsizetype i = 0; i < order.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(order.at(i), expected[i].target);
            const QVariantMap connection = platform::ShareSdk::shared().connection(order.at(i));
            EXPECT_EQ(connection, expected[i].connection) << connection.value(redirect).toString().toStdString();
        }
        quit();
    }
}
