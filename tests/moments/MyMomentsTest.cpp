// My moments: what differs from the class feed it varies — its own request, the dated post
// rows and their heights, the empty page, the publish sheet, post deletion and the reply
// thread's type. The shared row actions are tested on the feed.
#include "moments/MomentFeedFixture.h"

#include "comments/reply/ReplyViewController.h"
#include "comments/reply/TeacherCommentFootCell.h"
#include "media/video/MoviePlayerViewController.h"
#include "moments/HappyMomentRecord.h"
#include "moments/HappyTimeCell.h"
#include "moments/HappyTimePicesPublishViewController.h"
#include "moments/HappyTimePublishViewController.h"
#include "moments/HappyTimeRowLayout.h"
#include "moments/HappyTimeShareViewController.h"
#include "moments/MomentNotifications.h"
#include "moments/OwnPostDeletion.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "support/RequestsOver.h"
#include "support/StillTap.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/TouchSimulator.h"
#include "widgets/CustomButton.h"
#include "widgets/CustomImageView.h"
#include "widgets/UniversalFooterCell.h"
#include "support/HudShown.h"

#include <algorithm>

using platform::TouchSimulator;

namespace {
// One constant serves the fake server's route, the request count and the list of pages asked, so
// the three can't drift apart.
const QByteArray kMyMomentsPath = "/babyHappyMoment/getMyHappyMoment";
const QByteArray kMyMomentsDeletePath = "/HappyMomentInterface.asmx";
} // namespace

// Adds a list route and a delete route to the feed fixture's fake server. The list route reads the
// same page store that setPage and setPageReply fill, so a page set by a test is served both to
// this screen and to the class feed when a test opens the two together.
class MyMomentsTest : public MomentFeedFixture {
protected:
    // The base runs first because the routes below are registered on its server and read its page
    // store. Each test starts with empty pages and a delete that succeeds, and overrides what it
    // needs before the request goes out.
    void SetUp() override
    {
        MomentFeedFixture::SetUp();
        // This is the value the deletion test later finds as "type" in the SOAP body.
        SettingData::sharedSettingData().oldType = QStringLiteral("10");
        // The route handler captures this handle by value instead of the fixture, and takes the
        // store's lock for the whole lookup because tests replace pages while the screen is live.
        const auto held = pages;
        first.on("GET", kMyMomentsPath, [held](const testsupport::RecordedRequest &request) {
            const std::lock_guard lock(held->lock);
            const int page = request.queryItem(QStringLiteral("pageNum")).toInt();
            // A page no test has set is answered as a successful empty list, not as an error. A
            // pull-up past the last prepared page therefore ends quietly, with nothing added.
            return held->replies.value(page, FakeReply::json(R"({"code":200,"msg":"查询成功","result":{"lists":[]}})"));
        });
        answerDelete(R"({"result":"success","msg":"删除成功"})");
    }
    // Sheets and the photo browser are found through static calls, not through the screen, so one
    // left open by a failed assertion could show up in the next test. They are closed before the
    // base takes the rest down.
    void TearDown() override
    {
        // Dismissing with the cancel index picks the choice that does nothing, so cleaning up
        // can't start a deletion or open a publish screen.
        for (platform::ActionSheet *sheet : platform::ActionSheet::visibleSheets())
            sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
        if (platform::PhotoBrowser *browser = platform::PhotoBrowser::current())
            browser->close();
        MomentFeedFixture::TearDown();
    }

    // Registers the delete route again, which replaces the previous answer. Tests that need a held
    // or broken reply call first.on with the same path directly.
    void answerDelete(const QByteArray &json) { first.on("POST", kMyMomentsDeletePath, soapReply("happyMomentsDelete", json)); }

