/*
 * Follows a camera from the class list to the screen that plays it, with a fake server standing in
 * for the service. `openList()` pushes the list, which asks for the cameras; a tapped row then
 * either opens its device id directly or asks for a video address first, and the camera's type
 * picks the screen and the protocol. Replies have to be registered before the step that triggers
 * the request. Failed and empty replies are judged by the HUD text, and the address request and
 * address escaping are checked without a screen.
 */
#include "support/HudShown.h"

#include "media/video/BabyOLViewController.h"
#include "media/video/GetOpenClassListRequest.h"
#include "media/video/GetOpenClassRTSPUrlRequest.h"
#include "media/video/MoviePlayerViewController.h"
#include "media/video/VLCPlayerViewController.h"
#include "widgets/QXWebViewController.h"

#include "core/AppNotifications.h"
#include "core/SettingData.h"
#include "platform/av/LivePlayer.h"
#include "platform/av/VideoFrameView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Animation.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/GridView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/RecordingWebBackend.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

#include "support/HeldPort.h"
#include "support/FakeServer.h"
#include "support/NavigationScreenTest.h"
#include "support/RequestsOver.h"

#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;
using platform::ProgressHUD;
using platform::TouchSimulator;
using testsupport::FakeReply;

namespace {

// The tests address cameras by their row here, so the order is fixed. `type` comes once as a
// number and otherwise as a string, and both forms have to be understood. The last camera's device
// id is itself an address, which is what its type opens.
const QByteArray cameraTestList = R"({"code":200,"msg":"成功","result":[
  {"deviceId":"cam-1","cameraName":"教室","type":15},
  {"deviceId":"cam-2","cameraName":"操场","type":"14"},
  {"deviceId":"cam-3","cameraName":"大门","type":"8"},
  {"deviceId":"http://127.0.0.1:9/corridor.html","cameraName":"走廊","type":"1"}]})";

// Each test gets its own server and navigation stack. Settings live in a process-wide object, so
// `SetUp` writes the values the requests are built from and no test inherits another's role or
// class.
class CameraTest : public testsupport::NavigationScreenTest<> {
protected:
    void SetUp() override
    {
        NavigationScreenTest::SetUp();
        // Points the app's requests at the fake server. The value can be changed during a test: a
        // list opened later uses the new address, which the closed-port case relies on.
        qputenv("BRIGHTWICK_URL_JSON", server.baseUrl().toUtf8());
        SettingData &data = SettingData::sharedSettingData();
        data.userType = UserTypeTeacher;
        data.createrId = QStringLiteral("10001");
        // The requests carry the two halves apart, "10001" as the user and "44000000" as the area.
        data.userId = QStringLiteral("10001$44000000");
        data.provinceCode = QStringLiteral("44000000");
        data.provinceCodeTwo.clear();
        data.isLogoIn = true;
        // `classId` goes out as the class. `classRoleId` replaces the user id when a parent asks.
        data.currentClassDict = {{QStringLiteral("classId"), QStringLiteral("C1")},
                                 {QStringLiteral("classRoleId"), QStringLiteral("71001")}};
    }
    void TearDown() override
    {
        // Environment variables outlive the test, and this one names a server that goes away with
        // the fixture.
        qunsetenv("BRIGHTWICK_URL_JSON");
        NavigationScreenTest::TearDown();
    }

    BabyOLViewController *openList() { return push(new BabyOLViewController()); }
    // Waits for the HUD's error text shown after `since`, up or already gone.
    static QString shownError(std::chrono::steady_clock::time_point since)
    {
        // `since` has to be taken before the action that may fail. Taken later, a HUD that came up
        // quickly would count as older and be missed.
        return testsupport::waitForHudError(since).text;
    }
    bool tapCamera(BabyOLViewController *list, int row)
    {
        // The cell is null when the row is not laid out. The tap is then reported as false, so the
        // caller's assertion stops the test and no null cell is touched.
        platform::CollectionViewCell *cell = list->gridView()->cellAt(row, 0);
        return cell && TouchSimulator::tap(cell);
    }

