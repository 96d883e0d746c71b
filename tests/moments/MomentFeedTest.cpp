/*
 * Drives the class moments feed through paging, failed replies, leaving mid-load, role names, row
 * frames and replies handed back from a thread. A test scripts the fake server's pages first,
 * opens the feed, then waits with fetched, whose count covers the page requests made since the
 * test began, not since the last step. Pulls, notifications and taps then make the screen act, and
 * the checks read its list, its cells, the page number last asked for and the HUD. Scripted pages
 * stay in force until they are set again, so a step that needs another answer must set it before
 * it triggers the request.
 */
#include "moments/MomentFeedFixture.h"

#include "core/AppNotifications.h"
#include "moments/HappyTimeAndbabyPhotoComentCell.h"
#include "moments/HappyTimeCell.h"
#include "moments/HappyTimeRowLayout.h"
#include "moments/HappyTimeShareViewController.h"
#include "moments/MomentNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TouchSimulator.h"
#include "widgets/CustomButton.h"
#include "widgets/CustomImageView.h"
#include "support/RequestsOver.h"

using platform::TouchSimulator;

// Adds a two-page feed to the fixture: three posts on page 1, one on page 2. Page 3 and beyond
// stay unscripted, so the fake server answers them with an empty list.
class MomentFeedTest : public MomentFeedFixture {
protected:
    // Also resets both pages when called again, because setting a page replaces the reply stored
    // under its number.
    void serveFourPosts()
    {
        setPage(1, {post("p1"), post("p2"), post("p3")});
        setPage(2, {post("p4")});
    }
};

// Follows the page number through growth, the end of the data and a reset. It moves forward only
// when a page brings posts: the empty page 3 leaves it at 2, so the next pull-up asks for 3 once
// more.
TEST_F(MomentFeedTest, PagesAppendUntilAnEmptyOneWhichIsAskedForAgain)
{
    serveFourPosts();
    auto *screen = openFeed();
    ASSERT_TRUE(fetched(screen, 1));
    EXPECT_EQ(lastPageAsked(), QStringLiteral("1"));
    EXPECT_EQ(shownPosts(screen), (QStringList{"p1", "p2", "p3"}));
    // A post without replies has two rows, the post itself and the row with its action buttons.
    EXPECT_EQ(screen->tableView()->numberOfRows(0), 2);

    screen->loadMoreFooter()->beginRefreshing();
    ASSERT_TRUE(fetched(screen, 2));
    EXPECT_EQ(lastPageAsked(), QStringLiteral("2"));
    EXPECT_EQ(shownPosts(screen), (QStringList{"p1", "p2", "p3", "p4"}));

    screen->loadMoreFooter()->beginRefreshing();
    ASSERT_TRUE(fetched(screen, 3));
    EXPECT_EQ(lastPageAsked(), QStringLiteral("3"));
    EXPECT_TRUE(waitForHud(HappyTimeViewController::kNoMoreText));
    EXPECT_EQ(shownHudKind(), platform::ProgressHUD::Kind::Success);
    EXPECT_EQ(screen->pageNumber(), 2);

    screen->loadMoreFooter()->beginRefreshing();
    ASSERT_TRUE(fetched(screen, 4));
    EXPECT_EQ(lastPageAsked(), QStringLiteral("3"));

    // A pull-down asks for page 1 again and replaces the whole list.
    setPage(1, {post("n1"), post("p1")});
    screen->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(fetched(screen, 5));
    EXPECT_EQ(lastPageAsked(), QStringLiteral("1"));
    EXPECT_EQ(shownPosts(screen), (QStringList{"n1", "p1"}));
    // The reload drops p2, p3 and p4 and sets the number back to 1, so a further pull-up would
    // continue from page 2.
    EXPECT_EQ(screen->pageNumber(), 1);
}