    int myCalls() const { return callsTo(first, kMyMomentsPath); }
    // Gives the page numbers in the order the server recorded them, so last() is the newest
    // request. They stay strings, so a request without "pageNum" would show up as an empty entry.
    QStringList myPagesAsked() const
    {
        QStringList asked;
        for (const testsupport::RecordedRequest &r : first.requests())
            if (r.path == kMyMomentsPath)
                asked << r.queryItem(QStringLiteral("pageNum"));
        return asked;
    }
    // Selects by path alone, without looking at the SOAP operation. Tests check the operation
    // separately through the SOAPAction header or the body.
    QList<testsupport::RecordedRequest> deletesSent() const
    {
        QList<testsupport::RecordedRequest> sent;
        for (const testsupport::RecordedRequest &r : first.requests())
            if (r.path == kMyMomentsDeletePath)
                sent << r;
        return sent;
    }
    // Waits until `calls` requests for the list went out and the screen is at rest; count
    // them before the pull that asks, whose request can reach the server before it returns.
    bool idle(HappyTimeShareViewController *screen, int calls)
    {
        // Both halves are needed. The flags alone are already at rest before a pull has begun, and
        // the count alone is met as soon as the server has the request, before the screen has
        // handled the answer.
        return testsupport::waitFor([&] {
            return myCalls() >= calls && !screen->isFetching() && !screen->refreshHeader()->isRefreshing()
                && !screen->loadMoreFooter()->isRefreshing();
        });
    }
    // The page has to be in place before show(), because opening the screen sends the first
    // request. The wait uses EXPECT since ASSERT can't be used in a function that returns a value,
    // so a test goes on with the screen even when loading timed out.
    HappyTimeShareViewController *openMine(const QJsonArray &firstPage)
    {
        setPage(1, firstPage);
        auto *screen = show(new HappyTimeShareViewController);
        EXPECT_TRUE(idle(screen, 1));
        return screen;
    }
    // Reads the ids from the screen's own data, not from cells, so posts scrolled out of view are
    // included and the order is that of the sections.
    static QStringList ids(HappyTimeShareViewController *screen)
    {
        QStringList out;
        for (const QVariant &post : screen->listArray())
            out << HappyMomentRecord::postId(post.toMap());
        return out;
    }
    // Scrolls the row to the top and lets the event loop run before asking for its cell, so a row
    // outside the visible area can be laid out first. The result is null when the row has no cell
    // or holds another cell type. Each call moves the scroll position.
    template <class Cell>
    static Cell *cellAt(HappyTimeShareViewController *screen, const platform::IndexPath &path)
    {
        screen->tableView()->scrollToRow(path, platform::TableView::ScrollPosition::Top, false);
        testsupport::spin();
        return qobject_cast<Cell *>(screen->tableView()->cellForRow(path));
    }
    // A section holds the post in row 0, then its replies, then the actions, so the last row is
    // the action row however many replies there are. With one reply the rows are 0, 1 and 2, and
    // this returns row 2.
    static UniversalFooterCell *actionRow(HappyTimeShareViewController *screen, int section)
    {
        return cellAt<UniversalFooterCell>(screen, {section, screen->tableView()->numberOfRows(section) - 1});
    }
    // The delete button of a post, then the sheet's delete button.
    static bool deletePost(HappyTimeShareViewController *screen, int section)
    {
        // The chain stops at the first step that fails, and the false result tells the test that
        // no deletion was requested. It returns after the second tap without waiting for the
        // server, which lets tests act while the answer is still held.
        UniversalFooterCell *actions = actionRow(screen, section);
        return actions && TouchSimulator::tap(actions->replyButton())
            && TouchSimulator::tapButton(HappyTimeShareViewController::kDeletePostTitle);
    }
};

