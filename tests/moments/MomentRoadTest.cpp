/*
 * Drives the class feed in a real window against the devserver, as a teacher and as a parent. A
 * test signs in, opens the feed, waits until loading has settled, then taps or drags, and checks
 * the result on the screen and in the server's own store or request log. In a section of the feed
 * table, row 0 is the post, the replies follow from row 1 and the action row comes last, so row
 * numbers shift as replies are added or deleted. Waiting between steps matters, because pages,
 * pictures and messages arrive through the event loop.
 */
#include "support/DevServerWindowTest.h"

#include "app/MainNavigationController.h"
#include "comments/reply/ReplyViewController.h"
#include "media/composer/QVDismissiveTextView.h"
#include "media/composer/QVMessageInputView.h"
#include <QPlainTextEdit>
#include "moments/HappyTimeAndbabyPhotoComentCell.h"
#include "moments/HappyTimeFeedActions.h"
#include "platform/services/ShareSdk.h"
#include "platform/services/ShareSheet.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TouchSimulator.h"
#include "tools/devserver/MomentStore.h"
#include "widgets/CustomButton.h"
#include "comments/reply/TeacherCommentFootCell.h"
#include "media/voice/CustomVoiceView.h"
#include "moments/HappyMomentRecord.h"
#include "moments/HappyTimeCell.h"
#include "moments/HappyTimeViewController.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "widgets/CustomImageView.h"
#include "support/RequestsOver.h"
#include "support/StillTap.h"

#include <algorithm>

using namespace std::chrono_literals;

// The helpers are shared by the tests; the server is reached through s_server, so effects can be
// read from it without another request.
class MomentRoadTest : public testsupport::DevServerWindowTest {
protected:
    // A QPointer turns null when its controller is destroyed, so no stale pointer is left behind
    // once the window gets another root.
    QPointer<MainNavigationController> nav;

    // The store as the login leaves it for one role of a sample account.
    static void signIn(const QString &userId, UserType type, const QString &name, const QVariantMap &entry)
    {
        // The session's user id has the province code added, while the server's store knows the
        // plain one. Checks against the store therefore use "10003", not "10003$11000000".
        logInAs(userId + QStringLiteral("$11000000"), type, name, entry).avatarUrl
            = s_server->baseUrl(QStringLiteral("RESOURCE")) + QStringLiteral("/pictures/avatar-13800000001.png");
    }

    // Each call replaces the window's root, so use the returned screen from then on and not an
    // earlier one. The spin lets the first load get under way before a caller asks settled().
    HappyTimeViewController *openFeed()
    {
        auto *screen = new HappyTimeViewController;
        nav = new MainNavigationController(screen);
        window->setRootViewController(nav);
        testsupport::spin();
        return screen;
    }
    // True means that nothing is loading any more, not that posts have arrived: a load that adds
    // nothing settles as well. Callers look at the list size to tell the difference.
    static bool settled(HappyTimeViewController *screen)
    {
        return testsupport::waitFor([&] {
            return !screen->isFetching() && !screen->refreshHeader()->isRefreshing() && !screen->loadMoreFooter()->isRefreshing();
        }, 8000ms);
    }
    // The ids are those of posts, in feed order. The position of an id in this list is also its
    // section in the table, which the tests use to find rows.
    static QStringList classesShown(HappyTimeViewController *screen)
    {
        QStringList ids;
        for (const QVariant &post : screen->listArray())
            ids << HappyMomentRecord::postId(post.toMap());
        return ids;
    }
};

