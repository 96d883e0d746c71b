// The comments list against the devserver: teacher 13800000001 pages through 大一班's
// comments, plays a clip, opens a thread, replies there and finds the reply merged back
// into the list; parent 13800000002 sees the same class with the parent's header.
#include "support/DevServerWindowTest.h"
#include "support/EmojiPixels.h"
#include "support/ReplyLineShown.h"
#include "support/StillTap.h"

#include "comments/TeacherCommentHeadCell.h"
#include "comments/TeacherCommentViewController.h"
#include "comments/reply/ReplyTableCell.h"
#include "comments/reply/ReplyViewController.h"
#include "comments/reply/TeacherCommentFootCell.h"
#include "core/Palette.h"
#include "media/composer/QVDismissiveTextView.h"
#include "media/composer/QVMessageInputView.h"
#include "media/voice/AudioPlayer.h"
#include "media/voice/CustomVoiceView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/Window.h"
#include "widgets/CustomButton.h"
#include "widgets/NSStringEmoji.h"
#include "widgets/UniversalFooterCell.h"

#include <QPlainTextEdit>

using namespace std::chrono_literals;

class CommentListRoadTest : public testsupport::DevServerWindowTest {
protected:
    QPointer<platform::NavigationController> nav;
    QPointer<TeacherCommentViewController> screen;

    void openList()
    {
        screen = new TeacherCommentViewController;
        nav = new platform::NavigationController(screen);
        nav->navigationBar()->setBackgroundImage(platform::Image::named(Palette::navigationBarImage()));
        window->setRootViewController(nav);
        ASSERT_TRUE(testsupport::waitFor([&] { return screen->listArray().size() == 3 && !screen->isFetching(); }));
        // Let the pictures arrive.
        testsupport::spin(600ms);
    }

    // The thread of the post of `section`, opened by its comment button.
    ReplyViewController *openThreadOf(int section)
    {
        auto *actions = qobject_cast<UniversalFooterCell *>(row({section, screen->tableView()->numberOfRows(section) - 1}));
        if (!actions || !platform::TouchSimulator::tap(actions->commentButton()))
            return nullptr;
        ReplyViewController *thread = nullptr;
        testsupport::waitFor([&] { return (thread = qobject_cast<ReplyViewController *>(nav->topViewController())); });
        return thread;
    }

    platform::TableViewCell *row(const platform::IndexPath &path)
    {
        screen->tableView()->scrollToRow(path, platform::TableView::ScrollPosition::Top, false);
        testsupport::spin();
        return screen->tableView()->cellForRow(path);
    }
};

TEST_F(CommentListRoadTest, ATeacherPagesPlaysAClipAndRepliesInAThread)
{
    logInAs(QStringLiteral("10001$11000000"), UserTypeTeacher, QStringLiteral("王老师"),
          {{"classId", "61001"}, {"className", "大一班"}, {"classRoleId", "10001"}});
    openList();
    testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("comments-road-teacher"));
    screen->tableView()->scrollToRow({0, 1}, platform::TableView::ScrollPosition::Top, false);
    testsupport::spin(300ms);
    testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("comments-road-teacher-replies"));

    // The first post's clip plays.
    auto *head = qobject_cast<TeacherCommentHeadCell *>(row({0, 0}));
    ASSERT_NE(head, nullptr);
    ASSERT_FALSE(head->voiceView()->isHidden());
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return head->voiceView(); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return screen->audioPlayer() && screen->audioPlayer()->voiceView() == head->voiceView(); }));
    testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("comments-road-playing"));

    // Further pages until there is no more.
    for (int pages = 2; pages <= 4; ++pages) {
        screen->loadMoreFooter()->beginRefreshing();
        ASSERT_TRUE(testsupport::waitFor([&] { return !screen->isFetching() && !screen->loadMoreFooter()->isRefreshing(); }));
    }
    EXPECT_EQ(screen->listArray().size(), 10);
    screen->loadMoreFooter()->beginRefreshing();
    ASSERT_TRUE(testsupport::waitFor([] { return platform::ProgressHUD::status() == QStringLiteral("没有更多数据了"); }));
    EXPECT_EQ(screen->pageNumber(), 3);
    screen->tableView()->scrollToRow({3, 0}, platform::TableView::ScrollPosition::Top, false);
    testsupport::spin(600ms);
    platform::ProgressHUD::dismiss();
    testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("comments-road-pictures"));

    // The third post's thread takes a reply, which comes back into the list.
    const int before = int(screen->listArray().at(2).value("topic").toList().size());
    ReplyViewController *thread = openThreadOf(2);
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(testsupport::waitFor([&] { return thread->replyTable()->numberOfRows(0) == before; }));
    QVDismissiveTextView *field = thread->inputToolBarView()->textView();
    field->becomeFirstResponder();
    testsupport::typeText(field->editor(), QStringLiteral("记得多喝水"));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return thread->inputToolBarView()->sendButton(); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return thread->replyTable()->numberOfRows(0) == before + 1; }));
    thread->popController();
    ASSERT_TRUE(testsupport::waitFor([&] { return nav->topViewController() == screen; }));
    ASSERT_TRUE(testsupport::waitFor([&] { return screen->listArray().at(2).value("topic").toList().size() == before + 1; }));
    platform::ProgressHUD::dismiss();
    row({2, before + 1});
    testsupport::spin(300ms);
    testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("comments-road-merged"));
}