// The labels are cut from the string by position, not parsed as a date. In "2015-06-18 10:20:30"
// the day is characters 8 and 9, the month 5 and 6, and the time the six characters from 10, space
// included. A shorter string gives whatever is left: "2015-0" still has "0月", while "20" has no
// month and so no "月" either.
TEST_F(MyMomentsTest, OpensWithOnePageOneRequestAndDatesCutFromTheCreationTime)
{
    struct Case {
        const char *createtime;
        const char *first, *second, *time;
    };
    const Case cases[] = {
        // The large label is the day, beside the month (not the year's last digits).
        {"2015-06-18 10:20:30", "18", "06月", " 10:20"},
        {"2026-12-14 08:05:00", "14", "12月", " 08:05"},
        {"2015-06-18 10:2", "18", "06月", " 10:2"},
        {"2015-06-1", "1", "06月", ""},
        {"2015-0", "", "0月", ""},
        {"20", "", "", ""},
    };
    QJsonArray posts;
    // The creation time doubles as the post's id, so every row has a distinct one.
    for (const Case &c : cases)
        posts.append(post(c.createtime, {{"createtime", c.createtime}}));
    auto *screen = openMine(posts);
    EXPECT_EQ(myPagesAsked(), QStringList{"1"});
    // The class feed's own list request must not go out from this screen.
    EXPECT_EQ(pageCalls(), 0);
    for (int s = 0; s < int(std::size(cases)); ++s) {
        SCOPED_TRACE(cases[s].createtime);
        auto *cell = cellAt<HappyTimeCell>(screen, {s, 0});
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->publishDateFirstLabel()->text(), QString::fromUtf8(cases[s].first));
        EXPECT_EQ(cell->publishDateSecondLabel()->text(), QString::fromUtf8(cases[s].second));
        EXPECT_EQ(cell->releaseTimeLabel()->text(), QString::fromUtf8(cases[s].time));
        // The time follows the month label directly, so its position depends on the month's width.
        // The lower bound of 92 has to hold even in the last case, where the month is empty.
        EXPECT_EQ(cell->releaseTimeLabel()->frame().x(), cell->publishDateSecondLabel()->frame().right());
        EXPECT_GE(cell->releaseTimeLabel()->frame().x(), 92);
        EXPECT_TRUE(cell->userImageView()->isHidden());
        EXPECT_FALSE(cell->publishDateFirstLabel()->isHidden());
    }
    // Coming back to a list with posts asks for nothing.
    nav->pushViewController(new platform::ViewController, false);
    nav->popViewController(false);
    // Waits before counting, so that a request wrongly started by the return would already be
    // recorded.
    testsupport::waitForRequestsToEnd();
    EXPECT_EQ(myCalls(), 1);
}

// An empty list with code 200 is reported as a success message, not an error. The table has no
// sections then, yet the header must still be there with its publish button, as that is the way to
// a first post.
TEST_F(MyMomentsTest, AnEmptyFirstPageIsASuccessThatKeepsTheHeader)
{
    auto *screen = openMine({});
    ASSERT_TRUE(waitForHud(HappyTimeShareViewController::kNothingPublishedText));
    EXPECT_EQ(shownHudKind(), platform::ProgressHUD::Kind::Success);
    EXPECT_EQ(screen->tableView()->numberOfSections(), 0);
    ASSERT_NE(screen->header().publishButton, nullptr);
    EXPECT_EQ(screen->header().publishButton->frame(), QRectF(75, 180, 55, 55));
    EXPECT_EQ(screen->header().dateLabel->text(), QStringLiteral("今天"));
    EXPECT_EQ(screen->header().userLabel->text(), QStringLiteral("王芳老师"));
    // The header ends at the lower edge of the publish button: 180 + 55 = 235.
    EXPECT_EQ(screen->header().view->frame().height(), 235);
    testsupport::screenshot(window.get(), QStringLiteral("my-moments-empty"));
}

// The page number may advance only after a page has arrived. Five failures in a row must each ask
// for page 2 and leave a, b, c alone, and the good answer after them must still be for page 2.
// Advancing on request would have asked for page 7 by then and skipped posts.
TEST_F(MyMomentsTest, AFailedPullUpKeepsTheListAndAsksForTheSamePageAgain)
{
    struct Case {
        const char *name;
        FakeReply reply;
        const char *hud;
    };
    // Four of the answers carry nothing readable and share the screen's own message. The refusal
    // is valid JSON with another code, so the server's "msg" is shown instead.
    const Case cases[] = {
        {"html", FakeReply::html("<html><body>502</body></html>", 502), "获取数据失败"},
        {"cut", FakeReply::truncated(R"({"code":200,"msg":"查询成功","result":{"lists":[{"id":"x"}]}})", 30), "获取数据失败"},
        {"not json", FakeReply::text("ok"), "获取数据失败"},
        {"dropped", FakeReply::dropped(), "获取数据失败"},
        {"refused", FakeReply::json(R"({"code":500,"msg":"服务繁忙"})"), "服务繁忙"},
    };
    auto *screen = openMine({post("a"), post("b"), post("c")});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setPageReply(2, c.reply);
        const int before = myCalls();
        screen->loadMoreFooter()->beginRefreshing();
        ASSERT_TRUE(idle(screen, before + 1));
        ASSERT_TRUE(waitForHud(QString::fromUtf8(c.hud)));
        EXPECT_EQ(shownHudKind(), platform::ProgressHUD::Kind::Error);
        EXPECT_EQ(ids(screen), (QStringList{"a", "b", "c"}));
        EXPECT_EQ(myPagesAsked().last(), QStringLiteral("2"));
    }
    setPage(2, {post("d")});
    const int beforeLast = myCalls();
    screen->loadMoreFooter()->beginRefreshing();
    ASSERT_TRUE(idle(screen, beforeLast + 1));
    EXPECT_EQ(myPagesAsked().last(), QStringLiteral("2"));
    EXPECT_EQ(ids(screen), (QStringList{"a", "b", "c", "d"}));
}

