// A teacher's own lists against the devserver, opened as a person opens them: the feed's
// header avatar, then publishing through the list's publish button, deleting the post just
// published and deleting an own reply — on my moments and on my album.

#include "moments/PicturePublishRoadFixture.h"
#include "support/ReplyLineShown.h"
#include "support/StillTap.h"

#include "album/BabyPhotoViewController.h"
#include "album/MyShareViewController.h"
#include "comments/reply/ReplyViewController.h"
#include "comments/reply/TeacherCommentFootCell.h"
#include "media/composer/QVDismissiveTextView.h"
#include "media/composer/QVMessageInputView.h"
#include "moments/HappyTimeShareViewController.h"
#include "moments/OwnPostDeletion.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "tools/devserver/MomentStore.h"
#include "widgets/CustomButton.h"
#include "widgets/NoticeShareChooser.h"
#include "widgets/UniversalFooterCell.h"

#include <QPlainTextEdit>

using namespace std::chrono_literals;
using platform::TouchSimulator;

// Walks two own lists, each opened from its feed, and checks each change on the screen's list and
// in the devserver's store. openOwnListOf() puts the feed at the window's root, taps the header
// picture and hands back the loaded own list; publish() of the fixture then adds a post, which has
// to come first, so its deletion works on section 0. In these lists a section is a post, row 0
// comes before its replies and the last row carries the action buttons. Ids are read from the list
// before a deletion, because the reload after it changes the list.
class OwnListsRoadTest : public PicturePublishRoadFixture {
protected:
    // A row of the screen's table, scrolled into view.
    static platform::TableViewCell *rowOf(platform::TableView *table, const platform::IndexPath &path)
    {
        // The jump is not animated, and the event loop runs once before the cell is asked for, so
        // the row has been laid out by then.
        table->scrollToRow(path, platform::TableView::ScrollPosition::Top, false);
        testsupport::spin();
        return table->cellForRow(path);
    }
    // Post ids in list order, so first() is the newest post after a publish and contains() tells
    // whether a deleted one has left.
    static QStringList ids(const QVariantList &posts)
    {
        QStringList out;
        for (const QVariant &post : posts)
            out << post.toMap().value(QStringLiteral("id")).toString();
        return out;
    }
    // The first reply of the list written by the user: its row and "topicid".
    static std::optional<std::pair<platform::IndexPath, QString>> ownReply(const QVariantList &posts, const QString &key)
    {
        // The index of the post becomes the section of the path.
        for (int s = 0; s < posts.size(); ++s) {
            const QVariantList replies = posts.at(s).toMap().value(key).toList();
            for (int r = 0; r < replies.size(); ++r) {
                const QVariantMap reply = replies.at(r).toMap();
                // 10001 is the user the fixture logs in. Replies start at row 1: the first reply
                // (r = 0) of the second post (s = 1) gives section 1, row 1.
                if (reply.value(QStringLiteral("userid")).toString() == QLatin1String("10001"))
                    return std::pair{platform::IndexPath{s, r + 1}, reply.value(QStringLiteral("topicid")).toString()};
            }
        }
        // Covers an empty list as well as posts without an own reply. The moments test uses this
        // result to decide whether to load more.
        return std::nullopt;
    }
    static bool deleteFromActionRow(UniversalFooterCell *row, const QString &question)
    {
        // Stops at the first failure: a null row, as a failed cast leaves it, gives false instead
        // of being dereferenced, and the confirming button is looked for only after the row's
        // button took the tap.
        return row && TouchSimulator::tap(row->replyButton()) && TouchSimulator::tapButton(question);
    }
    // `feed` at the root of the window, then its own list through the header's picture, as a
    // person opens it; null when either never loads.
    template <class Own, class Feed>
    Own *openOwnListOf(Feed *feed)
    {
        window->setRootViewController(new MainNavigationController(feed));
        // Both conditions are needed, since a list that is not fetching may still be empty.
        if (!testsupport::waitFor([&] { return !feed->isFetching() && !feed->listArray().isEmpty(); }, 8s))
            return nullptr;
        // The tap's result is not looked at: if it opens nothing, the top controller is not an
        // Own, the cast below gives null and the caller's ASSERT_NE reports it.
        TouchSimulator::tap(TouchSimulator::centerOf(feed->userImageView()));
        testsupport::spin();
        auto *own = qobject_cast<Own *>(feed->navigationController()->topViewController());
        if (!own || !testsupport::waitFor([&] { return !own->isFetching() && !own->listArray().isEmpty(); }, 8s))
            return nullptr;
        return own;
    }
};

