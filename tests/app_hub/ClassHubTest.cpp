/*
 * Opens the class hub inside a real navigation stack and checks what it shows for the current
 * class, which screen its entries lead to, and how the portal entry turns a server reply into a
 * web page or an error HUD. SetUp puts a recording web backend in place and fills the shared
 * settings; openHub then builds the stack, so a test that needs other settings changes them before
 * calling it. Replies come from the fake server `first`, and results are read from the navigation
 * stack, the HUD and the list of backends made.
 */
#include "app_account/AccountScreenFixture.h"

#include "album/BabyPhotoViewController.h"
#include "app/BrightwickClassRoomViewController.h"
#include "app/MainNavigationController.h"
#include "comments/TeacherCommentViewController.h"
#include "info/CooKBookViewController.h"
#include "media/TabBarItem.h"
#include "notices/NotificationsViewController.h"
#include "platform/net/HttpQueue.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/RecordingWebBackend.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/WebView.h"
#include "widgets/QXWebViewController.h"

#include <QList>
#include "support/StillTap.h"

using platform::TouchSimulator;
using testsupport::FakeReply;

namespace {
// The path starts with two slashes, and the portal test expects both in the request target, so
// shortening it here would part the canned replies from what the hub sends.
const QByteArray kPortalPath = "//MicroPortal/getMicroPortalUrl";
}

class ClassHubTest : public AccountScreenFixture {
protected:
    // Becomes null by itself when the hub is deleted, which the last test relies on.
    QPointer<BrightwickClassRoomViewController> hub;
    // Backends in the order web views asked for them. The pointers are not cleared when a backend
    // goes, so read one only while its page is still open; an empty list means no web view was set
    // up.
    QList<platform::RecordingWebBackend *> pages;

    void SetUp() override
    {
        AccountScreenFixture::SetUp();
        platform::WebView::setBackendFactory([this] {
            auto *backend = new platform::RecordingWebBackend;
            pages.append(backend);
            return backend;
        });
        SettingData &data = SettingData::sharedSettingData();
        // These two values travel in the portal request: provinceCode goes out as areaCode and the
        // class's schoolId goes out as studentID.
        data.provinceCode = QStringLiteral("11000000");
        data.currentClassDict = {{QStringLiteral("schoolName"), QStringLiteral("向日葵幼儿园")},
                                 {QStringLiteral("schoolId"), QStringLiteral("S42")}};
    }

    void TearDown() override
    {
        // The factory holds `this`, so it is removed before the fixture goes; left in place, a web
        // view in a later test would append to a destroyed list.
        platform::WebView::setBackendFactory({});
        AccountScreenFixture::TearDown();
    }

    // The hub pushed over a plain first screen, the way the discovery tab opens it.
    void openHub()
    {
        // With the hub on top the stack holds two screens, which is the base for the size checks
        // in the tests.
        auto *below = new UniversalViewController;
        nav = new MainNavigationController(below);
        window->setRootViewController(nav);
        hub = new BrightwickClassRoomViewController;
        nav->pushViewController(hub, false);
        testsupport::spin();
    }

    // Null both when no view carries the tag and when the view found is not a TabBarItem, so check
    // the result before using it.
    TabBarItem *button(int tag) const { return qobject_cast<TabBarItem *>(hub->view()->viewWithTag(tag)); }

    // A missing title view and a label without text both give an empty string; the result does not
    // tell them apart.
    static QString titleOf(platform::ViewController *screen)
    {
        auto *label = qobject_cast<platform::Label *>(screen->navigationItem()->titleView());
        return label ? label->text() : QString();
    }

    // A push can come some time after the tap, so this polls until the top differs from the given
    // screen; false means it never changed in the time allowed.
    bool waitForTop(platform::ViewController *notThis)
    {
        return testsupport::waitFor([&] { return nav->topViewController() != notThis; });
    }
};