// Each height is written as the one-line title plus the rest of the row, so the cases differ only
// in the second number. The praise line appears for a positive count, whether sent as a number or
// as a string, and is absent for a count of 0 without replies.
TEST_F(MyMomentsTest, PostRowHeightsByShape)
{
    // Metrics: 14 points a character, 17 a line; "title" one line here, T = 17.
    const QJsonArray someReplies{reply("r1", "555", "好")};
    struct Case {
        const char *name;
        QJsonObject post;
        qreal height;
        bool praiseLine;
    };
    // Written by hand instead of through post(), so it has these three fields and nothing a helper
    // might add.
    QJsonObject bare{{"id", "bare"}, {"createtime", "2015-06-18 10:20:30"}, {"title", "一行字"}};
    const Case cases[] = {
        {"replies and three pictures", post("p3", {{"pics", pictures(3)}, {"comments", someReplies}}), 17 + 312, true},
        {"seven pictures", post("p7", {{"pics", pictures(7)}, {"clickcount", 1}}), 17 + 419, true},
        {"no pictures, replies or count", bare, 17 + 87, false},
        {"count 0 without replies", post("p0", {{"clickcount", 0}}), 17 + 100, false},
        {"one picture and a count", post("p1", {{"pics", pictures(1)}, {"clickcount", "3"}}), 17 + 265, true},
    };
    QJsonArray posts;
    for (const Case &c : cases)
        posts.append(c.post);
    auto *screen = openMine(posts);
    for (int s = 0; s < int(std::size(cases)); ++s) {
        SCOPED_TRACE(cases[s].name);
        EXPECT_EQ(screen->tableView()->rectForRow({s, 0}).height(), cases[s].height);
        auto *cell = cellAt<HappyTimeCell>(screen, {s, 0});
        ASSERT_NE(cell, nullptr);
        // A missing praise line is recognised by its empty frame, not by a hidden flag.
        EXPECT_EQ(!cell->praiseLabel()->frame().isEmpty(), cases[s].praiseLine);
    }
    // The reply line takes the whole text width; the action row shares, comments and deletes.
    auto *line = cellAt<TeacherCommentFootCell>(screen, {0, 1});
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->replyLabel()->frame().width(), 250);
    UniversalFooterCell *row = actionRow(screen, 0);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->praiseButton()->isHidden());
    // In this list the reply button is the delete button, the one deletePost taps to bring up the
    // sheet.
    EXPECT_FALSE(row->replyButton()->isHidden());
    EXPECT_EQ(screen->tableView()->rectForRow({0, 2}).height(), 44);
    // The checks above scrolled the table, so it goes back to the top for the screenshot.
    screen->tableView()->setContentOffset(QPointF(0, 0));
    testsupport::spin();
    testsupport::screenshot(window.get(), QStringLiteral("my-moments"));
}