    testsupport::FakeServer server;
};

} // namespace

TEST_F(CameraTest, TheListShowsTheClassCamerasAndAsksWithTheTeachersIds)
{
    // Registered first, because pushing the list sends the request.
    server.on("GET", "/openClass/getOpenClassList", FakeReply::json(cameraTestList));
    BabyOLViewController *list = openList();
    ASSERT_TRUE(testsupport::waitFor([&] { return list->gridArray().size() == 4; }));
    const auto asked = server.lastRequest();
    EXPECT_EQ(asked.queryItem(QStringLiteral("UserID")), QStringLiteral("10001"));
    // Role "3" goes with the teacher and "4" with a parent, as the next test shows.
    EXPECT_EQ(asked.queryItem(QStringLiteral("RoleID")), QStringLiteral("3"));
    EXPECT_EQ(asked.queryItem(QStringLiteral("ClassID")), QStringLiteral("C1"));
    EXPECT_EQ(asked.queryItem(QStringLiteral("AreaCode")), QStringLiteral("44000000"));
    EXPECT_FALSE(ProgressHUD::isVisible());
    // The array fills when the reply is read, but the cells appear with a later layout, so the
    // loop gets a moment before rows are fetched.
    testsupport::spin(50ms);
    QStringList names;
    for (int row = 0; row < 4; ++row) {
        platform::CollectionViewCell *cell = list->gridView()->cellAt(row, 0);
        ASSERT_NE(cell, nullptr);
        names << qobject_cast<platform::Label *>(cell->viewWithTag(BabyOLViewController::kRowLabelTag))->text();
        EXPECT_EQ(cell->frame().height(), 57);
    }
    EXPECT_EQ(names, (QStringList{"教室", "操场", "大门", "走廊"}));
    testsupport::screenshot(window.get(), QStringLiteral("camera_list"));

    // Coming back to a list that holds cameras asks nothing again; a class switch does.
    const int asks = server.requestCount();
    navigation->pushViewController(new platform::ViewController(), false);
    navigation->popViewController(false);
    // A count taken right after the pop could miss a request still on its way, and the check for
    // no new request would pass too early.
    testsupport::waitForRequestsToEnd();
    EXPECT_EQ(server.requestCount(), asks);
    // The class is changed before the notification is posted. The list reads the settings when it
    // is told, so the other order would ask for "C1" again.
    SettingData::sharedSettingData().currentClassDict.insert(QStringLiteral("classId"), QStringLiteral("C2"));
    platform::NotificationCenter::defaultCenter().post(AppNotifications::TeacherClassSwitched);
    ASSERT_TRUE(server.waitForRequests(asks + 1));
    EXPECT_EQ(server.lastRequest().queryItem(QStringLiteral("ClassID")), QStringLiteral("C2"));
}

TEST_F(CameraTest, AParentAsksWithTheChildsId)
{
    // A parent's `UserID` is the `classRoleId` "71001", not the signed-in user's "10001".
    SettingData::sharedSettingData().userType = UserTypeParent;
    server.on("GET", "/openClass/getOpenClassList", FakeReply::json(cameraTestList));
    openList();
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(server.lastRequest().queryItem(QStringLiteral("UserID")), QStringLiteral("71001"));
    EXPECT_EQ(server.lastRequest().queryItem(QStringLiteral("RoleID")), QStringLiteral("4"));
}