TEST_F(MomentRoadTest, TeacherPagesThroughTheSchoolAndParentSeesTheChildsClass)
{
    signIn(QStringLiteral("10001"), UserTypeTeacher, QStringLiteral("王老师"),
           {{QStringLiteral("classId"), QStringLiteral("61001")}, {QStringLiteral("classRoleId"), QStringLiteral("10001")},
            {QStringLiteral("schoolId"), QStringLiteral("51001")}});
    auto *screen = openFeed();
    ASSERT_TRUE(settled(screen));
    ASSERT_EQ(screen->listArray().size(), 3);
    while (true) {
        // Keeps asking for more until a load leaves the size unchanged. The assertion inside
        // leaves the test when a load never settles, so the loop cannot hang on it.
        const qsizetype before = screen->listArray().size();
        screen->loadMoreFooter()->beginRefreshing();
        ASSERT_TRUE(settled(screen));
        if (screen->listArray().size() == before)
            break;
    }
    // Both classes of the school, newest first.
    EXPECT_EQ(screen->listArray().size(), 16);
    // Ids beginning with 900 and 901 belong to the two classes, and a teacher gets both although
    // the entry names one class.
    EXPECT_TRUE(classesShown(screen).contains(QStringLiteral("90001")));
    EXPECT_TRUE(classesShown(screen).contains(QStringLiteral("90101")));
    EXPECT_EQ(classesShown(screen).last(), QStringLiteral("90108"));
    const QVariantMap praised = screen->listArray().at(classesShown(screen).indexOf(QStringLiteral("90101"))).toMap();
    EXPECT_EQ(HappyMomentRecord::isClick(praised), QStringLiteral("1"));
    EXPECT_EQ(HappyMomentRecord::clickCount(praised), 2);

    platform::ProgressHUD::dismiss();
    // Loading more pages may leave the feed scrolled down, and a cell is looked up for a row in
    // sight, so the feed goes back to the top first.
    screen->tableView()->setContentOffset(QPointF(0, 0));
    testsupport::spin();
    auto *cell = qobject_cast<HappyTimeCell *>(screen->tableView()->cellForRow({0, 0}));
    ASSERT_NE(cell, nullptr);
    // Pictures are fetched after the list, so the screenshot waits for the first one to arrive.
    EXPECT_TRUE(testsupport::waitFor([&] { return !cell->pictureImageViews().at(0)->image().isNull(); }, 8000ms));
    testsupport::screenshot(window.get(), QStringLiteral("moments-feed-teacher"));
    // The replies of the newest post of 大一班, one of them a voice clip.
    const int withVoice = int(classesShown(screen).indexOf(QStringLiteral("90001")));
    ASSERT_GE(withVoice, 0);
    screen->tableView()->scrollToRow({withVoice, 1}, platform::TableView::ScrollPosition::Middle, false);
    testsupport::spin();
    // Row 0 is the post, so row 3 is its third reply, the one with the clip.
    auto *voiceRow = qobject_cast<TeacherCommentFootCell *>(screen->tableView()->cellForRow({withVoice, 3}));
    ASSERT_NE(voiceRow, nullptr);
    EXPECT_FALSE(voiceRow->voiceView()->isHidden());
    testsupport::screenshot(window.get(), QStringLiteral("moments-feed-replies"));

    signIn(QStringLiteral("10002"), UserTypeParent, QStringLiteral("李妈妈"),
           {{QStringLiteral("classId"), QStringLiteral("61002")}, {QStringLiteral("classRoleId"), QStringLiteral("71002")},
            {QStringLiteral("schoolId"), QStringLiteral("51001")}});
    screen = openFeed();
    ASSERT_TRUE(settled(screen));
    // Three further loads are enough for the eight posts of this class. They are half of the
    // teacher's 16, and none from the other class may appear.
    for (int page = 0; page < 3; ++page) {
        screen->loadMoreFooter()->beginRefreshing();
        ASSERT_TRUE(settled(screen));
    }
    const QStringList shown = classesShown(screen);
    EXPECT_EQ(shown.size(), 8);
    for (const QString &id : shown)
        EXPECT_TRUE(id.startsWith(QStringLiteral("901"))) << id.toStdString();
}