// Both screens read the same page store, so both start with M1 and M2. The test follows one
// deletion from the sheet through the SOAP request to the local removal and the reload of the
// covered feed.
TEST_F(MyMomentsTest, DeletingAPostSendsItsIdRemovesItAndReloadsTheFeedUnderneath)
{
    // The class feed underneath, my moments on top, as the avatar opens it.
    setPage(1, {post("M1"), post("M2")});
    auto *feed = openFeed();
    ASSERT_TRUE(fetched(feed, 1));
    auto *screen = new HappyTimeShareViewController;
    nav->pushViewController(screen, false);
    ASSERT_TRUE(idle(screen, 1));
    platform::ProgressHUD::dismiss();

    // "取消" sends nothing.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return actionRow(screen, 0)->replyButton(); }));
    ASSERT_EQ(platform::ActionSheet::visibleSheets().size(), 1);
    platform::ActionSheet *sheet = platform::ActionSheet::visibleSheets().first();
    // This screen can show two sheets, and the tag is what tells the deletion sheet from the
    // publish sheet.
    EXPECT_EQ(sheet->tag(), OwnPostDeletion::kSheetTag);
    EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->destructiveButtonIndex()), HappyTimeShareViewController::kDeletePostTitle);
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("取消")));
    testsupport::spin();
    EXPECT_TRUE(deletesSent().isEmpty());

    // Taken before the deletion, since the feed may already have sent its reload by the time the
    // next checks run.
    const int feedCalls = pageCalls();
    ASSERT_TRUE(deletePost(screen, 0));
    // The feed reloads under the message.
    ASSERT_TRUE(testsupport::waitFor([&] { return ids(screen) == QStringList{"M2"}; }));
    ASSERT_EQ(deletesSent().size(), 1);
    EXPECT_EQ(deletesSent().first().header("SOAPAction"), QByteArray("http://tempuri.org/happyMomentsDelete"));
    // The comparison is of ordered pairs, so it fixes the order of the elements as well as their
    // values. The post's id travels as "videoId".
    EXPECT_EQ(soapChildren(deletesSent().first().body, "happyMomentsDelete"),
              (QList<QPair<QString, QString>>{{"userId", "10086$11000000"}, {"videoId", "M1"}, {"type", "10"}, {"Id", "C1"}}));
    ASSERT_TRUE(fetched(feed, feedCalls + 1));
    EXPECT_EQ(lastPageAsked(), QStringLiteral("1"));
}

// A post may leave the list only on an explicit success. An answer that can't be read gives the
// retry message, a refusal gives the server's own text and a lost connection gives the network
// message. In each case the list, the paging state and the notification count stay as they were.
TEST_F(MyMomentsTest, DeleteAnswersThatRemoveNothing)
{
    struct Case {
        const char *name;
        FakeReply reply;
        const char *hud;
    };
    const Case cases[] = {
        {"no result node", FakeReply::xml(testsupport::soapReplyBody("otherOperation", R"({"result":"success"})")), "删除失败，请您重试"},
        {"not json", soapReply("happyMomentsDelete", "done"), "删除失败，请您重试"},
        {"empty object", soapReply("happyMomentsDelete", "{}"), "删除失败，请您重试"},
        {"refused", soapReply("happyMomentsDelete", R"({"result":"fail","msg":"只能删除自己发布的内容"})"), "只能删除自己发布的内容"},
        {"dropped", FakeReply::dropped(), "网络请求失败，请您重试"},
    };
    auto *screen = openMine({post("M1"), post("M2"), post("M3"), post("M4")});
    // Page 2 has no prepared reply, so this pull gets an empty list. It leaves the screen in the
    // append state with page number 1, and a failed deletion must change neither.
    screen->loadMoreFooter()->beginRefreshing();
    ASSERT_TRUE(idle(screen, 2));
    // The observer captures this counter by reference, so it is declared before the watcher and
    // outlives it.
    int posted = 0;
    QObject watcher;
    platform::NotificationCenter::defaultCenter().addObserver(&watcher, MomentNotifications::HappyTimeMomentDeleted,
                                                              [&](const platform::Notification &) { ++posted; });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        first.on("POST", kMyMomentsDeletePath, c.reply);
        // Three cases in a row expect the same text. Without clearing, the wait below could be met
        // by the message of the case before.
        platform::ProgressHUD::dismiss();
        ASSERT_TRUE(deletePost(screen, 1));
        ASSERT_TRUE(waitForHud(QString::fromUtf8(c.hud)));
        EXPECT_EQ(shownHudKind(), platform::ProgressHUD::Kind::Error);
        EXPECT_EQ(ids(screen), (QStringList{"M1", "M2", "M3", "M4"}));
        EXPECT_EQ(screen->pageNumber(), 1);
        EXPECT_EQ(screen->refreshState(), HappyTimeViewController::RefreshAppend);
    }
    EXPECT_EQ(posted, 0);
}