TEST_F(CommentListRoadTest, AParentSeesTheChildsClass)
{
    logInAs(QStringLiteral("10002$11000000"), UserTypeParent, QStringLiteral("李妈妈"),
          {{"classId", "61001"}, {"className", "大一班"}, {"classRoleId", "71001"}, {"name", "李小宝"}});
    openList();
    EXPECT_EQ(screen->teacherLabel()->text(), QStringLiteral("李妈妈家长"));
    EXPECT_EQ(screen->tableView()->tableHeaderView()->frame().height(), 160);
    testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("comments-road-parent"));
}

// The first comment of the list ends "值得表扬👍": the thumb is drawn in colour (a missing
// glyph's box or an outline would be black), at the phone's scale and at 1.
TEST_F(CommentListRoadTest, TheFirstCommentsThumbIsDrawnInColour)
{
    logInAs(QStringLiteral("10001$11000000"), UserTypeTeacher, QStringLiteral("王老师"),
          {{"classId", "61001"}, {"className", "大一班"}, {"classRoleId", "10001"}});
    openList();
    auto *head = qobject_cast<TeacherCommentHeadCell *>(row({0, 0}));
    ASSERT_NE(head, nullptr);
    platform::Label *comment = head->reviewsLabel();
    ASSERT_TRUE(comment->text().endsWith(QStringLiteral("值得表扬👍")));
    const QRectF area = comment->convertRectToView(comment->bounds(), screen->view());
    for (const qreal scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        const QImage shot = platform::Screenshot::grab(screen->view(), scale);
        EXPECT_GE(testsupport::saturatedPixels(shot, QRectF(area.topLeft() * scale, area.size() * scale).toRect()),
                  int(40 * scale * scale));
        platform::Screenshot::saveIfRequested(shot, QStringLiteral("comments-road-thumb-x%1").arg(scale));
    }
}