// Each case answers page 2 badly and expects the three posts and page number 1 to stay as they
// were, which is what makes the next pull-up ask for page 2 again.
TEST_F(MomentFeedTest, AFailedPageKeepsTheListAndIsAskedForAgain)
{
    serveFourPosts();
    auto *screen = openFeed();
    ASSERT_TRUE(fetched(screen, 1));
    // The first five replies count as failures, and a message sent by the server takes the place
    // of the general text. The last two carry code 200 but no usable list, so they are treated
    // like an empty page: the end of the data, shown as a success.
    const HudReplyCase cases[] = {
        {"html 502", FakeReply::html("<html><body>502 Bad Gateway</body></html>", 502), "获取数据失败",
         platform::ProgressHUD::Kind::Error},
        {"cut", FakeReply::truncated(R"({"code":200,"result":{"lists":[{"id":"p4"}]}})", 20), "获取数据失败",
         platform::ProgressHUD::Kind::Error},
        {"refused with a message", FakeReply::json(R"({"code":500,"msg":"系统繁忙"})"), "系统繁忙",
         platform::ProgressHUD::Kind::Error},
        {"not an object", FakeReply::json(R"(["code",200])"), "获取数据失败", platform::ProgressHUD::Kind::Error},
        {"dropped", FakeReply::dropped(), "获取数据失败", platform::ProgressHUD::Kind::Error},
        {"result a text", FakeReply::json(R"({"code":200,"result":"x"})"), "没有更多数据了",
         platform::ProgressHUD::Kind::Success},
        {"lists an object", FakeReply::json(R"({"code":200,"result":{"lists":{}}})"), "没有更多数据了",
         platform::ProgressHUD::Kind::Success},
    };
    // Page 1 was the first call. The seven cases take calls 2 to 8, and the pull-up after the loop
    // is call 9.
    int calls = 1;
    for (const HudReplyCase &c : cases) {
        SCOPED_TRACE(c.name);
        setPageReply(2, c.reply);
        // Several cases in a row expect the same text and kind, so a HUD left from the case before
        // could pass for the new one.
        platform::ProgressHUD::dismiss();
        screen->loadMoreFooter()->beginRefreshing();
        ASSERT_TRUE(fetched(screen, ++calls));
        EXPECT_EQ(lastPageAsked(), QStringLiteral("2"));
        expectHud(c);
        EXPECT_EQ(shownPosts(screen), (QStringList{"p1", "p2", "p3"}));
        EXPECT_EQ(screen->pageNumber(), 1);
    }
    // The page that failed comes with the next pull-up.
    setPage(2, {post("p4")});
    screen->loadMoreFooter()->beginRefreshing();
    ASSERT_TRUE(fetched(screen, ++calls));
    EXPECT_EQ(lastPageAsked(), QStringLiteral("2"));
    EXPECT_EQ(shownPosts(screen), (QStringList{"p1", "p2", "p3", "p4"}));
}

// With nothing loaded, the feed asks again each time it comes back in this test, until a page has
// filled it; from then on a return sends no request.
TEST_F(MomentFeedTest, AnEmptyFirstPageShowsTheHeaderAloneAndIsAskedForOnTheNextAppearance)
{
    setPageReply(1, FakeReply::json(R"({"code":200,"result":"x"})"));
    auto *screen = openFeed();
    ASSERT_TRUE(fetched(screen, 1));
    // The same kind of reply that means "no more" on a later page is reported here as an error,
    // with its own text.
    EXPECT_TRUE(waitForHud(HappyTimeViewController::kNothingFoundText));
    EXPECT_EQ(shownHudKind(), platform::ProgressHUD::Kind::Error);
    EXPECT_EQ(screen->tableView()->numberOfSections(), 0);
    ASSERT_NE(screen->tableView()->tableHeaderView(), nullptr);
    EXPECT_TRUE(screen->tableView()->tableHeaderView()->isVisible());

    // Away to my moments and back: the feed asks again, now with posts.
    serveFourPosts();
    screen->pushToMyShareView();
    testsupport::spin();
    ASSERT_NE(qobject_cast<HappyTimeShareViewController *>(nav->topViewController()), nullptr);
    nav->popViewController(false);
    ASSERT_TRUE(fetched(screen, 2));
    EXPECT_EQ(shownPosts(screen), (QStringList{"p1", "p2", "p3"}));

    // Once filled, coming back asks for nothing.
    screen->pushToMyShareView();
    testsupport::spin();
    nav->popViewController(false);
    // A missing request can't be waited for with fetched, as a count of 2 is already reached.
    // Letting the requests run out first gives a wrong third one time to show up.
    testsupport::waitForRequestsToEnd();
    EXPECT_EQ(pageCalls(), 2);
}

