/*
 * Drives the comment list through simulated pulls and taps against scripted replies and checks
 * three things: what the list shows, what was sent, and which screen, alert or browser opened. A
 * test usually scripts a reply, acts, waits for the visible result and only then checks the
 * requests, because the answers arrive asynchronously. The shown list is compared as strings of
 * post id and reply count, so "p2:1" is post p2 with one reply. List loads and deletions go to the
 * same path, so a reply scripted for it serves whichever call comes next. The last tests leave the
 * list itself and check taps, timing and zoom in the photo browser opened from it.
 */
#include "CommentListFixture.h"

#include "comments/PublishTeacherCommentViewController.h"
#include "comments/TeacherCommentHeadCell.h"
#include "comments/reply/ReplyViewController.h"
#include "core/AppNotifications.h"
#include "media/voice/AudioPlayer.h"
#include "media/voice/CustomVoiceView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "widgets/CustomImageView.h"

#include <QElapsedTimer>
#include <QFile>
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshHeader.h"
#include "widgets/CustomButton.h"
#include "widgets/UniversalFooterCell.h"
#include "support/RequestsOver.h"
#include "support/StillTap.h"

using platform::TouchSimulator;
using testsupport::FakeReply;

// Adds to the fixture a counter of home page notifications, shortcuts for the two pulls and the
// action row, and taps with exact timing. The counter belongs to the test object, so each test
// starts from 0.
class CommentListScreenTest : public CommentListFixture {
protected:
    // Counts "Notification_For_HomePageData_Refreshed" while the test runs.
    void SetUp() override
    {
        // The fixture is set up first, so the observer is registered on top of a finished
        // environment.
        CommentListFixture::SetUp();
        platform::NotificationCenter::defaultCenter().addObserver(
            &observer, QStringLiteral("Notification_For_HomePageData_Refreshed"),
            [this](const platform::Notification &) { ++homePageRefreshed; }, platform::Delivery::PostingThread);
    }

    // Both pulls only start the refresh and return before the answer is in. The caller has to wait
    // for the list or the notice before checking anything.
    void pullUp() { screen->loadMoreFooter()->beginRefreshing(); }
    void pullDown() { screen->refreshHeader()->beginRefreshing(); }

    // Gives the row with the buttons of a post, or null when the last row is of another kind. The
    // section index is the post's present position, so after a deletion the same index means
    // another post.
    UniversalFooterCell *actionRow(int section)
    {
        // A section holds the post, its replies and then the action row. With one reply that makes
        // 3 rows, and the action row is row 2.
        const int rows = screen->tableView()->numberOfRows(section);
        return qobject_cast<UniversalFooterCell *>(row({section, rows - 1}));
    }

    // Stands as the observer in the registration made in SetUp; it carries no state of its own.
    QObject observer;
    int homePageRefreshed = 0;

    // Taps `count` times at `point`, each press `apart` ms after the one before in the events'
    // own times, which decide what makes a double tap. No wall time passes between them: the
    // browser's close after a lone tap runs on a timer, and a loaded machine coming back late
    // from a wait would let it close the browser between two taps a person made quickly.
    static void tapRun(const QPointF &point, int count, int apart)
    {
        // From one press to the next the event clock moves by the release, the move and the next
        // press. For taps 50 ms apart that is 30 + 4 + 16. The spacing must therefore be at least
        // 46, or the move would get a negative time; a single tap never uses it, so 0 will do
        // there.
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                TouchSimulator::move(point, apart - kPressToRelease - kReleaseToPress);
            TouchSimulator::press(point);
            TouchSimulator::release(point, kPressToRelease);
        }
        // The event loop gets its turn only after the whole run, so that no timer can fire between
        // two taps.
        testsupport::spin();
    }
    // What TouchSimulator::release is given, and what its press takes after the event before.
    static constexpr int kPressToRelease = 30;
    // Has to match the time a simulated press really adds, or the spacing worked out in tapRun is
    // off by the difference.
    static constexpr int kReleaseToPress = 16;
};

