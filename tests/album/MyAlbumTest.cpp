// My album: what differs from the album feed it varies — its operation and page size, the
// dated post rows and their heights, the empty page, the publish button, post deletion and
// the reply thread's type. The shared row actions are tested on the feeds.
#include "AlbumFeedFixture.h"

#include "album/AlbumNotifications.h"
#include "album/BabyPhotoPublishViewController.h"
#include "album/MyShareViewController.h"
#include "comments/TeacherCommentHeadCell.h"
#include "comments/reply/ReplyViewController.h"
#include "comments/reply/TeacherCommentFootCell.h"
#include "moments/OwnPostDeletion.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TouchSimulator.h"
#include "widgets/CustomButton.h"
#include "widgets/UniversalFooterCell.h"

#include "support/HudShown.h"
#include "support/RequestsOver.h"
#include "support/StillTap.h"

#include <algorithm>

using platform::TouchSimulator;
using testsupport::FakeReply;

// Replies are registered by operation name, and for the paged lists also by page index, as in
// "myBabyAlbum:1". The tests then drive the screen by pulls and taps, and check both the requests
// recorded by sent() and what the table shows.
class MyAlbumTest : public AlbumFeedFixture {
protected:
    // Deletion succeeds unless a test registers another answer for it.
    void SetUp() override
    {
        AlbumFeedFixture::SetUp();
        answerWith(QStringLiteral("babyAlbumDelete"), answer("babyAlbumDelete", "success", "删除成功"));
    }

    // Wraps the posts in the node of this page's own operation. The inherited page() uses the
    // feed's node, which this screen treats as a failed request.
    static FakeReply myPage(const QJsonArray &posts) { return answer("myBabyAlbum", "success", posts); }
    // The first page is registered before the screen is shown, because showing it starts the
    // fetch. The wait needs both conditions: before the request goes out the screen is not
    // fetching either. The fixture's screen pointer is set as well, since the shared helpers work
    // on it.
    MyShareViewController *openMine(const FakeReply &firstPage)
    {
        answerWith(QStringLiteral("myBabyAlbum:0"), firstPage);
        auto *mine = show(new MyShareViewController);
        screen = mine;
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(testsupport::waitFor([&] { return !sent("myBabyAlbum").isEmpty() && !screen->isFetching(); }));
        return mine;
    }
    // The page index of each list request in the order sent, repeats included, so a test can tell
    // a retried page from a new one.
    QStringList myStarts() const
    {
        QStringList out;
        for (const auto &r : sent("myBabyAlbum"))
            out.append(field(r, "myBabyAlbum", "start"));
        return out;
    }
    // The actions are in the last row of a post's section, after its head and replies. The result
    // is null if that row holds another kind of cell.
    UniversalFooterCell *myActionRow(int section) const
    {
        const int rows = screen->tableView()->numberOfRows(section);
        return qobject_cast<UniversalFooterCell *>(row({section, rows - 1}));
    }
    // Deleting takes two taps: on this page the reply button opens a question, and the delete
    // button there confirms it. If the first tap fails the second is not tried, and the result is
    // false.
    bool deletePost(int section) const
    {
        return TouchSimulator::tap(myActionRow(section)->replyButton())
            && TouchSimulator::tapButton(MyShareViewController::kDeletePostTitle);
    }
};