TEST_F(ClassHubTest, ShowsTheSchoolAndFiveEntriesInTwoRows)
{
    openHub();
    EXPECT_EQ(titleOf(hub), QStringLiteral("向日葵幼儿园"));
    EXPECT_EQ(hub->schoolLabel()->text(), QStringLiteral("向日葵幼儿园"));
    EXPECT_EQ(hub->headimageView()->frame(), QRectF(0, 0, 320, 130));
    EXPECT_FALSE(hub->headimageView()->image().isNull());

    // With column and row counted from 0, x = 5 + column * 105 and y = 135 + row * 105, where 135
    // is the 130-point banner plus a gap of 5. Tag 103 is the fourth entry, so column 0 and row 1
    // give (5, 240).
    struct Entry {
        int tag;
        const char *image;
        const char *title;
        QRectF frame;
    };
    // w = (320 - 20) / 3 = 100; the second row starts at the left edge again.
    const Entry entries[] = {
        {100, "notice_icon.png", "班级通知", {5, 135, 100, 100}},
        {101, "photo_icon.png", "班级圈", {110, 135, 100, 100}},
        {102, "comments_icon.png", "教师点评", {215, 135, 100, 100}},
        {103, "recipes_icon.png", "每周食谱", {5, 240, 100, 100}},
        {104, "Pindrel.png", "微门户", {110, 240, 100, 100}},
    };
    for (const Entry &entry : entries) {
        SCOPED_TRACE(entry.tag);
        TabBarItem *item = button(entry.tag);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->title(), QString::fromUtf8(entry.title));
        const platform::Image expected = platform::Image::named(QString::fromUtf8(entry.image));
        // Guards the comparison that follows: if the expected picture could not be loaded, a match
        // would prove nothing.
        ASSERT_FALSE(expected.isNull());
        EXPECT_EQ(item->image().bitmap(), expected.bitmap());
        EXPECT_EQ(item->frame(), entry.frame);
        EXPECT_EQ(item->borderWidth(), 1);
        EXPECT_EQ(item->borderColor(), QColor(Qt::white));
        EXPECT_EQ(item->cornerRadius(), 10);
    }
    // Tags run on from 100 without a gap, so 105 is the one a sixth entry would take.
    EXPECT_EQ(hub->view()->viewWithTag(105), nullptr);
    testsupport::screenshot(window.get(), QStringLiteral("class-hub"));
}

TEST_F(ClassHubTest, ACurrentEntryWithoutSchoolLeavesTitleAndBannerEmpty)
{
    // Replaces the whole dictionary, so schoolName is absent rather than empty. It has to happen
    // before openHub creates the hub.
    SettingData::sharedSettingData().currentClassDict = {{QStringLiteral("schoolId"), QStringLiteral("S42")}};
    openHub();
    EXPECT_EQ(titleOf(hub), QString());
    EXPECT_EQ(hub->schoolLabel()->text(), QString());
}

TEST_F(ClassHubTest, EachEntryOpensItsScreen)
{
    struct Case {
        int tag;
        const char *className;
        const char *title;
    };
    // The class names come from the meta objects, so renaming a screen breaks the build here
    // instead of leaving an outdated string. The portal entry, 104, has tests of its own because
    // it needs a server reply before anything opens.
    const Case cases[] = {
        {100, NotificationsViewController::staticMetaObject.className(), "班级通知"},
        {101, BabyPhotoViewController::staticMetaObject.className(), "班级圈"},
        {102, TeacherCommentViewController::staticMetaObject.className(), "教师点评"},
        {103, CooKBookViewController::staticMetaObject.className(), "每周食谱"},
    };
    openHub();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        ASSERT_TRUE(testsupport::tapTagWhenStill(c.tag));
        ASSERT_TRUE(waitForTop(hub));
        platform::ViewController *opened = nav->topViewController();
        EXPECT_STREQ(opened->metaObject()->className(), c.className);
        EXPECT_EQ(titleOf(opened), QString::fromUtf8(c.title));
        nav->popViewController(false);
        testsupport::spin();
        // The next round taps a tag on the hub, so the loop stops here if the hub is not back on
        // top.
        ASSERT_EQ(nav->topViewController(), hub.data());
    }
    // Only the portal entry asks the JSON API; the screens opened load their own content.
    EXPECT_EQ(callsTo(first, kPortalPath), 0);
}

TEST_F(ClassHubTest, BackButtonLeavesTheHub)
{
    openHub();
    platform::BarButtonItem *back = hub->navigationItem()->leftBarButtonItem();
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->customView(), nullptr);
    EXPECT_EQ(back->customView()->frame().size(), QSizeF(44, 44));
    // A bar button item is not itself the view on screen, so the tap goes to its custom view. One
    // screen left on the stack is the plain one below the hub.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return back->customView(); }));
    EXPECT_TRUE(testsupport::waitFor([&] { return nav->viewControllers().size() == 1; }));
}