// A deletion must remember the post's id, not its section, because the list can change between the
// tap and the answer. The gates hold the server's answer back until the test has brought about
// that change.
TEST_F(MyMomentsTest, ADeletionRemovesThePostItNamedWhateverTheListHoldsByThen)
{
    auto *screen = openMine({post("M0"), post("M1"), post("M2")});
    answerDelete(R"({"result":"success","msg":"删除成功"})");
    const testsupport::ReplyGate reloaded;
    first.on("POST", kMyMomentsDeletePath,
             soapReply("happyMomentsDelete", R"({"result":"success","msg":"删除成功"})").heldBy(reloaded));
    ASSERT_TRUE(deletePost(screen, 1));
    // A reload lands before the answer: M1 is third now.
    setPage(1, {post("N"), post("M0"), post("M1"), post("M2")});
    screen->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(testsupport::waitFor([&] { return ids(screen) == QStringList{"N", "M0", "M1", "M2"}; }));
    reloaded.open();
    ASSERT_TRUE(waitForHud(QStringLiteral("删除成功")));
    testsupport::spin();
    EXPECT_EQ(ids(screen), (QStringList{"N", "M0", "M2"}));

    // Two questions before either answer: each deletion takes its own post.
    const testsupport::ReplyGate bothAsked;
    first.on("POST", kMyMomentsDeletePath,
             soapReply("happyMomentsDelete", R"({"result":"success","msg":"删除成功"})").heldBy(bothAsked));
    ASSERT_TRUE(deletePost(screen, 0));
    // Sections 0 and 2 are N and M2. Whichever answer lands first, the other must still find its
    // post: once N is gone, M2 sits in section 1 and section 2 no longer exists.
    ASSERT_TRUE(deletePost(screen, 2));
    bothAsked.open();
    ASSERT_TRUE(testsupport::waitFor([&] { return ids(screen) == QStringList{"M0"}; }));
    QStringList sent;
    for (const testsupport::RecordedRequest &r : deletesSent())
        sent << soapChildren(r.body, "happyMomentsDelete").value(1).second;
    // The two questions travel at once, each on a connection of its own, so either may
    // reach the server first.
    ASSERT_EQ(sent.size(), 3);
    std::sort(sent.begin() + 1, sent.end());
    EXPECT_EQ(sent, (QStringList{"M1", "M2", "N"}));
}

TEST_F(MyMomentsTest, LeavingWhileADeleteRunsRemovesAndPostsNothing)
{
    auto *screen = openMine({post("M1")});
    // Turns null if the screen is destroyed, so the later check can tell a covered screen from a
    // deleted one before reading its list.
    QPointer<HappyTimeShareViewController> held(screen);
    // Answered only once another screen covers the list: a delete left running would then end.
    const testsupport::ReplyGate covered;
    first.on("POST", kMyMomentsDeletePath,
             soapReply("happyMomentsDelete", R"({"result":"success","msg":"删除成功"})").heldBy(covered));
    int posted = 0;
    QObject watcher;
    platform::NotificationCenter::defaultCenter().addObserver(&watcher, MomentNotifications::HappyTimeMomentDeleted,
                                                              [&](const platform::Notification &) { ++posted; });
    // Taken before the tap, so the message check at the end covers the whole life of the request.
    const auto hudSince = std::chrono::steady_clock::now();
    ASSERT_TRUE(deletePost(screen, 0));
    // The request has to reach the server before the screen is covered. Otherwise nothing would be
    // running to cancel, and the test would pass without proving anything.
    ASSERT_TRUE(testsupport::waitFor([&] { return deletesSent().size() == 1; }));
    // Another screen covers it: its requests are cancelled, the screen stays.
    nav->pushViewController(new platform::ViewController, false);
    covered.open();
    testsupport::waitForRequestsToEnd();
    EXPECT_EQ(posted, 0);
    ASSERT_TRUE(held);
    EXPECT_EQ(ids(held), QStringList{"M1"});
    EXPECT_FALSE(testsupport::hudShowedSince(hudSince, QStringLiteral("删除成功")));
}