TEST_F(MyAlbumTest, AsksFiveAPageFromZeroAtThePlainServicePath)
{
    // The three dates are a full one, one without a day and one cut off within the year, to show
    // what the labels make of missing parts.
    openMine(myPage({post("P1", {{"date", "2026-12-14"}, {"time", "09:30"}}), post("P2", {{"date", "2026-1"}}),
                     post("P3", {{"date", "20"}})}));
    ASSERT_TRUE(waitForShown({"P1", "P2", "P3"}));
    EXPECT_TRUE(sent("babyAlbum").isEmpty());
    const auto request = sent("myBabyAlbum").first();
    EXPECT_EQ(request.target, QByteArray("/BabyPhotoInterface.asmx"));
    EXPECT_EQ(request.header("SOAPAction"), "http://tempuri.org/myBabyAlbum");
    // The limit is five posts, and start is a page index, not a post offset: the page after "0" is
    // "1", not "5".
    EXPECT_EQ(soapChildren(request.body, QStringLiteral("myBabyAlbum")),
              (QList<QPair<QString, QString>>{{"userId", "10086$11000000"}, {"type", "10"}, {"Id", "C1"}, {"start", "0"}, {"limit", "5"}}));

    // "2026-12-14" gives "14" and "12月". "2026-1" has no day, so the large label is empty and the
    // month reads "1月". "20" leaves both labels empty.
    struct Case {
        int section;
        const char *first, *second, *time;
    };
    // The large label is the day, beside the month (not the year's last digits).
    const Case dates[] = {{0, "14", "12月", "09:30"}, {1, "", "1月", "09:30"}, {2, "", "", "09:30"}};
    for (const Case &c : dates) {
        SCOPED_TRACE(c.section);
        auto *cell = qobject_cast<TeacherCommentHeadCell *>(row({c.section, 0}));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->publishDateFirstLabel()->text(), QString::fromUtf8(c.first));
        EXPECT_EQ(cell->publishDateSecondLabel()->text(), QString::fromUtf8(c.second));
        EXPECT_EQ(cell->releaseTimeLabel()->text(), QString::fromUtf8(c.time));
        // The date labels are shown here and the author's picture is hidden.
        EXPECT_TRUE(cell->userImageView()->isHidden());
        EXPECT_FALSE(cell->publishDateFirstLabel()->isHidden());
    }

    // The next page is the next index; an empty one is asked for again.
    pullUp();
    ASSERT_TRUE(waitForHud(MyShareViewController::kNoMoreText));
    ASSERT_TRUE(waitForIdle());
    answerWith(QStringLiteral("myBabyAlbum:1"), myPage({post("P4")}));
    pullUp();
    ASSERT_TRUE(waitForShown({"P1", "P2", "P3", "P4"}));
    // The pull-up that found nothing did not move the index on, so page 1 is asked for twice.
    EXPECT_EQ(myStarts(), (QStringList{"0", "1", "1"}));
}

TEST_F(MyAlbumTest, FirstPagesThatShowNothingAndFailedPullUps)
{
    // The same five answers are used for a pull-up and then for a pull-down. The hud text of the
    // "empty" case applies to the pull-down only; a pull-up past the last page has its own
    // message.
    struct Case {
        const char *name;
        FakeReply reply;
        const char *hud;
    };
    const Case cases[] = {
        {"empty", myPage({}), "您还没有发布消息"},
        {"refused", answer("myBabyAlbum", "fail", "参数不正确"), "参数不正确"},
        {"the feed's node", page({post("P1")}), "网络请求失败，请您重试"},
        {"html", FakeReply::html("<html><body>500</body></html>", 500), "网络请求失败，请您重试"},
        {"dropped", FakeReply::dropped(), "网络请求失败，请您重试"},
    };
    openMine(myPage({post("P1"), post("P2"), post("P3"), post("P4"), post("P5")}));
    ASSERT_TRUE(waitForShown({"P1", "P2", "P3", "P4", "P5"}));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Three of the cases share one error text, so the last message has to go before the next
        // wait.
        platform::ProgressHUD::dismiss();
        // A pull-up: the list stays and the next pull-up asks for the same page.
        answerWith(QStringLiteral("myBabyAlbum:1"), c.reply);
        pullUp();
        ASSERT_TRUE(waitForIdle());
        // The empty page is left out here because it is an accepted answer, not an error with the
        // text in the table.
        if (QLatin1String(c.name) != QLatin1String("empty")) {
            ASSERT_TRUE(waitForHud(QString::fromUtf8(c.hud)));
            EXPECT_EQ(shownHudKind(), platform::ProgressHUD::Kind::Error);
        }
        EXPECT_EQ(shown().size(), 5);
        // The index stays at 0 after each answer, so the next case asks for page 1 again.
        EXPECT_EQ(screen->pageNumber(), 0);
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        platform::ProgressHUD::dismiss();
        answerWith(QStringLiteral("myBabyAlbum:0"), c.reply);
        pullDown();
        ASSERT_TRUE(waitForHud(QString::fromUtf8(c.hud)));
        EXPECT_EQ(shownHudKind(), platform::ProgressHUD::Kind::Error);
        ASSERT_TRUE(waitForIdle());
        // Only an accepted empty page empties the list.
        EXPECT_EQ(shown().isEmpty(), QLatin1String(c.name) == QLatin1String("empty"));
        // Puts a post back, so the next case starts from a list that has something to lose.
        // Without it, the list emptied by the first case would make the later checks meaningless.
        answerWith(QStringLiteral("myBabyAlbum:0"), myPage({post("P1")}));
        pullDown();
        ASSERT_TRUE(waitForShown({"P1"}));
    }
}