// The gate fixes the order: the request arrives, the screen is left, and only then is the reply
// released. The late post must not enter the list.
TEST_F(MomentFeedTest, LeavingWhileAPageLoadsClosesTheHudAndDropsThePage)
{
    const testsupport::ReplyGate screenLeft;
    setPageReply(1, FakeReply::json(R"({"code":200,"result":{"lists":[{"id":"late"}]}})").heldBy(screenLeft));
    auto *screen = openFeed();
    // Only the arrival of the request is awaited. Calling fetched here would time out, since the
    // screen goes on fetching while the gate is shut.
    ASSERT_TRUE(testsupport::waitFor([&] { return pageCalls() == 1; }));
    EXPECT_TRUE(waitForHud(HappyTimeViewController::kFetchingText));
    EXPECT_EQ(platform::ProgressHUD::maskType(), platform::ProgressHUD::MaskType::Clear);
    screen->pushToMyShareView();
    EXPECT_TRUE(testsupport::waitFor([] { return !platform::ProgressHUD::isVisible(); }));
    // Checked before the gate opens, so it is leaving the screen that ends the fetch, not the
    // reply.
    EXPECT_FALSE(screen->isFetching());
    screenLeft.open();
    testsupport::waitForRequestsToEnd();
    EXPECT_TRUE(screen->listArray().isEmpty());
}

// The label is the user's name plus a suffix for the role. A guest gets an empty label even though
// a name is set, both at the start and after an update.
TEST_F(MomentFeedTest, HeaderNamesTheUserByRoleAndFollowsPersonalUpdates)
{
    struct Case {
        UserType type;
        const char *label;
    };
    const Case cases[] = {{UserTypeTeacher, "王芳老师"}, {UserTypeParent, "王芳家长"}, {UserTypeGuest, ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Also puts back the first name, which the round before changed.
        signIn(c.type);
        auto *screen = openFeed();
        EXPECT_EQ(screen->userLabel()->text(), QString::fromUtf8(c.label));

        SettingData::sharedSettingData().userName = QStringLiteral("王小芳");
        // The new name is stored before the notification is posted, so it is there for the label
        // to pick up.
        platform::NotificationCenter::defaultCenter().post(AppNotifications::PersonalInformationUpdated);
        testsupport::spin();
        const QString expected = c.type == UserTypeTeacher ? QStringLiteral("王小芳老师")
                                 : c.type == UserTypeParent ? QStringLiteral("王小芳家长")
                                                            : QString();
        EXPECT_EQ(screen->userLabel()->text(), expected);
        // Passing the current count meets that part of the wait at once; what remains is for the
        // fetch and both refresh controls to finish before the next round opens another feed.
        fetched(screen, pageCalls());
    }
}

// The avatar in the feed's header leads to the user's own moments, recognised by the type of the
// top controller and by its title.
TEST_F(MomentFeedTest, TheAvatarOpensMyMoments)
{
    serveFourPosts();
    auto *screen = openFeed();
    ASSERT_TRUE(fetched(screen, 1));
    // The tap is aimed at a point, so a HUD still on the screen is cleared away first.
    platform::ProgressHUD::dismiss();
    TouchSimulator::tap(TouchSimulator::centerOf(screen->userImageView()));
    ASSERT_TRUE(testsupport::waitFor([&] { return qobject_cast<HappyTimeShareViewController *>(nav->topViewController()); }));
    auto *title = qobject_cast<platform::Label *>(nav->topViewController()->navigationItem()->titleView());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("我的分享"));
}

// Runs the same steps for a published and for a deleted moment: either notification reloads page
// 1, replaces the list and scrolls back to the top.
TEST_F(MomentFeedTest, APublishedMomentBringsTheFirstPageBackAtTheTop)
{
    for (int i = 0; i < 2; ++i) {
        const QString event = i == 0 ? MomentNotifications::HappyTimePublishSuccess : MomentNotifications::HappyTimeMomentDeleted;
        SCOPED_TRACE(event.toStdString());
        // The round before left its own page 1 behind, so the four posts are set up again.
        serveFourPosts();
        auto *screen = openFeed();
        ASSERT_TRUE(fetched(screen, pageCalls()));
        // The server's count runs on across both rounds, so each wait is measured from a count
        // taken within the round.
        const int shown = pageCalls();
        screen->loadMoreFooter()->beginRefreshing();
        ASSERT_TRUE(fetched(screen, shown + 1));
        // Moves the list away from the top, or the later check for offset 0 would prove nothing.
        screen->tableView()->setContentOffset(QPointF(0, 400));
        const int before = pageCalls();

        setPage(1, {post("new"), post("p1")});
        platform::NotificationCenter::defaultCenter().post(event);
        ASSERT_TRUE(fetched(screen, before + 1));
        EXPECT_EQ(lastPageAsked(), QStringLiteral("1"));
        EXPECT_EQ(shownPosts(screen), (QStringList{"new", "p1"}));
        EXPECT_EQ(screen->tableView()->contentOffset().y(), 0);
    }
}