// Covers the choice of host by province and the page counter. The counter goes up with a page that
// brings posts, falls back after an empty one, and returns to 0 on a pull down.
TEST_F(CommentListScreenTest, ATeacherOfTheSecondProvinceAsksTheSecondHostAPageAtATime)
{
    // The settings are in place before the screen is made, since its first request already depends
    // on the province and the user.
    SettingData &data = SettingData::sharedSettingData();
    data.provinceCode = QStringLiteral("62000000");
    data.userId = QStringLiteral("12345$62000000");
    second.on("POST", kPath, page({post("p1"), post("p2"), post("p3")}));
    screen = show(new TeacherCommentViewController);
    ASSERT_TRUE(waitForShown({"p1:0", "p2:0", "p3:0"}));
    EXPECT_EQ(callsTo(first, kPath), 0);
    const auto request = second.lastRequest();
    EXPECT_EQ(request.header("SOAPAction"), "http://tempuri.org/theComments");
    // A list of pairs rather than a map, so the comparison covers the order of the SOAP fields as
    // well as their values.
    const QList<QPair<QString, QString>> expected = {
        {"userId", "12345$62000000"}, {"commentObjectType", "002"}, {"type", "10"},
        {"childid", "C1"},            {"start", "0"},               {"limit", "3"}};
    EXPECT_EQ(soapChildren(request.body, QStringLiteral("theComments")), expected);
    testsupport::screenshot(window.get(), QStringLiteral("comments-teacher"));

    // The next page is appended; an empty one is taken back, so the next pull asks again.
    second.on("POST", kPath, page({post("p4")}));
    // Page 0 is loaded, so this pull asks for page 1. The "start" field carries the page number
    // and not a count of posts, which would be 3 here.
    pullUp();
    ASSERT_TRUE(waitForShown({"p1:0", "p2:0", "p3:0", "p4:0"}));
    EXPECT_EQ(field(second.lastRequest(), "theComments", "start"), QStringLiteral("1"));
    second.on("POST", kPath, page({}));
    pullUp();
    ASSERT_TRUE(waitForHud(QStringLiteral("没有更多数据了")));
    EXPECT_EQ(field(second.lastRequest(), "theComments", "start"), QStringLiteral("2"));
    // Page 2 was asked for and came back empty, so the counter is 1 again. Without that step back
    // the next pull would ask for page 3 and p5 would be skipped.
    EXPECT_EQ(screen->pageNumber(), 1);
    EXPECT_EQ(shown().size(), 4);
    second.on("POST", kPath, page({post("p5")}));
    pullUp();
    ASSERT_TRUE(waitForShown({"p1:0", "p2:0", "p3:0", "p4:0", "p5:0"}));
    EXPECT_EQ(field(second.lastRequest(), "theComments", "start"), QStringLiteral("2"));

    // Pulling down holds page 0 only.
    second.on("POST", kPath, page({post("p9")}));
    pullDown();
    ASSERT_TRUE(waitForShown({"p9:0"}));
    EXPECT_EQ(field(second.lastRequest(), "theComments", "start"), QStringLiteral("0"));
}

// Runs the same list as a teacher and as a parent. The role decides the header, the child id that
// is sent, and whether the publish and delete buttons exist.
TEST_F(CommentListScreenTest, TheHeaderAndTheActionRowFollowTheRole)
{
    // deleteShown also stands for the publish button, as both are there for the teacher and
    // missing for the parent.
    struct Case {
        UserType role;
        qreal headerHeight;
        const char *label;
        const char *childid;
        bool deleteShown;
    };
    const Case cases[] = {
        {UserTypeTeacher, 240, "王芳老师", "C1", true},
        {UserTypeParent, 160, "王芳家长", "R1", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Drops the requests of the role before, so that lastRequest can only be one made for this
        // role.
        first.clearRequests();
        SettingData &data = SettingData::sharedSettingData();
        data.userType = c.role;
        data.oldType = c.role == UserTypeTeacher ? QStringLiteral("10") : QStringLiteral("20");
        open(page({post("p1", "12345", {reply("r1", "10002", QStringLiteral("谢谢老师"))})}));
        ASSERT_TRUE(waitForShown({"p1:1"}));
        EXPECT_EQ(field(first.lastRequest(), "theComments", "childid"), QString::fromLatin1(c.childid));
        EXPECT_EQ(field(first.lastRequest(), "theComments", "type"), data.oldType);
        EXPECT_EQ(screen->tableView()->tableHeaderView()->frame().height(), c.headerHeight);
        EXPECT_EQ(screen->teacherLabel()->text(), QString::fromUtf8(c.label));
        // For a parent the publish button is not merely hidden: the pointer is null, so code using
        // it has to check.
        EXPECT_EQ(screen->publishButton() != nullptr, c.deleteShown);
        // Post, one reply, action row.
        EXPECT_EQ(screen->tableView()->numberOfRows(0), 3);
        UniversalFooterCell *actions = actionRow(0);
        ASSERT_NE(actions, nullptr);
        EXPECT_FALSE(actions->commentButton()->isHidden());
        // The button called replyButton is the one that deletes the post, as the deletion tests
        // show by tapping it.
        EXPECT_EQ(!actions->replyButton()->isHidden(), c.deleteShown);
        EXPECT_TRUE(actions->praiseButton()->isHidden());
        testsupport::screenshot(window.get(), QStringLiteral("comments-role-%1").arg(int(c.role)));
    }
}

TEST_F(CommentListScreenTest, ThePublishButtonOpensThePublisher)
{
    open(page({post("p1")}));
    ASSERT_TRUE(waitForShown({"p1:0"}));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->publishButton(); }));
    ASSERT_TRUE(testsupport::waitFor([&] {
        return qobject_cast<PublishTeacherCommentViewController *>(nav->topViewController()) != nullptr;
    }));
    EXPECT_FALSE(qobject_cast<PublishTeacherCommentViewController *>(nav->topViewController())->isFromHomePage());
}