TEST_F(CameraTest, ListRepliesThatHoldNoCamerasSaySo)
{
    const testsupport::HeldPort refusing;
    const QByteArray closedBase = refusing.baseUrl().toUtf8();
    struct Case {
        const char *name;
        FakeReply reply;
        QString shown;
        // Defaults to false, so that just the one case that needs the refusing port has to name
        // it.
        bool closedPort = false;
    };
    // Two texts keep two outcomes apart: `none` for a successful reply without cameras, `failed`
    // for a reply that cannot be read or a refusal that brings no message of its own.
    const QString none = QStringLiteral("暂无信息，请确认幼儿园已安装设备");
    const QString failed = QStringLiteral("获取数据失败");
    // A server's own message wins over the general text. With code 200, a `result` that is an
    // object is treated like an empty array and not as a failure. The closed-port case carries a
    // good list on purpose: if the request reached the server after all, cameras would appear and
    // the case would fail.
    const Case cases[] = {
        {"HTML 500 page", FakeReply::html("<html><body>Internal Server Error</body></html>", 500), failed},
        {"cut body", FakeReply::truncated(cameraTestList, 40), failed},
        {"closed port", FakeReply::json(cameraTestList), failed, true},
        {"refusal", FakeReply::json(R"({"code":500,"msg":"无权限"})"), QStringLiteral("无权限")},
        {"refusal without a message", FakeReply::json(R"({"code":500})"), failed},
        {"result an object", FakeReply::json(R"({"code":200,"msg":"成功","result":{}})"), none},
        {"result empty", FakeReply::json(R"({"code":200,"msg":"成功","result":[]})"), none},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.on("GET", "/openClass/getOpenClassList", c.reply);
        if (c.closedPort)
            qputenv("BRIGHTWICK_URL_JSON", closedBase);
        const auto since = std::chrono::steady_clock::now();
        BabyOLViewController *list = openList();
        EXPECT_EQ(shownError(since), c.shown);
        EXPECT_TRUE(list->gridArray().isEmpty());
        // The next case needs the fake server again, so the address is put back before the list is
        // popped.
        if (c.closedPort)
            qputenv("BRIGHTWICK_URL_JSON", server.baseUrl().toUtf8());
        // Clears the HUD and the page, then lets the event loop run, so the following case opens a
        // new list and does not meet this one's message.
        ProgressHUD::dismiss();
        navigation->popViewController(false);
        testsupport::spin();
    }
}