// Compares two posts: one with a picture and a video attachment, and one with three pictures and
// no title. Some values are checked against HappyTimeRowLayout, others against fixed frames.
TEST_F(MomentFeedTest, PostRowsAreFramedAndFilledFromThePost)
{
    setPage(1, {post("v", {{"title", "小厨师[m002]"},
                           {"clickcount", 2},
                           {"pics", pictures(1)},
                           {"attachments", QJsonArray{QJsonObject{{"atturl", first.url("/m/v.mp4")}}}},
                           {"isclick", 1}}),
                post("g", {{"title", ""}, {"pics", pictures(3)}})});
    auto *screen = openFeed();
    ASSERT_TRUE(fetched(screen, 1));
    platform::ProgressHUD::dismiss();

    auto *video = qobject_cast<HappyTimeCell *>(screen->tableView()->cellForRow({0, 0}));
    ASSERT_NE(video, nullptr);
    const HappyTimeRowLayout::Post layout = HappyTimeRowLayout::post(screen->postAt(0).value(), 0);
    EXPECT_EQ(video->userNameLabel()->text(), QStringLiteral("王老师"));
    EXPECT_EQ(video->releaseDateLabel()->text(), QStringLiteral("2026-12-14 10:00:00"));
    EXPECT_EQ(video->reviewsLabel()->frame(), layout.reviews);
    EXPECT_EQ(video->reviewsLabel()->text(), layout.reviewsText);
    EXPECT_EQ(video->pictureImageViews().at(0)->frame(), QRectF(60, 87, 210, 160));
    EXPECT_FALSE(video->videoPlayImageView()->isHidden());
    // The play icon sits in the middle of the picture: 60 + 210 / 2 and 135 + 60 / 2 both give x
    // 165, and 87 + 160 / 2 and 137 + 60 / 2 both give y 167.
    EXPECT_EQ(video->videoPlayImageView()->frame(), QRectF(135, 137, 60, 60));
    EXPECT_EQ(video->praiseLabel()->text(), QStringLiteral(" 2 个人赞!"));
    EXPECT_TRUE(video->publishDateFirstLabel()->isHidden());
    EXPECT_TRUE(video->shareButton()->isHidden());
    EXPECT_EQ(video->topLineView()->frame(), QRectF());
    // The picture comes from the fake server, so it can arrive later than the cell is filled.
    EXPECT_TRUE(testsupport::waitFor([&] { return !video->pictureImageViews().at(0)->image().isNull(); }));

    auto *actions = qobject_cast<HappyTimeAndbabyPhotoComentCell *>(screen->tableView()->cellForRow({0, 1}));
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->replyButton()->isHidden());
    EXPECT_EQ(actions->shareButton()->frame(), QRectF(190, 5, 55, 25));
    EXPECT_EQ(actions->praiseButton()->indexPath(), (platform::IndexPath{0, 1}));
    EXPECT_EQ(screen->tableView()->rectForRow({0, 1}).height(), 44);

    screen->tableView()->scrollToRow({1, 0}, platform::TableView::ScrollPosition::Top, false);
    testsupport::spin();
    auto *grid = qobject_cast<HappyTimeCell *>(screen->tableView()->cellForRow({1, 0}));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->topLineView()->frame(), QRectF(0, 0, 320, 2));
    EXPECT_TRUE(grid->videoPlayImageView()->isHidden());
    // Three pictures use the views 0 to 2; the next view is left with an empty frame.
    EXPECT_EQ(grid->pictureImageViews().at(3)->frame(), QRectF());
    EXPECT_EQ(screen->tableView()->rectForRow({1, 0}).height(), 305);
    testsupport::screenshot(window.get(), QStringLiteral("moments-feed-fake"));
}