TEST_F(MomentRoadTest, TeacherPraisesCommentsAnswersAndDeletesAnOwnReply)
{
    using platform::TouchSimulator;
    signIn(QStringLiteral("10003"), UserTypeTeacher, QStringLiteral("张老师"),
           {{QStringLiteral("classId"), QStringLiteral("61002")}, {QStringLiteral("classRoleId"), QStringLiteral("10003")},
            {QStringLiteral("schoolId"), QStringLiteral("51001")}});
    SettingData::sharedSettingData().oldType = QStringLiteral("10");
    auto *screen = openFeed();
    ASSERT_TRUE(settled(screen));
    platform::ProgressHUD::dismiss();
    // Gives -1 for a post that is not loaded, hence the check before the result is used as a
    // section.
    const auto sectionOf = [&](const QString &id) { return int(classesShown(screen).indexOf(id)); };
    // Scrolls the row into view, lets the table lay out and looks the cell up afresh. The tap
    // helpers call it again instead of keeping a pointer, since a reload may give the row another
    // cell.
    const auto cell = [&](const platform::IndexPath &path) {
        screen->tableView()->scrollToRow(path, platform::TableView::ScrollPosition::Middle, false);
        testsupport::spin();
        return screen->tableView()->cellForRow(path);
    };
    // 中二班's newest post has one reply by 李静 and no praise of 张敏.
    int section = sectionOf(QStringLiteral("90101"));
    ASSERT_GE(section, 0);
    // With one reply the rows are post 0, reply 1 and actions 2.
    auto *actions = qobject_cast<HappyTimeAndbabyPhotoComentCell *>(cell({section, 2}));
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return actions->praiseButton(); }));
    ASSERT_TRUE(testsupport::waitFor([] { return platform::ProgressHUD::status() == HappyTimeFeedActions::kPraisedText; }, 8000ms));
    // The message alone would not prove that the praise was stored, so the server's list is read
    // too.
    EXPECT_TRUE(s_server->store().praisers(QStringLiteral("002"), QStringLiteral("90101")).contains(QStringLiteral("10003")));

    // A comment on the post, written in the thread; back in the feed it is the post's last reply.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return qobject_cast<HappyTimeAndbabyPhotoComentCell *>(cell({section, 2}))->commentButton(); }));
    auto *thread = qobject_cast<ReplyViewController *>(nav->topViewController());
    ASSERT_NE(thread, nullptr);
    // The thread loads its replies by itself. Waiting for the existing one first makes the later
    // change from 1 to 2 a sure sign of the new comment.
    ASSERT_TRUE(testsupport::waitFor([&] { return thread->replyTable()->numberOfRows(0) == 1; }, 8000ms));
    QVDismissiveTextView *field = thread->inputToolBarView()->textView();
    field->becomeFirstResponder();
    testsupport::typeText(field->editor(), QStringLiteral("大家动作都很整齐"));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return thread->inputToolBarView()->sendButton(); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return thread->replyTable()->numberOfRows(0) == 2; }, 8000ms));
    thread->popController();
    ASSERT_TRUE(testsupport::waitFor([&] { return nav->topViewController() == screen; }));
    testsupport::spin();
    section = sectionOf(QStringLiteral("90101"));
    // One post row, two replies and the action row make 4. The list is the feed's own, so this
    // also shows that the thread's comment found its way back.
    ASSERT_EQ(screen->tableView()->numberOfRows(section), 4);
    // A copy of the comment, taken while it exists. Its topicid is needed again after the
    // deletion, when the feed no longer holds it. Comment 1 is table row 2.
    const QVariantMap mine = HappyMomentRecord::comments(screen->postAt(section).value()).at(1).toMap();
    EXPECT_EQ(mine.value(QStringLiteral("userid")).toString(), QStringLiteral("10003"));

    // An answer to 李静's reply, then the own comment deleted.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return cell({section, 1}); }));
    thread = qobject_cast<ReplyViewController *>(nav->topViewController());
    ASSERT_NE(thread, nullptr);
    EXPECT_FALSE(thread->isComment);
    EXPECT_FALSE(thread->followid.isEmpty());
    ASSERT_TRUE(testsupport::waitFor([&] { return thread->replyTable()->numberOfRows(0) == 2; }, 8000ms));
    field = thread->inputToolBarView()->textView();
    field->becomeFirstResponder();
    testsupport::typeText(field->editor(), QStringLiteral("谢谢朵朵妈妈"));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return thread->inputToolBarView()->sendButton(); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return thread->replyTable()->numberOfRows(0) == 3; }, 8000ms));
    thread->popController();
    ASSERT_TRUE(testsupport::waitFor([&] { return nav->topViewController() == screen; }));
    testsupport::spin();
    ASSERT_EQ(screen->tableView()->numberOfRows(section), 5);
    // The answer is the third reply and so sits in row 3, with the action row moved on to 4. The
    // label uses the names the server has for both users, not the display name given at sign-in.
    auto *answer = qobject_cast<TeacherCommentFootCell *>(cell({section, 3}));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->replyLabel()->text(), QStringLiteral("张敏回复李静:谢谢朵朵妈妈"));
    platform::ProgressHUD::dismiss();

    // Row 2 is the user's own comment. Tapping it asks about deletion instead of opening a thread
    // as row 1 did.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return cell({section, 2}); }));
    // Gives the question time to finish appearing. The screenshot is of the whole display, not
    // just of the feed's window.
    testsupport::spin(std::chrono::milliseconds(300));
    testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("moments-feed-delete-question"));
    ASSERT_TRUE(testsupport::tapButtonWhenStill(HappyTimeFeedActions::kDeleteReplyTitle));
    ASSERT_TRUE(testsupport::waitFor([] { return platform::ProgressHUD::status() == QStringLiteral("删除成功"); }, 8000ms));
    // Back from 5 rows to 4, and the store is asked as well, so a row removed merely on the screen
    // would not pass.
    EXPECT_EQ(screen->tableView()->numberOfRows(section), 4);
    EXPECT_FALSE(s_server->moments().reply(QStringLiteral("90101"), mine.value(QStringLiteral("topicid")).toString()));
    platform::ProgressHUD::dismiss();
    testsupport::spin();
    testsupport::screenshot(window.get(), QStringLiteral("moments-feed-after-actions"));

    // The share sheet of the post, with its first picture.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return qobject_cast<HappyTimeAndbabyPhotoComentCell *>(cell({section, 3}))->shareButton(); }));
    ASSERT_TRUE(testsupport::waitFor([] { return platform::ShareSdk::shared().visibleSheet() != nullptr; }, 8000ms));
    testsupport::spin(std::chrono::milliseconds(300));
    testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("moments-feed-share"));
    // The sheet hangs on the shared ShareSdk object and would otherwise outlast this test.
    platform::ShareSdk::shared().visibleSheet()->dismiss();
}