TEST_F(CameraTest, TheCameraTypeChoosesTheRoadAndTheProtocol)
{
    server.on("GET", "/openClass/getOpenClassList", FakeReply::json(cameraTestList));
    // One address answers for the cameras that ask, so the rows differ in screen and protocol and
    // not in what they receive.
    server.on("GET", "/openClass/getOpenClassVideoUrlV4",
              FakeReply::json(R"({"code":200,"msg":"成功","result":[{"videoUrl":"http://127.0.0.1:9/gate.html"}]})"));
    BabyOLViewController *list = openList();
    ASSERT_TRUE(testsupport::waitFor([&] { return list->gridArray().size() == 4; }));
    testsupport::spin(50ms);

    // Type "1": the video screen in mode 1 on the device id, no address asked.
    const int asks = server.requestCount();
    ASSERT_TRUE(tapCamera(list, 3));
    auto *movie = qobject_cast<MoviePlayerViewController *>(navigation->topViewController());
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->videoType(), 1);
    EXPECT_EQ(movie->titleString(), QStringLiteral("走廊"));
    EXPECT_EQ(movie->webView()->url(), QUrl(QStringLiteral("http://127.0.0.1:9/corridor.html")));
    EXPECT_EQ(server.requestCount(), asks);
    movie->popController();
    testsupport::spin();

    // Type "8": the in-app page at the address given, with the camera's name.
    ASSERT_TRUE(tapCamera(list, 2));
    // The page is pushed once the address reply has come, so it is waited for. The type "1" screen
    // above was on top right after the tap.
    ASSERT_TRUE(testsupport::waitFor([&] { return qobject_cast<QXWebViewController *>(navigation->topViewController()); }));
    auto *page = qobject_cast<QXWebViewController *>(navigation->topViewController());
    EXPECT_EQ(page->pageTitle(), QStringLiteral("大门"));
    EXPECT_EQ(page->url(), QUrl(QStringLiteral("http://127.0.0.1:9/gate.html")));
    // Read before anything else is tapped, so it is still the address request of "cam-3". The type
    // goes out as text.
    const auto asked = server.lastRequest();
    EXPECT_EQ(asked.queryItem(QStringLiteral("cameraId")), QStringLiteral("cam-3"));
    EXPECT_EQ(asked.queryItem(QStringLiteral("type")), QStringLiteral("8"));
    EXPECT_EQ(asked.queryItem(QStringLiteral("provinceCode")), QStringLiteral("44000000"));
    EXPECT_EQ(asked.queryItem(QStringLiteral("protocolType")), QStringLiteral("0"));
    navigation->popViewController(false);
    ProgressHUD::dismiss();
    testsupport::spin(50ms);

    // Type 15 and "14": the live player, protocols 1 and 0.
    for (const auto &[row, protocol] : {std::pair{0, "1"}, std::pair{1, "0"}}) {
        ASSERT_TRUE(tapCamera(list, row));
        ASSERT_TRUE(testsupport::waitFor([&] { return list->presentedViewController() != nullptr; }));
        EXPECT_EQ(server.lastRequest().queryItem(QStringLiteral("protocolType")), QLatin1String(protocol));
        auto *player = qobject_cast<VLCPlayerViewController *>(list->presentedViewController());
        ASSERT_NE(player, nullptr);
        // The player's own type is 1 for both cameras, so it does not reflect the camera type or
        // the protocol.
        EXPECT_EQ(player->type(), 1u);
        EXPECT_EQ(player->originUrl(), QStringLiteral("http://127.0.0.1:9/gate.html"));
        EXPECT_EQ(player->title(), row == 0 ? QStringLiteral("教室") : QStringLiteral("操场"));
        // Being presented is not yet being on screen. The close button is pressed once the player
        // has fully appeared.
        ASSERT_TRUE(testsupport::waitFor([&] { return player->isAppeared(); }));
        player->backButtonClick(VLCPlayerViewController::kCloseButtonTag);
        // Besides the player being gone, the grid has to be visible again, because the next pass
        // taps a row in it.
        ASSERT_TRUE(testsupport::waitFor([&] { return list->presentedViewController() == nullptr
                                                      && list->gridView()->isVisibleOnScreen(); }));
        ProgressHUD::dismiss();
    }
}

TEST_F(CameraTest, AddressRepliesWithoutAnAddressSaySo)
{
    server.on("GET", "/openClass/getOpenClassList", FakeReply::json(cameraTestList));
    struct Case {
        const char *name;
        FakeReply reply;
        QString shown;
    };
    // Unreadable replies, including a bare "{}" without a code, give the network text. A refusal
    // shows its own message. With code 200, an empty address, a missing one and an empty `result`
    // are the same outcome and share one text.
    const Case cases[] = {
        {"empty object", FakeReply::json("{}"), QStringLiteral("网络错误")},
        {"not JSON", FakeReply::html("<html>oops</html>", 502), QStringLiteral("网络错误")},
        {"refusal", FakeReply::json(R"({"code":403,"msg":"摄像头已关闭"})"), QStringLiteral("摄像头已关闭")},
        {"empty address", FakeReply::json(R"({"code":200,"result":[{"videoUrl":""}]})"), QStringLiteral("亲~视频地址为空哦")},
        {"no address", FakeReply::json(R"({"code":200,"result":[{}]})"), QStringLiteral("亲~视频地址为空哦")},
        {"empty result", FakeReply::json(R"({"code":200,"result":[]})"), QStringLiteral("亲~视频地址为空哦")},
    };
    // One list serves the whole table. A failed address request leaves it in place with its
    // cameras, so the same row can be tapped again for each case.
    BabyOLViewController *list = openList();
    ASSERT_TRUE(testsupport::waitFor([&] { return list->gridArray().size() == 4; }));
    testsupport::spin(50ms);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.on("GET", "/openClass/getOpenClassVideoUrlV4", c.reply);
        // Taken before the tap, so a message left from the previous case cannot stand in for this
        // one.
        const auto since = std::chrono::steady_clock::now();
        ASSERT_TRUE(tapCamera(list, 0));
        EXPECT_EQ(shownError(since), c.shown);
        // The HUD is not enough: no player may open without an address to play.
        EXPECT_EQ(list->presentedViewController(), nullptr);
        ProgressHUD::dismiss();
    }
}