// Whatever goes wrong with a further page, the posts already shown stay, the page counter stays at
// 0 and the footer stops. A refusal shows the server's own text, while the other failures share
// one general notice.
TEST_F(CommentListScreenTest, AFailedOrUnreadablePageKeepsTheListAndThePage)
{
    struct Case {
        const char *name;
        FakeReply reply;
        const char *hud;
    };
    const Case cases[] = {
        {"html page", FakeReply::html("<html><body>502 Bad Gateway</body></html>", 502), "网络请求失败，请您重试"},
        {"cut body", FakeReply::truncated(testsupport::soapReplyBody("theComments", "{\"result\":\"success\",\"msg\":[]}"), 40),
         "网络请求失败，请您重试"},
        {"no result node", FakeReply::xml("<soap:Envelope><soap:Body/></soap:Envelope>"), "网络请求失败，请您重试"},
        {"closed connection", FakeReply::dropped(), "网络请求失败，请您重试"},
        {"refused", answer("theComments", QStringLiteral("fail"), QStringLiteral("班级不存在")), "班级不存在"},
    };
    open(page({post("p1"), post("p2"), post("p3")}));
    ASSERT_TRUE(waitForShown({"p1:0", "p2:0", "p3:0"}));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Four of the cases show the same text. A notice left over from the case before would
        // satisfy waitForHud at once, before the new answer had been handled.
        platform::ProgressHUD::dismiss();
        first.on("POST", kPath, c.reply);
        pullUp();
        ASSERT_TRUE(waitForHud(QString::fromUtf8(c.hud)));
        // The notice can be up before the fetch is marked as finished, and the next pull must not
        // start while one is still running.
        ASSERT_TRUE(testsupport::waitFor([&] { return !screen->isFetching(); }));
        EXPECT_EQ(shownHudKind(), platform::ProgressHUD::Kind::Error);
        EXPECT_EQ(shown(), QStringList({"p1:0", "p2:0", "p3:0"}));
        // The pull asked for page 1; the counter shows that a failed page does not count.
        EXPECT_EQ(screen->pageNumber(), 0);
        EXPECT_FALSE(screen->loadMoreFooter()->isRefreshing());
    }
    // A "msg" that is no list is an empty first page.
    first.on("POST", kPath, answer("theComments", QStringLiteral("success"), QStringLiteral("无")));
    // Unlike the failures above, this is a successful answer, so it replaces the list, and the
    // three posts go.
    pullDown();
    ASSERT_TRUE(waitForHud(QStringLiteral("暂无数据")));
    ASSERT_TRUE(waitForShown({}));
}

// Only the writer of a post may delete it, and deleting the post at the top of the list posts the
// home page notification once. The signed-in user is 12345$11000000; p2 is written by 10003.
TEST_F(CommentListScreenTest, ATeacherDeletesOwnPostsOnlyAndTheFirstTellsTheMessageCentre)
{
    open(page({post("p1"), post("p2", "10003"), post("p3")}));
    ASSERT_TRUE(waitForShown({"p1:0", "p2:0", "p3:0"}));

    // A colleague's post: a notice, nothing sent.
    const int before = first.requestCount();
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return actionRow(1)->replyButton(); }));
    ASSERT_TRUE(testsupport::waitFor([] { return !platform::AlertView::visibleAlerts().isEmpty(); }));
    EXPECT_EQ(platform::AlertView::visibleAlerts().first()->title(), QStringLiteral("您无法删除此条点评信息"));
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("我知道了")));
    // Lets any request still under way reach the server, so that an unchanged count really means
    // nothing was sent.
    testsupport::waitForRequestsToEnd();
    EXPECT_EQ(first.requestCount(), before);

    // The third post: no event; then the first: the event.
    first.on("POST", kPath, answer("deleteReply", QStringLiteral("success"), QStringLiteral("删除成功")));
    // The button asks first: the request goes out only after the choice in the sheet is tapped.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return actionRow(2)->replyButton(); }));
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("删除此条点评信息")));
    ASSERT_TRUE(waitForShown({"p1:0", "p2:0"}));
    const QList<QPair<QString, QString>> expected = {
        {"userId", "12345$11000000"}, {"messageId", "p3"}, {"messageType", "001"}, {"type", "10"}, {"childId", "C1"}};
    // The last request is still the deletion itself, so the row was taken out of the list without
    // loading the list again. "001" marks a post; a reply is sent as "002".
    EXPECT_EQ(soapChildren(first.lastRequest().body, QStringLiteral("deleteReply")), expected);
    EXPECT_TRUE(waitForHud(QStringLiteral("删除成功")));
    EXPECT_EQ(homePageRefreshed, 0);

    // Index 0 is still p1, because only the post behind it and p2 has gone.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return actionRow(0)->replyButton(); }));
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("删除此条点评信息")));
    ASSERT_TRUE(waitForShown({"p2:0"}));
    EXPECT_EQ(homePageRefreshed, 1);
}