TEST_F(ClassHubTest, PortalAsksTheServerAndOpensThePage)
{
    first.on("GET", kPortalPath,
             FakeReply::json(R"({"code":200,"result":{"url":"http://portal.example/s/42?from=app","name":"园所微门户"}})"));
    openHub();
    ASSERT_TRUE(testsupport::tapTagWhenStill(BrightwickClassRoomViewController::PortalTag));
    // The page is pushed only once the reply has arrived, so after this wait the request is sure
    // to be recorded and can be read.
    ASSERT_TRUE(waitForTop(hub));

    const auto request = first.lastRequest();
    EXPECT_EQ(request.method, "GET");
    EXPECT_TRUE(request.target.startsWith("//MicroPortal/getMicroPortalUrl?")) << request.target.constData();
    EXPECT_EQ(request.queryItem(QStringLiteral("areaCode")), QStringLiteral("11000000"));
    EXPECT_EQ(request.queryItem(QStringLiteral("studentID")), QStringLiteral("S42"));

    auto *page = qobject_cast<QXWebViewController *>(nav->topViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->pageTitle(), QStringLiteral("园所微门户"));
    const QUrl address(QStringLiteral("http://portal.example/s/42?from=app"));
    EXPECT_EQ(page->url(), address);
    ASSERT_FALSE(pages.isEmpty());
    // If the page started no load, value(0) gives an empty address and the check fails without
    // reading past the list. The query part, from=app, must survive the trip.
    EXPECT_EQ(pages.last()->startedLoads().value(0), address);
}

TEST_F(ClassHubTest, EveryPortalTapSendsItsOwnRequest)
{
    // The second tap comes while the first is still on its way: no answer before both are out.
    const testsupport::ReplyGate bothSent;
    first.on("GET", kPortalPath, FakeReply::json(R"({"code":200,"result":{"url":"http://portal.example/","name":"门户"}})")
                                     .heldBy(bothSent));
    openHub();
    ASSERT_TRUE(testsupport::tapTagWhenStill(BrightwickClassRoomViewController::PortalTag));
    ASSERT_TRUE(testsupport::tapTagWhenStill(BrightwickClassRoomViewController::PortalTag));
    ASSERT_TRUE(first.waitForRequests(2));
    bothSent.open();
    // The plain screen, the hub and one page for each reply make 4; mid(2) then skips the first
    // two.
    EXPECT_TRUE(testsupport::waitFor([&] { return nav->viewControllers().size() == 4; }));
    for (platform::ViewController *screen : nav->viewControllers().mid(2))
        EXPECT_NE(qobject_cast<QXWebViewController *>(screen), nullptr);
}

TEST_F(ClassHubTest, PortalFailureShowsTheReasonAndStaysOnTheHub)
{
    struct Case {
        const char *name;
        FakeReply reply;
        const char *hud;
    };
    // The server's own msg is shown when there is one. A refusal without msg, an HTML body with
    // status 503 and a dropped connection share one general text.
    const Case cases[] = {
        {"refused with a message", FakeReply::json(R"({"code":500,"msg":"该园所未开通微门户"})"), "该园所未开通微门户"},
        {"refused without a message", FakeReply::json(R"({"code":500})"), "网络连接失败，请您重试"},
        {"not JSON", FakeReply::html("<html>busy</html>", 503), "网络连接失败，请您重试"},
        {"connection dropped", FakeReply::dropped(), "网络连接失败，请您重试"},
    };
    openHub();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Three cases in a row expect the same text, so a HUD left over from one would satisfy the
        // next wait before its own reply came.
        platform::ProgressHUD::dismiss();
        first.on("GET", kPortalPath, c.reply);
        ASSERT_TRUE(testsupport::tapTagWhenStill(BrightwickClassRoomViewController::PortalTag));
        EXPECT_TRUE(waitForHud(QString::fromUtf8(c.hud)));
        EXPECT_EQ(shownHudKind(), platform::ProgressHUD::Kind::Error);
        EXPECT_EQ(nav->topViewController(), hub.data());
    }
}

TEST_F(ClassHubTest, AReplyAfterTheHubIsGoneOpensNothing)
{
    const testsupport::ReplyGate hubGone;
    first.on("GET", kPortalPath,
             FakeReply::json(R"({"code":200,"result":{"url":"http://portal.example/","name":"门户"}})").heldBy(hubGone));
    openHub();
    ASSERT_TRUE(testsupport::tapTagWhenStill(BrightwickClassRoomViewController::PortalTag));
    // The request must be at the server before the hub goes, or the test would pass with nothing
    // under way.
    ASSERT_TRUE(first.waitForRequests(1));
    nav->popViewController(false);
    testsupport::spin();
    // Popping may leave the hub alive, so it is deleted outright; if it is already gone, the
    // pointer is null and delete does nothing.
    delete hub.data();
    // The hub's request ends with the hub, before its reply could come.
    EXPECT_EQ(platform::HttpQueue::shared().operationCount(), 0);
    hubGone.open();
    // A request left running would end only once its reply had been handed over.
    testsupport::waitForRequestsToEnd();
    EXPECT_EQ(nav->viewControllers().size(), 1);
    EXPECT_TRUE(pages.isEmpty());
}