// Covering the screen cancels the reply's deletion, and a cancelled request must not be reported
// as a network failure. The reply has to stay in the post, since no answer was taken in.
TEST_F(MyMomentsTest, LeavingWhileAReplyDeleteRunsShowsNoFailure)
{
    // The reply is from user 10086, the user id the deletion request also sends, so tapping it
    // offers deletion. A reply from 555 opens the thread instead, as the reply thread test shows.
    auto *screen = openMine({post("M1", {{"comments", QJsonArray{reply("T1", "10086", "我的回复")}}})});
    platform::ProgressHUD::dismiss();
    const testsupport::ReplyGate covered;
    first.on("POST", "/TeacherCommentsInterface.asmx",
             soapReply("deleteReply", R"({"result":"success","msg":"删除成功"})").heldBy(covered));
    const auto hudSince = std::chrono::steady_clock::now();
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return cellAt<TeacherCommentFootCell>(screen, {0, 1}); }));
    ASSERT_TRUE(testsupport::tapButtonWhenStill(HappyTimeFeedActions::kDeleteReplyTitle));
    ASSERT_TRUE(testsupport::waitFor([&] { return callsTo(first, "/TeacherCommentsInterface.asmx") == 1; }));
    nav->pushViewController(new platform::ViewController, false);
    covered.open();
    testsupport::waitForRequestsToEnd();
    EXPECT_FALSE(testsupport::hudShowedSince(hudSince, HappyTimeFeedActions::kNetworkFailedText));
    EXPECT_EQ(HappyMomentRecord::comments(screen->postAt(0).value()).size(), 1);
}

// Each button is judged by the type of controller on top afterwards. For "取消" that is the list
// itself, so nothing may have been pushed.
TEST_F(MyMomentsTest, ThePublishSheetOpensBothPublishScreensAndAPublicationStartsOver)
{
    struct Case {
        const char *button;
        std::function<bool(platform::ViewController *)> pushed;
    };
    const Case cases[] = {
        {"发布照片", [](platform::ViewController *c) { return qobject_cast<HappyTimePicesPublishViewController *>(c) != nullptr; }},
        {"发布视频", [](platform::ViewController *c) { return qobject_cast<HappyTimePublishViewController *>(c) != nullptr; }},
        {"取消", [](platform::ViewController *c) { return qobject_cast<HappyTimeShareViewController *>(c) != nullptr; }},
    };
    auto *screen = openMine({post("a"), post("b"), post("c")});
    platform::ProgressHUD::dismiss();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->header().publishButton; }));
        ASSERT_EQ(platform::ActionSheet::visibleSheets().size(), 1);
        EXPECT_EQ(platform::ActionSheet::visibleSheets().first()->tag(), HappyTimeShareViewController::kPublishSheetTag);
        ASSERT_TRUE(testsupport::tapButtonWhenStill(QString::fromUtf8(c.button)));
        ASSERT_TRUE(testsupport::waitFor([&] { return c.pushed(nav->topViewController()); }));
        // After "取消" the list is still on top, so there is nothing to pop.
        if (nav->topViewController() != screen)
            nav->popToViewController(screen, false);
        testsupport::spin();
    }

    // The list is first moved away from its starting state by an append and a scroll. The
    // notification then has to undo both: ask for page 1, replace a, b, c with the new page
    // instead of adding to them, and return to offset 0.
    const int beforeMore = myCalls();
    screen->loadMoreFooter()->beginRefreshing();
    ASSERT_TRUE(idle(screen, beforeMore + 1));
    screen->tableView()->setContentOffset(QPointF(0, 300));
    setPage(1, {post("new"), post("a")});
    const int before = myCalls();
    platform::NotificationCenter::defaultCenter().post(MomentNotifications::HappyTimePublishSuccess);
    ASSERT_TRUE(idle(screen, before + 1));
    EXPECT_EQ(myPagesAsked().last(), QStringLiteral("1"));
    EXPECT_EQ(ids(screen), (QStringList{"new", "a"}));
    EXPECT_EQ(screen->tableView()->contentOffset().y(), 0);
}