// The post to remove is found by its id when the answer arrives, not by the position it had when
// the button was tapped.
TEST_F(CommentListScreenTest, ADeletionRemovesWhatItSentWhereverItIsThen)
{
    open(page({post("p1"), post("p2"), post("p3")}));
    ASSERT_TRUE(waitForShown({"p1:0", "p2:0", "p3:0"}));
    // The answer comes after a reload that moved the post.
    const testsupport::ReplyGate deletionAnswered;
    // Both calls use one path, so the handler tells them apart by the SOAPAction header: the
    // deletion is held at the gate, while a list request is answered straight away.
    first.on("POST", kPath, [deletionAnswered](const testsupport::RecordedRequest &r) {
        if (r.header("SOAPAction").endsWith("deleteReply"))
            return answer("deleteReply", QStringLiteral("success"), QStringLiteral("删除成功")).heldBy(deletionAnswered);
        return page({post("p0"), post("p1"), post("p2"), post("p3")});
    });
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return actionRow(1)->replyButton(); }));
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("删除此条点评信息")));
    // The reload overtakes the held deletion and puts p0 on top, which moves p2 from index 1 to
    // index 2.
    pullDown();
    ASSERT_TRUE(waitForShown({"p0:0", "p1:0", "p2:0", "p3:0"}));
    // Releases the deletion now that the list has changed. Removing by the old index 1 would take
    // p1 away and leave p2.
    deletionAnswered.open();
    ASSERT_TRUE(waitForShown({"p0:0", "p1:0", "p3:0"}));
}

// Deletes a reply rather than a post. After a failure the reply is still there and can be tapped
// again, which the loop relies on; the success at the end then removes it.
TEST_F(CommentListScreenTest, DeletionsThatFailLeaveTheListAsItWas)
{
    struct Case {
        const char *name;
        FakeReply reply;
        const char *hud;
    };
    const Case cases[] = {
        {"refused", answer("deleteReply", QStringLiteral("fail"), QStringLiteral("无权删除")), "无权删除"},
        {"unreadable", FakeReply::html("<html>oops</html>", 500), "网络请求失败，请您重试"},
        {"closed connection", FakeReply::dropped(), "网络请求失败，请您重试"},
    };
    // The reply is the user's own, written by 12345. That is why a tap on its row offers deletion;
    // another person's reply opens the thread instead.
    open(page({post("p1", "12345", {reply("r1", "12345", QStringLiteral("好的"))})}));
    ASSERT_TRUE(waitForShown({"p1:1"}));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Two cases end in the same notice, so the old one is cleared before waiting for the next.
        platform::ProgressHUD::dismiss();
        first.on("POST", kPath, c.reply);
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return row({0, 1}); }));
        ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("删除此条评论信息")));
        ASSERT_TRUE(waitForHud(QString::fromUtf8(c.hud)));
        EXPECT_EQ(field(first.lastRequest(), "deleteReply", "messageType"), QStringLiteral("002"));
        EXPECT_EQ(field(first.lastRequest(), "deleteReply", "messageId"), QStringLiteral("r1"));
        EXPECT_EQ(shown(), QStringList({"p1:1"}));
    }
    first.on("POST", kPath, answer("deleteReply", QStringLiteral("success"), QStringLiteral("删除成功")));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return row({0, 1}); }));
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("删除此条评论信息")));
    ASSERT_TRUE(waitForShown({"p1:0"}));
    // The reply belonged to the first post, yet nothing is posted: for deletions the notification
    // is tied to the post itself, not to its replies.
    EXPECT_EQ(homePageRefreshed, 0);
}