TEST_F(OwnListsRoadTest, MyMomentsPublishesDeletesThePostAndAnOwnReply)
{
    auto *feed = new HappyTimeViewController;
    auto *mine = openOwnListOf<HappyTimeShareViewController>(feed);
    ASSERT_NE(mine, nullptr);
    platform::NavigationController *nav = feed->navigationController();
    // Only the posts loaded so far are checked; further pages come later, through the footer.
    for (const QVariant &post : mine->listArray())
        EXPECT_EQ(post.toMap().value(QStringLiteral("userid")).toString(), QStringLiteral("10001"));
    platform::ProgressHUD::dismiss();
    testsupport::spin(300ms);
    testsupport::screenshot(window.get(), QStringLiteral("my-moments-road"));

    // Publish pictures through the sheet; the list starts over with the new post first.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return mine->header().publishButton; }));
    // On this list the publish button brings up a sheet first; the album's button leads straight
    // to the publish screen.
    ASSERT_TRUE(testsupport::waitFor([] { return !platform::ActionSheet::visibleSheets().isEmpty(); }));
    testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("my-moments-publish-sheet"));
    ASSERT_TRUE(testsupport::tapButtonWhenStill(HappyTimeShareViewController::kPublishPicturesTitle));
    auto *publisher = qobject_cast<HappyTimePicesPublishViewController *>(nav->topViewController());
    ASSERT_NE(publisher, nullptr);
    // publish() waits for a visible sheet and clicks the second button of the first one. If this
    // sheet were still closing, it would be taken for the sheet of the add cell.
    ASSERT_TRUE(testsupport::waitFor([] { return platform::ActionSheet::visibleSheets().isEmpty(); }));
    // The returned HUD text is not used, because the list underneath may take the HUD over when it
    // reloads. The wait below decides whether the publish worked.
    publish(publisher, QStringLiteral("我的新瞬间"), QStringLiteral("my-moments-publish"));
    // Waits for the publisher to be gone, the reload to be over and the new title to lead the
    // list. The title alone could be seen while a fetch still runs.
    ASSERT_TRUE(testsupport::waitFor([&] {
        return nav->topViewController() == mine && !mine->isFetching() && !mine->listArray().isEmpty()
            && HappyMomentRecord::title(mine->listArray().first().toMap()) == QStringLiteral("我的新瞬间");
    }, 8s));
    // The id comes from the list and must be known to the server, so the deletion below is checked
    // against the right post on both sides.
    const QString published = HappyMomentRecord::postId(mine->listArray().first().toMap());
    ASSERT_TRUE(s_server->moments().post(published));

    platform::ProgressHUD::dismiss();
    // The action row is the last of its section, whatever number of replies lies above it: with 4
    // rows it is row 3.
    const int rows = mine->tableView()->numberOfRows(0);
    ASSERT_TRUE(deleteFromActionRow(qobject_cast<UniversalFooterCell *>(rowOf(mine->tableView(), {0, rows - 1})),
                                    HappyTimeShareViewController::kDeletePostTitle));
    // The list is waited for first. Once the post has left it, the server is asked without another
    // wait.
    ASSERT_TRUE(testsupport::waitFor([&] { return !ids(mine->listArray()).contains(published); }, 8s));
    EXPECT_FALSE(s_server->moments().post(published));

    // An own reply: 王老师's answer on one of the posts.
    platform::ProgressHUD::dismiss();
    // The own reply may lie on a later page. The loop ends when one is found, when 12 posts are
    // loaded or when a load brings nothing new.
    while (!ownReply(mine->listArray(), QStringLiteral("comments")) && mine->listArray().size() < 12) {
        // Without this count, a list that has reached its end below 12 posts would be asked for
        // more forever.
        const qsizetype before = mine->listArray().size();
        mine->loadMoreFooter()->beginRefreshing();
        // The footer must have stopped too, so that the next beginRefreshing() starts from rest.
        ASSERT_TRUE(testsupport::waitFor([&] { return !mine->isFetching() && !mine->loadMoreFooter()->isRefreshing(); }, 8s));
        if (mine->listArray().size() == before)
            break;
    }
    // A copy of the path and the topicid, so both outlast the reload that follows the deletion.
    const auto own = ownReply(mine->listArray(), QStringLiteral("comments"));
    ASSERT_TRUE(own);
    // The server finds a moment's reply by post and topicid together. The post's id is read now,
    // while the section still matches the list the reply was found in.
    const QString postId = HappyMomentRecord::postId(mine->listArray().at(own->first.section).toMap());
    // The cell is looked up inside the lambda, so no pointer to it is kept from before the tap.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return rowOf(mine->tableView(), own->first); }));
    ASSERT_TRUE(testsupport::tapButtonWhenStill(HappyTimeFeedActions::kDeleteReplyTitle));
    // (The feed underneath may close the HUD when its own reload lands.)
    ASSERT_TRUE(testsupport::waitFor([&] { return !s_server->moments().reply(postId, own->second); }, 8s));
    // Ends when the first own reply is a different one or when none is left: value_or then gives
    // an empty topicid, which differs from the deleted one.
    ASSERT_TRUE(testsupport::waitFor([&] {
        return ownReply(mine->listArray(), QStringLiteral("comments")).value_or(std::pair{platform::IndexPath{}, QString()}).second
            != own->second;
    }));
    platform::ProgressHUD::dismiss();
    // Called only for its scrolling: the screenshot shows the post from its first row, without the
    // deleted reply.
    rowOf(mine->tableView(), {own->first.section, 0});
    testsupport::spin(300ms);
    testsupport::screenshot(window.get(), QStringLiteral("my-moments-after-deletes"));
}