// The first post's answer to 欧阳晓晓妈妈 is stored with an emoji code; its line in the list and
// its row in the thread both show the emoji.
TEST_F(CommentListRoadTest, AnAnswerShowsItsEmojiInTheListAndInTheThread)
{
    logInAs(QStringLiteral("10001$11000000"), UserTypeTeacher, QStringLiteral("王老师"),
          {{"classId", "61001"}, {"className", "大一班"}, {"classRoleId", "10001"}});
    openList();
    const QString shown = QStringLiteral("晓晓这周也很棒，吃饭不挑食了") + NSStringEmoji::decodeEmojiString(QStringLiteral("f003"));
    const auto showsAnswer = [&](platform::TableViewCell *cell) {
        if (auto *line = qobject_cast<TeacherCommentFootCell *>(cell))
            return line->replyLabel()->text().endsWith(QStringLiteral("回复欧阳晓晓妈妈:") + shown);
        if (auto *row = qobject_cast<ReplyTableCell *>(cell))
            return row->replyLabel()->text() == QStringLiteral("回复欧阳晓晓妈妈：") + shown;
        return false;
    };
    // Each row of the section scrolled into view, as a person looks through them.
    const auto rowsShowingTheAnswer = [&](platform::TableView *table) {
        int found = 0;
        for (int r = 0; r < table->numberOfRows(0); ++r) {
            table->scrollToRow({0, r}, platform::TableView::ScrollPosition::None, false);
            testsupport::spin();
            found += showsAnswer(table->cellForRow({0, r})) ? 1 : 0;
        }
        return found;
    };
    EXPECT_EQ(rowsShowingTheAnswer(screen->tableView()), 1);

    ReplyViewController *thread = openThreadOf(0);
    ASSERT_NE(thread, nullptr);
    platform::TableView *replies = thread->replyTable();
    ASSERT_TRUE(testsupport::waitFor([&] { return replies->numberOfRows(0) == 5; }));
    EXPECT_EQ(rowsShowingTheAnswer(replies), 1);
    testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("comments-road-thread-emoji"));
}

// A tap on a reply's clip plays it and nothing else: the row under the clip does not open
// the reply's thread, so the list the person listens on stays.
TEST_F(CommentListRoadTest, ATapOnARepliesClipOnlyPlaysIt)
{
    logInAs(QStringLiteral("10001$11000000"), UserTypeTeacher, QStringLiteral("王老师"),
          {{"classId", "61001"}, {"className", "大一班"}, {"classRoleId", "10001"}});
    openList();
    platform::TableView *table = screen->tableView();
    CustomVoiceView *clip = nullptr;
    for (int section = 0; section < table->numberOfSections() && !clip; ++section) {
        for (int r = 1; r < table->numberOfRows(section) - 1 && !clip; ++r) {
            auto *reply = qobject_cast<TeacherCommentFootCell *>(row({section, r}));
            if (reply && !reply->voiceView()->isHidden())
                clip = reply->voiceView();
        }
    }
    ASSERT_NE(clip, nullptr) << "a reply with a clip";
    testsupport::spin(300ms);

    ASSERT_TRUE(testsupport::tapWhenStill([&] { return clip; }));
    ASSERT_TRUE(testsupport::waitFor([&] { return screen->audioPlayer() && screen->audioPlayer()->voiceView() == clip; }));
    testsupport::spin(600ms);
    EXPECT_EQ(nav->topViewController(), screen) << "no thread opened under the clip";
    EXPECT_EQ(nav->viewControllers().size(), 1);
}

// The first comment's replies as a person reads and writes them, at the phone's scale: the
// first one ends in the code of 😍, which shows whole, in colour, in the list's reply line
// and in the thread; the thread's own new replies (an emoji after a full line of ideographs,
// a run of emoji over several lines) show whole there and back in the list, each line's
// green name drawn on its grey copy. A suite of its own: its replies stay off the sample
// posts of the tests above.
class CommentTextRoadTest : public CommentListRoadTest {
protected:
    static ReplyTableCell *threadRowEndingWith(ReplyViewController *thread, const QString &text)
    {
        platform::TableView *table = thread->replyTable();
        for (int r = table->numberOfRows(0) - 1; r >= 0; --r) {
            table->scrollToRow({0, r}, platform::TableView::ScrollPosition::Bottom, false);
            testsupport::spin();
            auto *cell = qobject_cast<ReplyTableCell *>(table->cellForRow({0, r}));
            if (cell && cell->replyLabel()->text().endsWith(text))
                return cell;
        }
        return nullptr;
    }
};