// A thread reports its replies by notification, with the post's id, an index path and the data.
// The list goes by the id alone, and an id it doesn't hold changes nothing.
TEST_F(CommentListScreenTest, AThreadResultGoesToThePostItNames)
{
    open(page({post("p1"), post("p2", "12345", {reply("r1", "10002", QStringLiteral("好"))})}));
    ASSERT_TRUE(waitForShown({"p1:0", "p2:1"}));
    // The data holds the whole thread, r1 included, and takes the place of the replies in the
    // list. Were it appended, p2 would end at 3 replies instead of 2.
    const QVariantList replies{reply("r1", "10002", QStringLiteral("好")).toVariantMap(),
                               reply("r2", "12345", QStringLiteral("收到")).toVariantMap()};
    // Posts what a thread would post when it closes. The paths passed in are deliberately wrong:
    // the first number is the section, and {0, 2} points into p1 while the id names p2.
    const auto send = [&](const QString &postId, const platform::IndexPath &path) {
        platform::NotificationCenter::defaultCenter().post(
            QStringLiteral("Notification_For_ReplyType_TeacherComment"), nullptr,
            {{QStringLiteral("messageId"), postId}, {QStringLiteral("indexPath"), QVariant::fromValue(path)},
             {QStringLiteral("data"), replies}});
        testsupport::spin();
    };
    // The list was reloaded meanwhile: the id finds the post, not the stale position.
    send(QStringLiteral("p2"), {0, 2});
    EXPECT_EQ(shown(), QStringList({"p1:0", "p2:2"}));
    EXPECT_EQ(homePageRefreshed, 0);
    send(QStringLiteral("p1"), {1, 1});
    EXPECT_EQ(shown(), QStringList({"p1:2", "p2:2"}));
    // p1 is the first post, so its new replies do reach the home page; the ones for p2 just before
    // did not.
    EXPECT_EQ(homePageRefreshed, 1);
    send(QStringLiteral("gone"), {0, 1});
    EXPECT_EQ(shown(), QStringList({"p1:2", "p2:2"}));
    // The post, its two replies and the action row: the table has been updated along with the
    // data.
    EXPECT_EQ(screen->tableView()->numberOfRows(0), 4);
}

// Switching the class discards the loaded posts and asks for page 0 with the new class's child id.
TEST_F(CommentListScreenTest, AClassSwitchStartsOverForTheNewClass)
{
    open(page({post("p1"), post("p2"), post("p3")}));
    ASSERT_TRUE(waitForShown({"p1:0", "p2:0", "p3:0"}));
    first.on("POST", kPath, page({post("c2")}));
    // The selected row is changed before the notification goes out, because the request it sets
    // off takes the class from the settings.
    SettingData::sharedSettingData().selectedRow = 1;
    platform::NotificationCenter::defaultCenter().post(AppNotifications::TeacherClassSwitched);
    ASSERT_TRUE(waitForShown({"c2:0"}));
    EXPECT_EQ(field(first.lastRequest(), "theComments", "childid"), QStringLiteral("C2"));
    EXPECT_EQ(field(first.lastRequest(), "theComments", "start"), QStringLiteral("0"));
}

// Two ways lead to the same thread, and they differ only in the index path handed over: the tapped
// reply's row, or the action row.
TEST_F(CommentListScreenTest, AnotherPersonsReplyAndTheCommentButtonOpenTheThread)
{
    SettingData::sharedSettingData().userType = UserTypeParent;
    SettingData::sharedSettingData().oldType = QStringLiteral("20");
    open(page({post("p1", "10001", {reply("r1", "10002", QStringLiteral("宝宝今天很开心")), reply("r2", "10003", QStringLiteral("好"))})}));
    ASSERT_TRUE(waitForShown({"p1:2"}));
    // Scripted before the tap, as the thread asks for its replies on the same path as soon as it
    // opens.
    first.on("POST", kPath, answer("getCommentsById", QStringLiteral("success"), QJsonArray()));
    // Looks at the top of the stack anew on each call, so it can be polled, and gives null while
    // another screen is there.
    const auto threadOnTop = [&] { return qobject_cast<ReplyViewController *>(nav->topViewController()); };

    // Row 2 is r2, written by 10003 and so not the user's own.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return row({0, 2}); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return threadOnTop() != nullptr; }));
    EXPECT_EQ(threadOnTop()->messageId, QStringLiteral("p1"));
    EXPECT_EQ(threadOnTop()->replyType, ReplyViewController::ReplyTypeTeacherComment);
    EXPECT_EQ(threadOnTop()->replyIndexPath, (platform::IndexPath{0, 2}));
    // The sheet offering deletion comes up only for the user's own replies.
    EXPECT_TRUE(platform::ActionSheet::visibleSheets().isEmpty());
    nav->popViewController(false);
    ASSERT_TRUE(testsupport::waitFor([&] { return nav->topViewController() == screen; }));

    ASSERT_TRUE(testsupport::tapWhenStill([&] { return actionRow(0)->commentButton(); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return threadOnTop() != nullptr; }));
    // With two replies the rows are post 0, replies 1 and 2, and the action row 3.
    EXPECT_EQ(threadOnTop()->replyIndexPath, (platform::IndexPath{0, 3}));
}