TEST_F(OwnListsRoadTest, MyAlbumPublishesDeletesThePostAndAnOwnReply)
{
    auto *feed = new BabyPhotoViewController;
    auto *mine = openOwnListOf<MyShareViewController>(feed);
    ASSERT_NE(mine, nullptr);
    platform::NavigationController *nav = feed->navigationController();
    // The exact ids in their order: A3 must be missing and nothing else may slip in.
    EXPECT_EQ(ids(mine->listArray()), (QStringList{"A1", "A2", "A4", "A5", "A6"}));
    platform::ProgressHUD::dismiss();
    testsupport::spin(300ms);
    testsupport::screenshot(window.get(), QStringLiteral("my-album-road"));

    ASSERT_TRUE(testsupport::tapWhenStill([&] { return mine->header().publishButton; }));
    // No sheet comes in between here, so the publisher has to be on top as soon as the tap is
    // done.
    auto *publisher = qobject_cast<BabyPhotoPublishViewController *>(nav->topViewController());
    ASSERT_NE(publisher, nullptr);
    publish(publisher, QStringLiteral("我的新相册"), QStringLiteral("my-album-publish"));
    // The same three conditions as on my moments, but the title is read straight from the post's
    // "title".
    ASSERT_TRUE(testsupport::waitFor([&] {
        return nav->topViewController() == mine && !mine->isFetching() && !mine->listArray().isEmpty()
            && mine->listArray().first().toMap().value(QStringLiteral("title")).toString() == QStringLiteral("我的新相册");
    }, 8s));
    // Safe to take first(): the wait above has just seen a list that is not empty and starts with
    // the new post.
    const QString published = ids(mine->listArray()).first();

    platform::ProgressHUD::dismiss();
    const int rows = mine->tableView()->numberOfRows(0);
    ASSERT_TRUE(deleteFromActionRow(qobject_cast<UniversalFooterCell *>(rowOf(mine->tableView(), {0, rows - 1})),
                                    MyShareViewController::kDeletePostTitle));
    ASSERT_TRUE(testsupport::waitFor([&] { return !ids(mine->listArray()).contains(published); }, 8s));
    // Album posts live in the comment store under the kind Album, not in the moment store.
    EXPECT_FALSE(s_server->comments().post(devserver::CommentStore::Kind::Album, published));

    // 王老师's answer on A1.
    platform::ProgressHUD::dismiss();
    // Album posts keep their replies under "topic". Nothing more is loaded here, so the reply must
    // be among the posts already in the list.
    const auto own = ownReply(mine->listArray(), QStringLiteral("topic"));
    ASSERT_TRUE(own);
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return rowOf(mine->tableView(), own->first); }));
    ASSERT_TRUE(testsupport::tapButtonWhenStill(HappyTimeFeedActions::kDeleteReplyTitle));
    // (The feed underneath may close the HUD when its own reload lands.)
    ASSERT_TRUE(testsupport::waitFor([&] {
        // The reply's id is enough in this store; no post id is needed, unlike in the moments
        // test.
        return !s_server->comments().replyById(devserver::CommentStore::Kind::Album, own->second);
    }, 8s));
    // Stricter than on my moments: no own reply may remain at all, so the loaded posts must have
    // held just this one.
    ASSERT_TRUE(testsupport::waitFor([&] { return !ownReply(mine->listArray(), QStringLiteral("topic")); }));
    platform::ProgressHUD::dismiss();
    testsupport::spin(300ms);
    testsupport::screenshot(window.get(), QStringLiteral("my-album-after-deletes"));
}