TEST_F(MyAlbumTest, PostRowHeightsByShape)
{
    // Metrics: 14 points a character, 17 a line; every title here is one line, T = 17.
    const QJsonArray someReplies{reply("r1", "555", "好")};
    // The height is that of the section's first row, written as the title's 17 plus the rest.
    // praiseLine tells whether the praise label has any area.
    struct Case {
        const char *name;
        QJsonObject post;
        qreal height;
        bool praiseLine;
    };
    // Three pictures with replies give 17 + 312 = 329 points, and one picture without replies or
    // praise gives 17 + 255 - 3 = 269. The praise line appears when there are replies or a praise,
    // and is missing when there are neither. Empty content still counts the 17 and comes to 104.
    const Case cases[] = {
        {"replies and three pictures", post("p3", {{"thumbnailURLs", thumbnails(3)}, {"topic", someReplies}}), 17 + 312, true},
        {"seven thumbnails", post("p7", {{"thumbnailURLs", thumbnails(7)}, {"ClickCount", "2"}}), 17 + 419, true},
        {"no replies, ClickCount 0", post("p0", {{"thumbnailURLs", thumbnails(1)}}), 17 + 255 - 3, false},
        {"no replies, praised", post("p1", {{"ClickCount", "1"}}), 17 + 100, true},
        {"empty content", post("pe", {{"content", ""}}), 17 + 87, false},
    };
    QJsonArray posts;
    // Each post becomes a section of its own, so the index of a case is also its section number
    // below.
    for (const Case &c : cases)
        posts.append(c.post);
    openMine(myPage(posts));
    ASSERT_TRUE(waitForIdle());
    for (int s = 0; s < int(std::size(cases)); ++s) {
        SCOPED_TRACE(cases[s].name);
        EXPECT_EQ(screen->tableView()->rectForRow({s, 0}).height(), cases[s].height);
        auto *cell = qobject_cast<TeacherCommentHeadCell *>(row({s, 0}));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(!cell->praiseLabel()->frame().isEmpty(), cases[s].praiseLine);
    }
    UniversalFooterCell *actions = myActionRow(0);
    ASSERT_NE(actions, nullptr);
    // The button still exists in the shared cell, so it is checked to be both out of sight and
    // disabled.
    EXPECT_TRUE(actions->praiseButton()->isHidden());
    EXPECT_FALSE(actions->praiseButton()->isEnabled());
    screen->tableView()->setContentOffset(QPointF(0, 0));
    testsupport::spin();
    testsupport::screenshot(window.get(), QStringLiteral("my-album"));
}

TEST_F(MyAlbumTest, DeletingAPostSendsItsIdRemovesItAndReloadsTheAlbumUnderneath)
{
    // The album feed is opened first and left underneath, because the test also checks what a
    // deletion does to it.
    answerWith(QStringLiteral("babyAlbum:0"), page({post("P1"), post("P2")}));
    auto *feed = show(new BabyPhotoViewController);
    ASSERT_TRUE(testsupport::waitFor([&] { return !sent("babyAlbum").isEmpty() && !feed->isFetching(); }));
    answerWith(QStringLiteral("myBabyAlbum:0"), myPage({post("P1"), post("P2")}));
    auto *mine = new MyShareViewController;
    nav->pushViewController(mine, false);
    // The helpers read the fixture's screen pointer, so it has to follow the screen now on top;
    // feed keeps the one below.
    screen = mine;
    ASSERT_TRUE(waitForShown({"P1", "P2"}));
    platform::ProgressHUD::dismiss();

    // "取消" sends nothing; the question has no destructive button.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return myActionRow(0)->replyButton(); }));
    ASSERT_EQ(platform::ActionSheet::visibleSheets().size(), 1);
    platform::ActionSheet *sheet = platform::ActionSheet::visibleSheets().first();
    EXPECT_EQ(sheet->tag(), OwnPostDeletion::kSheetTag);
    // An index of -1 means that the sheet has no destructive button.
    EXPECT_EQ(sheet->destructiveButtonIndex(), -1);
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("取消")));
    // Waits until nothing is running, so a delete sent late would still be caught by the check
    // below.
    testsupport::waitForRequestsToEnd();
    EXPECT_TRUE(sent("babyAlbumDelete").isEmpty());

    // Counted before the deletion, so that exactly one further feed request can be put down to it.
    const int feedPages = int(sent("babyAlbum").size());
    ASSERT_TRUE(deletePost(0));
    ASSERT_TRUE(waitForShown({"P2"}));
    ASSERT_EQ(sent("babyAlbumDelete").size(), 1);
    EXPECT_EQ(soapChildren(sent("babyAlbumDelete").first().body, QStringLiteral("babyAlbumDelete")),
              (QList<QPair<QString, QString>>{{"userId", "10086$11000000"}, {"messageId", "P1"}, {"type", "10"}, {"Id", "C1"}}));
    // Checks that the covered feed reloads once, and waits for that to end; the next line shows
    // that it starts over from page 0.
    ASSERT_TRUE(testsupport::waitFor([&] { return int(sent("babyAlbum").size()) == feedPages + 1 && !feed->isFetching(); }));
    EXPECT_EQ(field(sent("babyAlbum").last(), "babyAlbum", "start"), QStringLiteral("0"));
    // The album's new page underneath leaves the server's "删除成功" on show for its time.
    const int shownFor = platform::ProgressHUD::displayDurationMs(QStringLiteral("删除成功"));
    // Samples the HUD until 250 ms before its display time is up. Any other text or kind in that
    // span, such as one raised by the reload underneath, makes the result something other than -1.
    EXPECT_EQ(testsupport::firstFailingSample(testsupport::hudShownAt(QStringLiteral("删除成功")), shownFor - 250, [](qint64) {
                  return platform::ProgressHUD::status() == QStringLiteral("删除成功")
                      && platform::ProgressHUD::kind() == platform::ProgressHUD::Kind::Success;
              }),
              -1)
        << platform::ProgressHUD::status().toStdString() << " instead";
    EXPECT_TRUE(testsupport::waitFor([] { return !platform::ProgressHUD::isVisible(); }, std::chrono::milliseconds(2000)));
    // And went when its time was up, by the HUD's own record.
    EXPECT_LE(testsupport::hudShownForMs(testsupport::hudShownAt(QStringLiteral("删除成功"))), shownFor + testsupport::scaled(3000));
}