// Tapping a clip downloads it and ties the player to the tapped view. Tapping a picture opens the
// browser on the full pictures, whose number may differ from that of the thumbnails.
TEST_F(CommentListScreenTest, ClipsPlayFromTheirRowAndPicturesOpenTheBrowser)
{
    QFile clip(testsupport::fixturePath(QStringLiteral("voice/tone-half.mp3")));
    ASSERT_TRUE(clip.open(QIODevice::ReadOnly));
    first.on("GET", "/voice/p1.mp3", FakeReply{200, "audio/mpeg", {}, clip.readAll()});
    QJsonObject withClip = post("p1", "12345", {reply("r1", "10002", QString(), first.url("/voice/r1.mp3"))}, 4,
                                first.url("/voice/p1.mp3"));
    // Fewer full pictures than thumbnails.
    withClip.insert(QStringLiteral("picurls"), QJsonArray{QJsonObject{{QStringLiteral("picurl"), first.url("/p0.png")}},
                                                          QJsonObject{{QStringLiteral("picurl"), first.url("/p1.png")}}});
    open(page({withClip}));
    ASSERT_TRUE(waitForShown({"p1:1"}));
    testsupport::screenshot(window.get(), QStringLiteral("comments-pictures-and-clips"));

    auto *head = qobject_cast<TeacherCommentHeadCell *>(row({0, 0}));
    ASSERT_NE(head, nullptr);
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return head->voiceView(); }));
    // The player may not exist until the clip has arrived, so it is tested for null before its
    // view is compared.
    ASSERT_TRUE(testsupport::waitFor([&] { return screen->audioPlayer() && screen->audioPlayer()->voiceView() == head->voiceView(); }));
    EXPECT_EQ(screen->audioPlayer()->imageType(), 2);
    // The clip plays from a local file, so one download has to be behind it, which the count below
    // confirms.
    EXPECT_TRUE(QFile::exists(screen->audioPlayer()->pathString()));
    EXPECT_EQ(callsTo(first, "/voice/p1.mp3"), 1);

    // The fourth thumbnail opens the last full picture there is.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return head->pictureImageView(3); }));
    ASSERT_TRUE(testsupport::waitFor([] { return platform::PhotoBrowser::current() != nullptr; }));
    EXPECT_EQ(platform::PhotoBrowser::current()->photos(), QList<QUrl>({QUrl(first.url("/p0.png")), QUrl(first.url("/p1.png"))}));
    // Thumbnail 3 has no full picture of its own, as there are only pictures 0 and 1. The index is
    // held to the last one instead of running past the end.
    EXPECT_EQ(platform::PhotoBrowser::current()->currentIndex(), 1);
    platform::PhotoBrowser::current()->close();
}

// Pulled down past the band and let go, the list refreshes and springs back to its top; a
// person taps the first post's picture every 30 ms from 60 ms after letting go. While the rows
// move the taps open nothing; once the list stands the same tap opens the picture.
TEST_F(CommentListScreenTest, TapsWhileTheListSpringsBackAfterARefreshOpenNoPicture)
{
    open(page({post("p1", "12345", {}, 2), post("p2", "12345", {}, 2)}));
    ASSERT_TRUE(waitForShown({"p1:0", "p2:0"}));
    auto *head = qobject_cast<TeacherCommentHeadCell *>(row({0, 0}));
    ASSERT_NE(head, nullptr);
    // At the top of the list, where a pull starts.
    platform::TableView *list = screen->tableView();
    list->setContentOffset(QPointF(0, 0));
    testsupport::spin();
    ASSERT_TRUE(head->pictureImageView(0)->isVisibleOnScreen());
    // Taken once while the list is at rest. The taps below aim at this fixed screen point, as a
    // finger would, and don't follow the moving picture.
    const QPointF picture = TouchSimulator::centerOf(head->pictureImageView(0));
    // The list counts as moving until three things are over: the request, the header's refreshing
    // state and the way back to offset 0.
    const auto moving = [&] { return screen->isFetching() || screen->refreshHeader()->isRefreshing() || list->contentOffset().y() != 0; };

    // Animations run at normal speed here, or there would be no spring back to tap into. The last
    // line of the test sets the factor to 0 again.
    platform::Animation::setSpeedFactor(1);
    // Pulls the list down by 220 points, far enough to set off a refresh on release.
    TouchSimulator::drag(QPointF(160, 200), QPointF(160, 420), 400);
    QElapsedTimer sinceRelease;
    sinceRelease.start();
    int taps = 0;
    for (int at = 60; at <= 600 && moving(); at += 30) {
        testsupport::waitFor([&] { return sinceRelease.elapsed() >= at; });
        // Asked again after the wait, since the list may have come to rest meanwhile; a tap then
        // would rightly open the picture and spoil the check.
        if (moving()) {
            TouchSimulator::tap(picture);
            ++taps;
        }
    }
    // With no tap made, the check that no browser opened would pass without proving anything.
    EXPECT_GT(taps, 0) << "the list stood before the first tap";
    ASSERT_TRUE(testsupport::waitFor([&] { return !moving() && platform::Animation::runningCount() == 0; }));
    testsupport::spin();
    EXPECT_EQ(platform::PhotoBrowser::current(), nullptr);

    // The same point as before: what made the earlier taps do nothing was the movement, not the
    // place.
    TouchSimulator::tap(picture);
    EXPECT_TRUE(testsupport::waitFor([] { return platform::PhotoBrowser::current() != nullptr; }));
    if (platform::PhotoBrowser::current())
        platform::PhotoBrowser::current()->close();
    platform::Animation::setSpeedFactor(0);
}