TEST_F(CommentTextRoadTest, RepliesShowTheirLastCharactersInTheListAndTheThread)
{
    logInAs(QStringLiteral("10001$11000000"), UserTypeTeacher, QStringLiteral("王老师"),
          {{"classId", "61001"}, {"className", "大一班"}, {"classRoleId", "10001"}});
    openList();
    const QString thanks = QStringLiteral("谢谢王老师！在家我们也会继续鼓励他") + NSStringEmoji::decodeString(QStringLiteral("[f014]"));
    testsupport::expectWholeReplyLine(testsupport::replyLineEndingWith(screen->tableView(), thanks));
    platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("comments-text-list"));

    ReplyViewController *thread = openThreadOf(0);
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(testsupport::waitFor([&] { return threadRowEndingWith(thread, thanks) != nullptr; }));
    testsupport::expectShowsAllOfItsText(threadRowEndingWith(thread, thanks)->replyLabel());
    platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("comments-text-thread"));

    const QStringList sent{QStringLiteral("一二三四五六七八九十一二三四五六七😀"), QStringLiteral("😀😍👍🤗🎉").repeated(6)};
    QVDismissiveTextView *field = thread->inputToolBarView()->textView();
    for (const QString &text : sent) {
        SCOPED_TRACE(text.toStdString());
        const int before = thread->replyTable()->numberOfRows(0);
        field->becomeFirstResponder();
        testsupport::typeText(field->editor(), text);
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return thread->inputToolBarView()->sendButton(); }));
        ASSERT_TRUE(testsupport::waitFor([&] { return thread->replyTable()->numberOfRows(0) == before + 1; }));
        ReplyTableCell *mine = threadRowEndingWith(thread, text);
        ASSERT_NE(mine, nullptr);
        testsupport::expectShowsAllOfItsText(mine->replyLabel());
    }
    platform::ProgressHUD::dismiss();
    platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("comments-text-thread-sent"));

    thread->popController();
    ASSERT_TRUE(testsupport::waitFor([&] { return nav->topViewController() == screen; }));
    platform::ProgressHUD::dismiss();
    for (const QString &text : sent) {
        SCOPED_TRACE(text.toStdString());
        testsupport::expectWholeReplyLine(testsupport::replyLineEndingWith(screen->tableView(), text));
    }
    platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("comments-text-list-sent"));
}

// The third comment's replies as people wrote them: one long word by 李静 (13800000002) and 26
// faces. In the list each line shows whole with 李静 written once, on its grey copy, and each
// row ends its own margin under its last line (nothing under a middle reply, 10 under the
// last); in the thread each row ends 10 under its text.
TEST_F(CommentTextRoadTest, ALongWordAndTwentySixFacesSizeTheirRowsAndNameTheirWriterOnce)
{
    logInAs(QStringLiteral("10001$11000000"), UserTypeTeacher, QStringLiteral("王老师"),
          {{"classId", "61001"}, {"className", "大一班"}, {"classRoleId", "10001"}});
    openList();
    const QString word = QStringLiteral("LongWordTest_abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_end");
    QString faces;
    for (int code = 1; code <= 26; ++code)
        faces += NSStringEmoji::decodeString(QStringLiteral("[f%1]").arg(code, 3, 10, QLatin1Char('0')));
    const struct {
        QString text;
        bool last;
    } lines[] = {{word, false}, {faces, true}};
    for (const auto &l : lines) {
        SCOPED_TRACE(l.text.toStdString());
        TeacherCommentFootCell *line = testsupport::replyLineEndingWith(screen->tableView(), l.text);
        testsupport::expectWholeReplyLine(line);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->bounds().height() - line->replyLabel()->frame().bottom(), l.last ? 10 : 0);
        platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(),
                                              QStringLiteral("comments-written-list-") + (l.last ? "faces" : "word"));
    }

    ReplyViewController *thread = openThreadOf(2);
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(testsupport::waitFor([&] { return threadRowEndingWith(thread, faces) != nullptr; }));
    platform::ProgressHUD::dismiss();
    for (const auto &l : lines) {
        SCOPED_TRACE(l.text.toStdString());
        ReplyTableCell *row = threadRowEndingWith(thread, l.text);
        ASSERT_NE(row, nullptr);
        testsupport::expectShowsAllOfItsText(row->replyLabel());
        EXPECT_EQ(row->bounds().height() - row->replyLabel()->frame().bottom(), 10);
    }
    platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("comments-written-thread"));
}