// A closed reply thread hands its replies back by notification, and the feed swaps them in for the
// post's old ones. The post is looked up by its id first, because the index path may point at
// another post by then.
TEST_F(MomentFeedTest, AThreadsRepliesReplaceOnlyItsPostsReplies)
{
    const QJsonArray oldReplies{reply("r1", "555", "旧的回复")};
    setPage(1, {post("p1", {{"comments", QJsonArray{reply("a1", "555", "别的帖子")}}}), post("p2", {{"comments", oldReplies}})});
    auto *screen = openFeed();
    ASSERT_TRUE(fetched(screen, 1));
    // The second record is a voice reply whose path stands under "vieopath", while the feed's own
    // replies use "videopath". The last entry isn't a map and has to be skipped.
    const QVariantList thread{
        QVariantMap{{"topicid", "r1"}, {"topictname", "李妈妈"}, {"parentcontent", "旧的回复"}, {"parenttype", "001"}, {"vieopath", ""}},
        QVariantMap{{"topicid", "r2"}, {"topictname", "王芳"}, {"parentcontent", ""}, {"parenttype", "002"},
                    {"vieopath", "http://h/new.mp3"}, {"videotime", "4"}},
        QVariant(QStringLiteral("not a record"))};
    const auto handBack = [&](const platform::IndexPath &path, const QString &postId) {
        platform::NotificationCenter::defaultCenter().post(
            QStringLiteral("Notification_For_ReplyType_HappyTime"), nullptr,
            {{"indexPath", QVariant::fromValue(path)}, {"data", thread}, {"messageId", postId}});
        testsupport::spin();
    };
    // Lists a post's replies as "topicid=videopath", wherever the post now stands, so one
    // comparison covers both their order and the renamed path.
    const auto repliesOf = [&](const QString &id) {
        QStringList shown;
        for (int s = 0; s < screen->listArray().size(); ++s) {
            const QVariantMap p = screen->listArray().at(s).toMap();
            if (p.value("id").toString() != id)
                continue;
            for (const QVariant &r : p.value("comments").toList())
                shown << r.toMap().value("topicid").toString() + "=" + r.toMap().value("videopath").toString();
        }
        return shown;
    };

    handBack({1, 2}, QStringLiteral("p2"));
    EXPECT_EQ(repliesOf("p2"), (QStringList{"r1=", "r2=http://h/new.mp3"}));
    EXPECT_EQ(repliesOf("p1"), (QStringList{"a1="}));
    // Four rows are the post, its action buttons and the two valid replies.
    EXPECT_EQ(screen->tableView()->numberOfRows(1), 4);

    // The list was loaded again while the thread was open: the post is found by its id.
    setPage(1, {post("p2", {{"comments", oldReplies}}), post("p1")});
    // The reload puts p2 in section 0 with r1 as its sole reply, so the path {1, 1} handed back
    // next points at p1.
    screen->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(fetched(screen, 2));
    handBack({1, 1}, QStringLiteral("p2"));
    EXPECT_EQ(repliesOf("p2"), (QStringList{"r1=", "r2=http://h/new.mp3"}));
    EXPECT_TRUE(repliesOf("p1").isEmpty());

    // A thread of a post no longer listed changes nothing; the feed's own record stands in
    // for a thread that does not name its post.
    setPage(1, {post("p1"), post("p2", {{"comments", oldReplies}})});
    // Restores p2 to r1 alone, so that r2 can only reappear through a later hand-back.
    screen->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(fetched(screen, 3));
    // The path points at p1, which is listed, but the id p9 matches no post, and the path must not
    // be used instead.
    handBack({0, 1}, QStringLiteral("p9"));
    EXPECT_TRUE(repliesOf("p1").isEmpty());
    EXPECT_EQ(repliesOf("p2"), (QStringList{"r1="}));
    screen->replyThreadOpened({1, 1}, QStringLiteral("p2"));
    handBack({1, 1}, QString());
    EXPECT_EQ(repliesOf("p2"), (QStringList{"r1=", "r2=http://h/new.mp3"}));
    EXPECT_TRUE(repliesOf("p1").isEmpty());
}