// A person who puts a finger on a post's 赞 or 评论 and drags the feed up scrolls the feed and
// does nothing else: no praise goes to the server, no thread opens. A tap still praises.
TEST_F(MomentRoadTest, ADragThatStartsOnAPostsButtonsOnlyScrollsTheFeed)
{
    using platform::TouchSimulator;
    signIn(QStringLiteral("10001"), UserTypeTeacher, QStringLiteral("王老师"),
           {{QStringLiteral("classId"), QStringLiteral("61001")}, {QStringLiteral("classRoleId"), QStringLiteral("10001")},
            {QStringLiteral("schoolId"), QStringLiteral("51001")}});
    auto *screen = openFeed();
    ASSERT_TRUE(settled(screen));
    // Every post loaded, so no page arrives in the middle of a drag.
    for (qsizetype before = 0; before != screen->listArray().size();) {
        // Ends when a load adds nothing: before then equals the size, and the loop condition
        // fails.
        before = screen->listArray().size();
        screen->loadMoreFooter()->beginRefreshing();
        ASSERT_TRUE(settled(screen));
    }
    platform::ProgressHUD::dismiss();
    // The newest post that 王老师 has not praised yet, with posts below it to scroll to.
    const auto praisedByMe = [](const QString &id) {
        return s_server->store().praisers(QStringLiteral("002"), id).contains(QStringLiteral("10001"));
    };
    const QStringList shown = classesShown(screen);
    ASSERT_GE(shown.size(), 3);
    // The search stops two short of the end, so the chosen post has at least two below it and the
    // feed has room to move. That needs three posts or more, and a result equal to end() - 2 means
    // that none was found.
    const auto unpraised = std::find_if(shown.begin(), shown.end() - 2, [&](const QString &id) { return !praisedByMe(id); });
    ASSERT_NE(unpraised, shown.end() - 2);
    const QString postId = *unpraised;
    const int section = int(unpraised - shown.begin());
    // Counts the praise requests in the server's log, which would reveal one that was sent but
    // changed nothing in the store.
    const auto praisesSent = [] {
        int sent = 0;
        for (const devserver::LoggedRequest &request : s_server->requestLog())
            sent += request.operation == QStringLiteral("ClickUpOperate") ? 1 : 0;
        return sent;
    };
    const int sentBefore = praisesSent();
    platform::TableView *table = screen->tableView();
    // The post's row with its 赞 and 评论, brought to the bottom of the feed: it stays in sight
    // while the feed moves up under the finger.
    const auto actionsRow = [&]() -> HappyTimeAndbabyPhotoComentCell * {
        for (int row = 0; row < table->numberOfRows(section); ++row) {
            table->scrollToRow({section, row}, platform::TableView::ScrollPosition::Bottom, false);
            testsupport::spin();
            if (auto *cell = qobject_cast<HappyTimeAndbabyPhotoComentCell *>(table->cellForRow({section, row})))
                return cell;
        }
        return nullptr;
    };
    using ButtonOf = CustomButton *(HappyTimeAndbabyPhotoComentCell::*)() const;
    const std::pair<const char *, ButtonOf> buttons[] = {{"赞", &HappyTimeAndbabyPhotoComentCell::praiseButton},
                                                         {"评论", &HappyTimeAndbabyPhotoComentCell::commentButton}};
    for (const auto &[name, buttonOf] : buttons) {
        SCOPED_TRACE(name);
        HappyTimeAndbabyPhotoComentCell *actions = actionsRow();
        ASSERT_NE(actions, nullptr);
        platform::Button *button = (actions->*buttonOf)();
        // Read after actionsRow() has scrolled and before the press, so the drag is the only
        // movement measured.
        const QPointF offsetBefore = table->contentOffset();
        const QPointF start = TouchSimulator::centerOf(button);
        TouchSimulator::press(start);
        // Seven moves of 25 bring the finger 175 up, and it is released at that same point. The
        // offset must therefore grow by exactly 175; a slide after the release would add to it and
        // fail the check.
        for (int step = 1; step <= 7; ++step)
            TouchSimulator::move(start - QPointF(0, 25 * step), 30);
        TouchSimulator::release(start - QPointF(0, 175), 200);
        // Whatever the release set off (a slide, a request) is over.
        ASSERT_TRUE(testsupport::waitFor([] { return platform::Animation::runningCount() == 0; }));
        testsupport::waitForRequestsToEnd();
        EXPECT_EQ(table->contentOffset().y(), offsetBefore.y() + 175) << "the feed followed the finger";
        EXPECT_EQ(nav->topViewController(), screen) << "no reply thread opened";
        EXPECT_EQ(praisesSent(), sentBefore);
        EXPECT_FALSE(praisedByMe(postId));
        // Holds because earlier messages were dismissed before the drags began.
        EXPECT_EQ(platform::ProgressHUD::status(), QString());
    }

    // The same button tapped praises the post.
    HappyTimeAndbabyPhotoComentCell *actions = actionsRow();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return actions->praiseButton(); }));
    ASSERT_TRUE(testsupport::waitFor([] { return platform::ProgressHUD::status() == HappyTimeFeedActions::kPraisedText; }, 8000ms));
    // Compared with the count from before both drags, so exactly one praise was sent in all, the
    // one from this tap.
    EXPECT_EQ(praisesSent(), sentBefore + 1);
    EXPECT_TRUE(praisedByMe(postId));
}