TEST_F(MyAlbumTest, DeleteAnswersThatRemoveNothing)
{
    struct Case {
        const char *name;
        FakeReply reply;
        const char *hud;
    };
    // The first case has a success under another operation's name, and the second has the right
    // node with nothing in it. Both get the general network message, while a refusal shows the
    // server's own text.
    const Case cases[] = {
        {"no result node", answer("otherOperation", "success", "删除成功"), "网络请求失败，请您重试"},
        {"empty object", soapReply("babyAlbumDelete", "{}"), "网络请求失败，请您重试"},
        {"refused", answer("babyAlbumDelete", "fail", "只能删除自己发布的内容"), "只能删除自己发布的内容"},
        {"dropped", FakeReply::dropped(), "网络请求失败，请您重试"},
    };
    openMine(myPage({post("P1"), post("P2"), post("P3"), post("P4"), post("P5")}));
    // A second page is loaded so that the paging state differs from its starting values; a failed
    // delete that reset it would otherwise go unnoticed.
    answerWith(QStringLiteral("myBabyAlbum:1"), myPage({post("P6")}));
    pullUp();
    ASSERT_TRUE(waitForShown({"P1", "P2", "P3", "P4", "P5", "P6"}));
    // Counts the notification that announces a deletion; it has to stay at zero through all four
    // answers.
    int posted = 0;
    QObject watcher;
    platform::NotificationCenter::defaultCenter().addObserver(&watcher, AlbumNotifications::BabyAlbumDeleteSuccess,
                                                              [&](const platform::Notification &) { ++posted; });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        answerWith(QStringLiteral("babyAlbumDelete"), c.reply);
        platform::ProgressHUD::dismiss();
        // Section 5 is the sixth post, P6, the only one from the second page.
        ASSERT_TRUE(deletePost(5));
        ASSERT_TRUE(waitForHud(QString::fromUtf8(c.hud)));
        EXPECT_EQ(shownHudKind(), platform::ProgressHUD::Kind::Error);
        EXPECT_EQ(shown().size(), 6);
        // The page index and the refresh state are still those left by the pull-up, so paging can
        // go on from where it was.
        EXPECT_EQ(screen->pageNumber(), 1);
        EXPECT_EQ(screen->refreshState(), BabyPhotoViewController::RefreshNextPage);
    }
    EXPECT_EQ(posted, 0);
}