// A person double-taps a picture to see it closer, or taps on impatiently. The tap that opens
// the browser and the one right after it are one double tap; after that taps pair up: each
// double tap zooms in or out, and only a tap that no second one follows closes the browser.
TEST_F(CommentListScreenTest, QuickTapsOnAPictureLeaveTheBrowserOpenAndADoubleTapZooms)
{
    open(page({post("p1", "12345", {}, 2)}));
    ASSERT_TRUE(waitForShown({"p1:0"}));
    auto *head = qobject_cast<TeacherCommentHeadCell *>(row({0, 0}));
    ASSERT_NE(head, nullptr);
    ASSERT_TRUE(head->pictureImageView(0)->isVisibleOnScreen());
    const QPointF picture = TouchSimulator::centerOf(head->pictureImageView(0));
    // Also works when no browser is open, and returns whether it has gone, so the caller can stop
    // before the next run starts on top of an old one.
    const auto closeBrowser = [] {
        if (platform::PhotoBrowser *browser = platform::PhotoBrowser::current())
            browser->close();
        return testsupport::waitFor([] { return platform::PhotoBrowser::current() == nullptr; });
    };

    // The first two taps only open the browser; each further pair switches the zoom. Four taps
    // leave one pair, which zooms in; six leave two, in and out again, so the scale is 1; eight
    // leave three, which ends zoomed in.
    const struct {
        int taps;
        int apart;
        qreal zoom;
    } runs[] = {{2, 50, 1}, {2, 80, 1}, {4, 50, platform::PhotoBrowser::kZoomScale}, {6, 65, 1}, {8, 50, platform::PhotoBrowser::kZoomScale},
                {8, 80, platform::PhotoBrowser::kZoomScale}};
    for (const auto &run : runs) {
        SCOPED_TRACE(QStringLiteral("%1 taps %2 ms apart").arg(run.taps).arg(run.apart).toStdString());
        tapRun(picture, run.taps, run.apart);
        QPointer<platform::PhotoBrowser> browser = platform::PhotoBrowser::current();
        ASSERT_NE(browser, nullptr);
        // Well past the double-tap time: nothing is left pending that would close it.
        testsupport::spin(std::chrono::milliseconds(600));
        EXPECT_EQ(platform::PhotoBrowser::current(), browser.data());
        if (browser) {
            EXPECT_EQ(browser->zoomScale(), run.zoom);
        }
        ASSERT_TRUE(closeBrowser());
        // The next run starts with a new press, not the tail of this one.
        TouchSimulator::move(picture, 1000);
    }

    // In a browser that stands: a double tap zooms in where the finger is and out again; a
    // single tap closes it once the double-tap time has passed.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return head->pictureImageView(0); }));
    QPointer<platform::PhotoBrowser> browser = platform::PhotoBrowser::current();
    ASSERT_NE(browser, nullptr);
    const QPointF offCentre(100, 200);
    tapRun(offCentre, 2, 120);
    ASSERT_EQ(browser->zoomScale(), platform::PhotoBrowser::kZoomScale);
    // The point under the finger stayed under it.
    const QPointF contentPoint = browser->zoomView(0)->contentOffset() + offCentre;
    EXPECT_NEAR(contentPoint.x(), offCentre.x() * platform::PhotoBrowser::kZoomScale, 1);
    EXPECT_NEAR(contentPoint.y(), offCentre.y() * platform::PhotoBrowser::kZoomScale, 1);
    TouchSimulator::move(offCentre, 1000);
    tapRun(offCentre, 2, 120);
    EXPECT_EQ(browser->zoomScale(), 1);
    TouchSimulator::move(offCentre, 1000);
    // Taken before the tap, so the sampled span starts no later than the tap itself and ends at
    // least 100 ms before the browser is due to close.
    const auto tapped = std::chrono::steady_clock::now();
    tapRun(offCentre, 1, 0);
    // The result is -1 when no sample failed, that is, when the browser was open throughout.
    EXPECT_EQ(testsupport::firstFailingSample(tapped, qint64(platform::TapGestureRecognizer::kMultiTapMs) - 100,
                                              [&](qint64) { return platform::PhotoBrowser::current() == browser.data(); }),
              -1)
        << "closed before a second tap could follow";
    EXPECT_TRUE(testsupport::waitFor([] { return platform::PhotoBrowser::current() == nullptr; }));
}