TEST_F(CameraTest, AnAddressRequestWithoutAReplyFinishesWithNothingToRead)
{
    // Never answered while the test runs: only the request's own time-out ends it.
    const testsupport::ReplyGate never;
    // The gate holds the reply back for as long as it exists, so the server accepts the request
    // and stays silent. That differs from the closed port, where no connection is made.
    server.on("GET", "/openClass/getOpenClassVideoUrlV4", FakeReply::json(R"({"code":200})").heldBy(never));
    auto request = GetOpenClassRTSPUrlRequest::initRequest();
    request->cameraId = QStringLiteral("cam-1");
    request->type = QStringLiteral("15");
    // Short, so the wait below ends quickly. Both handlers are set before `startRun()`, so no
    // outcome can arrive unheard.
    request->setTimeOutMilliseconds(300);
    int finished = 0, failed = 0;
    // A time-out arrives here and not in the failed block. Code that handles a finished request
    // therefore has to expect a `jsonDict` without a reply, which is read as `Unreadable`.
    request->setFinishBlock([&](TolvaneRequest &r) {
        ++finished;
        EXPECT_EQ(OpenClassUrlReply::fromJson(static_cast<GetOpenClassRTSPUrlRequest &>(r).jsonDict).kind,
                  OpenClassUrlReply::Kind::Unreadable);
    });
    request->setFailedBlock([&](TolvaneRequest &) { ++failed; });
    request->startRun();
    // Waits for either handler. If the wrong one ran, the counts below say so directly and the
    // wait does not run to its limit.
    ASSERT_TRUE(testsupport::waitFor([&] { return finished + failed > 0; }));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(failed, 0);
}

TEST(CameraAddress, NonUrlCharactersAreEscapedAndValidEscapesStay)
{
    // Characters outside a URL become percent-encoded UTF-8, so "摄" turns into "%E6%91%84" and a
    // space into "%20", while "?", "=" and "&" keep their meaning. A "%" stays if two hex digits
    // follow. Otherwise it becomes "%25", as in "100%" and "%zz", so an address that is already
    // escaped is not escaped twice.
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("rtsp://127.0.0.1:554/live"), QStringLiteral("rtsp://127.0.0.1:554/live")},
        {QStringLiteral("http://host/摄像头 1?a=b&c=d"), QStringLiteral("http://host/%E6%91%84%E5%83%8F%E5%A4%B4%201?a=b&c=d")},
        {QStringLiteral("http://host/a%20b"), QStringLiteral("http://host/a%20b")},
        {QStringLiteral("http://host/100%"), QStringLiteral("http://host/100%25")},
        {QStringLiteral("http://host/%zz\""), QStringLiteral("http://host/%25zz%22")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VLCPlayerViewController::escapedAddress(c.in), c.out) << c.in.toStdString();
    // Types "15" and "16" take protocol "1"; "14" and "8" take "0".
    EXPECT_EQ(GetOpenClassRTSPUrlRequest::protocolTypeFor(QStringLiteral("15")), QStringLiteral("1"));
    EXPECT_EQ(GetOpenClassRTSPUrlRequest::protocolTypeFor(QStringLiteral("16")), QStringLiteral("1"));
    EXPECT_EQ(GetOpenClassRTSPUrlRequest::protocolTypeFor(QStringLiteral("14")), QStringLiteral("0"));
    EXPECT_EQ(GetOpenClassRTSPUrlRequest::protocolTypeFor(QStringLiteral("8")), QStringLiteral("0"));
}