TEST_F(MyAlbumTest, LeavingWhileADeleteRunsRemovesAndPostsNothing)
{
    openMine(myPage({post("P1"), post("P2")}));
    // Answered only once another screen covers the album: a delete left running would then end.
    const testsupport::ReplyGate covered;
    answerWith(QStringLiteral("babyAlbumDelete"), answer("babyAlbumDelete", "success", "删除成功").heldBy(covered));
    int posted = 0;
    QObject watcher;
    platform::NotificationCenter::defaultCenter().addObserver(&watcher, AlbumNotifications::BabyAlbumDeleteSuccess,
                                                              [&](const platform::Notification &) { ++posted; });
    // Taken before the tap, so the last check covers every message shown from the deletion on.
    const auto hudSince = std::chrono::steady_clock::now();
    ASSERT_TRUE(deletePost(0));
    // The delete has to be on its way before the screen is covered, otherwise there would be
    // nothing to cancel.
    ASSERT_TRUE(testsupport::waitFor([&] { return sent("babyAlbumDelete").size() == 1; }));
    // Another screen covers it: its requests are cancelled, the screen stays.
    nav->pushViewController(new platform::ViewController, false);
    // Opened only after the push, so the success answer becomes available when the request should
    // already be cancelled.
    covered.open();
    // The checks below are all about things that must not happen, so they wait until no request
    // can still bring them about.
    testsupport::waitForRequestsToEnd();
    EXPECT_EQ(posted, 0);
    ASSERT_TRUE(screen);
    EXPECT_EQ(shown(), (QStringList{"P1", "P2"}));
    EXPECT_FALSE(testsupport::hudShowedSince(hudSince, QStringLiteral("删除成功")));
}

TEST_F(MyAlbumTest, PublishButtonCommentsAndAPublicationStartOver)
{
    // Only P2 has a reply, so its section has three rows: the head, the reply T1 and the actions.
    auto *mine = openMine(myPage({post("P1"), post("P2", {{"topic", QJsonArray{reply("T1", "555", "旧的")}}})}));
    ASSERT_TRUE(waitForShown({"P1", "P2"}));
    platform::ProgressHUD::dismiss();
    EXPECT_EQ(mine->header().publishButton->frame(), QRectF(75, 180, 55, 55));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return mine->header().publishButton; }));
    ASSERT_TRUE(testsupport::waitFor([&] { return qobject_cast<BabyPhotoPublishViewController *>(nav->topViewController()); }));
    nav->popViewController(false);
    testsupport::spin();

    // The comment button opens the thread for the post itself: the message id is P2 and isComment
    // is set.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return myActionRow(1)->commentButton(); }));
    auto *thread = qobject_cast<ReplyViewController *>(nav->topViewController());
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(thread->replyType, ReplyViewController::ReplyTypeMyBabyPhoto);
    EXPECT_EQ(thread->messageId, QStringLiteral("P2"));
    EXPECT_TRUE(thread->isComment);
    nav->popViewController(false);
    // Row 1 of section 1 is the reply T1. Tapping it opens the same type of thread, now with that
    // reply's id as followid.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return row({1, 1}); }));
    thread = qobject_cast<ReplyViewController *>(nav->topViewController());
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(thread->replyType, ReplyViewController::ReplyTypeMyBabyPhoto);
    EXPECT_EQ(thread->followid, QStringLiteral("T1"));
    nav->popViewController(false);
    testsupport::spin();

    // The thread's replies go to the post it was opened for.
    platform::NotificationCenter::defaultCenter().post(
        ReplyViewController::notificationName(ReplyViewController::ReplyTypeMyBabyPhoto), nullptr,
        {{"indexPath", QVariant::fromValue(platform::IndexPath{1, 1})},
         {"data", QVariantList{QVariantMap{{"topicid", "T1"}}, QVariantMap{{"topicid", "T2"}}}}});
    testsupport::spin();
    // The list in the notification takes the place of the post's replies: one head, the replies T1
    // and T2 and one action row make 4 rows, where there were 3.
    EXPECT_EQ(screen->tableView()->numberOfRows(1), 4);

    // Scrolled down first, so that the offset of 0 at the end shows a real return to the top.
    mine->tableView()->setContentOffset(QPointF(0, 200));
    answerWith(QStringLiteral("myBabyAlbum:0"), myPage({post("new"), post("P1")}));
    // Posted by hand in place of a real publication. The screen answers by asking for page 0
    // again, and the new list replaces the old one, so P2 is gone.
    platform::NotificationCenter::defaultCenter().post(AlbumNotifications::BabyAlbumPublishSuccess);
    ASSERT_TRUE(waitForShown({"new", "P1"}));
    EXPECT_EQ(myStarts().last(), QStringLiteral("0"));
    EXPECT_EQ(mine->tableView()->contentOffset().y(), 0);
}