// 家园圈 → header picture → 我的分享 → a post → 评论: a reply of nine lines (Return between
// them) shows all nine in my moments and, back, in the class feed, its writer's green name
// drawn on the grey copy of itself at the scales of 1 and 2. A suite of its own: the reply
// stays off the sample posts of the tests above.
class OwnListsReplyRoadTest : public OwnListsRoadTest {};

TEST_F(OwnListsReplyRoadTest, ANineLineReplyShowsWholeUnderItsGreenName)
{
    auto *feed = new HappyTimeViewController;
    auto *mine = openOwnListOf<HappyTimeShareViewController>(feed);
    ASSERT_NE(mine, nullptr);
    platform::NavigationController *nav = feed->navigationController();
    platform::ProgressHUD::dismiss();

    const int rows = mine->tableView()->numberOfRows(0);
    // The comment button sits in the same last row as the delete button used by the other tests.
    auto *actions = qobject_cast<UniversalFooterCell *>(rowOf(mine->tableView(), {0, rows - 1}));
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return actions->commentButton(); }));
    ReplyViewController *thread = nullptr;
    // The condition also assigns: thread stays null until the reply screen is on top, and is set
    // once the wait succeeds.
    ASSERT_TRUE(testsupport::waitFor([&] { return (thread = qobject_cast<ReplyViewController *>(nav->topViewController())); }));
    // The list's own count tells when the thread has finished loading. Counting rows any earlier
    // could make a late reply look like the one sent below.
    const int replies = int(HappyMomentRecord::comments(mine->listArray().first().toMap()).size());
    ASSERT_TRUE(testsupport::waitFor([&] { return thread->replyTable()->numberOfRows(0) == replies; }, 8s));
    QVDismissiveTextView *field = thread->inputToolBarView()->textView();
    // pressKey() names no target, so the field must have the focus before the first Return.
    field->becomeFirstResponder();
    for (int line = 1; line <= 9; ++line) {
        if (line > 1)
            testsupport::pressKey(Qt::Key_Return);
        testsupport::typeText(field->editor(), QStringLiteral("line%1").arg(line));
    }
    // Shows that Return breaks the line in this field and does not send the reply.
    ASSERT_EQ(field->text(), QStringLiteral("line1\nline2\nline3\nline4\nline5\nline6\nline7\nline8\nline9"));
    const int before = thread->replyTable()->numberOfRows(0);
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return thread->inputToolBarView()->sendButton(); }));
    // Exactly one row more: the nine lines make one reply, not several.
    ASSERT_TRUE(testsupport::waitFor([&] { return thread->replyTable()->numberOfRows(0) == before + 1; }, 8s));
    thread->popController();
    ASSERT_TRUE(testsupport::waitFor([&] { return nav->topViewController() == mine; }));
    platform::ProgressHUD::dismiss();

    // Matching the last two lines with the break between them finds the reply only if its end
    // arrived whole.
    const QString ninth = QStringLiteral("line8\nline9");
    ASSERT_TRUE(testsupport::waitFor([&] { return testsupport::replyLineEndingWith(mine->tableView(), ninth) != nullptr; }, 8s));
    // Looked up again instead of kept from the wait, as a reload in between may replace the row.
    testsupport::expectWholeReplyLine(testsupport::replyLineEndingWith(mine->tableView(), ninth));
    testsupport::spin(100ms);
    platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("my-moments-nine-lines"));

    // Back in the class feed, pulled down for what is new.
    nav->popViewController(false);
    ASSERT_TRUE(testsupport::waitFor([&] { return nav->topViewController() == feed && !feed->isFetching(); }, 8s));
    feed->tableView()->setContentOffset(QPointF(0, 0));
    // The feed was loaded before the reply was written, so it has to fetch again to show it.
    feed->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(testsupport::waitFor([&] { return !feed->isFetching() && !feed->refreshHeader()->isRefreshing(); }, 8s));
    platform::ProgressHUD::dismiss();
    ASSERT_TRUE(testsupport::waitFor([&] { return testsupport::replyLineEndingWith(feed->tableView(), ninth) != nullptr; }, 8s));
    testsupport::expectWholeReplyLine(testsupport::replyLineEndingWith(feed->tableView(), ninth));
    testsupport::spin(100ms);
    platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("moments-nine-lines"));
}