// A double tap near the edge of a picture, close to the black band above or below it (or
// beside it), zooms so that the picture fills the screen wherever it is larger than the
// screen; a picture still smaller than the screen once zoomed stands in its middle.
TEST_F(CommentListScreenTest, ADoubleTapNearAPicturesEdgeZoomsWithoutABlackBand)
{
    // One plain colour, far from black, lets a single pixel tell whether it belongs to the picture
    // or to the band.
    const QColor colour(40, 160, 220);
    // Taps inside the picture, at its edges and out in the band, on three shapes. The strip is ten
    // times as wide as it is high, so zoomed it fills the width but not the height.
    const struct {
        const char *name;
        QSize size;
        QPointF tap;
        // Whether the zoomed picture is wider / taller than the screen.
        bool fillsAcross, fillsDown;
    } cases[] = {
        {"wide, under its top edge", QSize(400, 300), QPointF(160, 170), true, true},
        {"wide, over its bottom edge", QSize(400, 300), QPointF(160, 400), true, true},
        {"wide, in the band above it", QSize(400, 300), QPointF(40, 60), true, true},
        {"wide, in a corner", QSize(400, 300), QPointF(315, 560), true, true},
        {"tall, at its left edge", QSize(300, 600), QPointF(22, 284), true, true},
        {"tall, at its top right", QSize(300, 600), QPointF(300, 5), true, true},
        {"a strip, at its left end", QSize(1000, 100), QPointF(5, 290), true, false},
        {"a strip, in the band below it", QSize(1000, 100), QPointF(200, 500), true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The path is built from the size, such as /zoom-400x300.png, so cases of one size share a
        // path and are served the same picture.
        const QByteArray path = "/zoom-" + QByteArray::number(c.size.width()) + "x" + QByteArray::number(c.size.height()) + ".png";
        first.on("GET", path, FakeReply{200, "image/png", {}, testsupport::imageBytes(colour, c.size)});
        QJsonObject withPicture = post("p1", "12345", {}, 1);
        withPicture.insert(QStringLiteral("picurls"), QJsonArray{QJsonObject{{QStringLiteral("picurl"), first.url(path)}}});
        open(page({withPicture}));
        ASSERT_TRUE(waitForShown({"p1:0"}));
        auto *head = qobject_cast<TeacherCommentHeadCell *>(row({0, 0}));
        ASSERT_NE(head, nullptr);
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return head->pictureImageView(0); }));
        QPointer<platform::PhotoBrowser> browser = platform::PhotoBrowser::current();
        ASSERT_NE(browser, nullptr);
        // Until the full picture has loaded there is nothing to measure, and the shot would be
        // black for the wrong reason.
        ASSERT_TRUE(testsupport::waitFor([&] { return !browser->pageView(0)->image().isNull(); }));
        // Past the double-tap time of the tap that opened it.
        testsupport::spin(std::chrono::milliseconds(400));
        tapRun(c.tap, 2, 90);
        ASSERT_EQ(browser->zoomScale(), platform::PhotoBrowser::kZoomScale);
        testsupport::spin(std::chrono::milliseconds(100));

        // What a person sees: the picture's colour, and black only across a picture too thin
        // to fill the screen, as much above it as below.
        const QImage shot = platform::Screenshot::grab(browser->window(), 1);
        // Each colour channel may be off by 2, which leaves room for rounding when the picture is
        // scaled.
        const auto isPicture = [&](int x, int y) {
            const QColor pixel = shot.pixelColor(x, y);
            return qAbs(pixel.red() - colour.red()) <= 2 && qAbs(pixel.green() - colour.green()) <= 2
                && qAbs(pixel.blue() - colour.blue()) <= 2;
        };
        // One column down the middle is enough to find the picture's top and bottom rows, since it
        // is centred or fills the screen.
        const int midX = shot.width() / 2;
        int firstRow = -1;
        int lastRow = -1;
        for (int y = 0; y < shot.height(); ++y) {
            if (isPicture(midX, y)) {
                lastRow = y;
                if (firstRow < 0)
                    firstRow = y;
            }
        }
        // Both rows stay at -1 if the colour never turns up, and the comparisons below would then
        // mean nothing.
        ASSERT_GE(firstRow, 0) << "no picture on screen";
        if (c.fillsDown) {
            EXPECT_EQ(firstRow, 0);
            EXPECT_EQ(lastRow, shot.height() - 1);
        } else {
            // Compares the band above with the band below. In a shot 500 rows high with the
            // picture on rows 200 to 299, there are 200 above and 500 - 1 - 299 = 200 below.
            EXPECT_NEAR(firstRow, shot.height() - 1 - lastRow, 2);
        }
        if (c.fillsAcross) {
            // The row is taken from the middle of what was found, so it lies within the picture
            // even for the thin strip.
            const int midY = (firstRow + lastRow) / 2;
            EXPECT_TRUE(isPicture(0, midY) && isPicture(shot.width() - 1, midY));
        }
        testsupport::screenshot(browser->window(), QStringLiteral("photo-zoom-%1x%2").arg(c.size.width()).arg(c.size.height()));
        browser->close();
        ASSERT_TRUE(testsupport::waitFor([] { return platform::PhotoBrowser::current() == nullptr; }));
        // Moves the event clock on by a second, so that the next case's first tap cannot pair up
        // with the last one here.
        TouchSimulator::move(c.tap, 1000);
    }
}