// The comment button opens a thread about the whole post, marked by isComment, while tapping
// another user's reply opens one that follows that reply through followid. Both carry the type
// whose notification brings the replies back to this screen.
TEST_F(MyMomentsTest, TheReplyThreadIsOfTypeFiveAndHandsBackByPost)
{
    auto *screen = openMine({post("M0"), post("M1", {{"comments", QJsonArray{reply("T1", "555", "旧的")}}})});
    platform::ProgressHUD::dismiss();
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return actionRow(screen, 1)->commentButton(); }));
    auto *thread = qobject_cast<ReplyViewController *>(nav->topViewController());
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(thread->replyType, ReplyViewController::ReplyTypeMyHappyTime);
    EXPECT_EQ(thread->messageId, QStringLiteral("M1"));
    EXPECT_TRUE(thread->isComment);
    nav->popViewController(false);
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return cellAt<TeacherCommentFootCell>(screen, {1, 1}); }));
    thread = qobject_cast<ReplyViewController *>(nav->topViewController());
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(thread->replyType, ReplyViewController::ReplyTypeMyHappyTime);
    EXPECT_EQ(thread->followid, QStringLiteral("T1"));
    nav->popViewController(false);
    testsupport::spin();

    // The list moved meanwhile: the replies go to M1 wherever it is, a clip's "vieopath"
    // becomes "videopath", and a record without one gets an empty "videopath".
    setPage(1, {post("N"), post("M0"), post("M1")});
    screen->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(idle(screen, myCalls()));
    // The index path still names section 1, which is M0 after the reload, and the data holds no
    // post id. The right post can be found only from what the screen kept when it opened the
    // thread.
    platform::NotificationCenter::defaultCenter().post(
        ReplyViewController::notificationName(ReplyViewController::ReplyTypeMyHappyTime), nullptr,
        {{"indexPath", QVariant::fromValue(platform::IndexPath{1, 1})},
         {"data", QVariantList{QVariantMap{{"topicid", "T1"}, {"vieopath", "http://x/a.mp3"}},
                               QVariantMap{{"topicid", "T2"}, {"parentcontent", "新的"}}}}});
    testsupport::spin();
    const QVariantList replies = HappyMomentRecord::comments(screen->postAt(2).value());
    ASSERT_EQ(replies.size(), 2);
    EXPECT_EQ(replies.at(0).toMap().value("videopath").toString(), QStringLiteral("http://x/a.mp3"));
    // Checked apart from the value, because value() on a missing key would give an empty string
    // too.
    EXPECT_TRUE(replies.at(1).toMap().contains("videopath"));
    EXPECT_EQ(replies.at(1).toMap().value("videopath").toString(), QString());
    // M0 now sits where the index path points and must not receive the replies.
    EXPECT_TRUE(HappyMomentRecord::comments(screen->postAt(1).value()).isEmpty());
}

TEST_F(MyMomentsTest, PicturesAndThePlayMarkOpenOnlyWhatThePostHas)
{
    // Two attachments stand behind three pictures. Both use the same file, so only the browser's
    // index can show which picture was opened.
    const QJsonArray twoAttachments{QJsonObject{{"atturl", first.url("/pic/p.png")}}, QJsonObject{{"atturl", first.url("/pic/p.png")}}};
    auto *screen = openMine({post("pics", {{"pics", pictures(3)}, {"attachments", twoAttachments}}),
                             post("mark", {{"pics", pictures(1)}, {"videourl", ""}}),
                             post("video", {{"pics", pictures(1)}, {"videourl", first.url("/m/v.mp4")}})});
    platform::ProgressHUD::dismiss();
    // Picture 3 has no attachment behind it.
    auto *grid = cellAt<HappyTimeCell>(screen, {0, 0});
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return grid->pictureImageViews().at(2); }));
    testsupport::spin();
    EXPECT_EQ(platform::PhotoBrowser::current(), nullptr);
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return grid->pictureImageViews().at(1); }));
    ASSERT_NE(platform::PhotoBrowser::current(), nullptr);
    EXPECT_EQ(platform::PhotoBrowser::current()->currentIndex(), 1);
    // Closed here so that the browser doesn't cover the next taps and the later null check starts
    // from none.
    platform::PhotoBrowser::current()->close();

    // A one-picture post without attachments shows the mark; without a "videourl" it opens nothing.
    auto *mark = cellAt<HappyTimeCell>(screen, {1, 0});
    ASSERT_NE(mark, nullptr);
    ASSERT_FALSE(mark->videoPlayImageView()->isHidden());
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return mark->videoPlayImageView(); }));
    testsupport::spin();
    EXPECT_EQ(nav->topViewController(), screen);
    EXPECT_EQ(platform::PhotoBrowser::current(), nullptr);

    auto *video = cellAt<HappyTimeCell>(screen, {2, 0});
    ASSERT_NE(video, nullptr);
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return video->videoPlayImageView(); }));
    auto *player = qobject_cast<MoviePlayerViewController *>(nav->topViewController());
    ASSERT_NE(player, nullptr);
    // The player must receive the post's "videourl" unchanged.
    EXPECT_EQ(player->videoUrlString(), first.url("/m/v.mp4"));
}
