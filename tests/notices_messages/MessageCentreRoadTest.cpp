// The messages tab against the devserver: teacher 13800000001 and parent 13800000002 see
// their class's newest notice and comment; a comment deleted in the list refreshes the tab.
#include "support/DevServerWindowTest.h"

#include "comments/TeacherCommentViewController.h"
#include "core/Palette.h"
#include "notices/messages/MessageCentreCell.h"
#include "notices/messages/MessageCentreViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "tools/devserver/CommentStore.h"
#include "widgets/NSStringEmoji.h"

// Each test logs in through open(), which builds the tab inside a real navigation controller, and
// then reads rows as the user would see them.
class MessageCentreRoadTest : public testsupport::DevServerWindowTest {
protected:
    QPointer<MessageCentreViewController> centre;

    // Expects the server's store to be prepared already, because the tab loads as it opens. The
    // wait for listDict() is an ASSERT inside a helper: on failure it ends open() but not the test
    // that called it.
    void open(const QString &userId, UserType type, const QString &name, const QVariantMap &entry)
    {
        logInAs(userId, type, name, entry).systemUserRole = 1;
        auto *tabs = new platform::TabBarController;
        centre = new MessageCentreViewController;
        tabs->setViewControllers({centre});
        auto *nav = new platform::NavigationController(tabs);
        nav->navigationBar()->setBackgroundImage(platform::Image::named(Palette::navigationBarImage()));
        window->setRootViewController(nav);
        ASSERT_TRUE(testsupport::waitFor([&] { return !centre->listDict().isEmpty(); }));
        // Gives the event loop another 200 ms after the data has arrived, before the rows are read
        // or a screenshot is taken.
        testsupport::spin(std::chrono::milliseconds(200));
    }

    // An empty string means either that the row has no cell of the expected type or that its info
    // line is blank, so callers must not take it for a loaded row.
    QString rowInfo(int row) const
    {
        auto *cell = qobject_cast<MessageCentreCell *>(centre->tableView()->cellForRow({0, row}));
        return cell ? cell->infoLabel()->text() : QString();
    }
};

TEST_F(MessageCentreRoadTest, ATeachersTabFollowsTheCommentsList)
{
    open(QStringLiteral("10001$11000000"), UserTypeTeacher, QStringLiteral("王老师"),
         {{"classId", "61001"}, {"className", "大一班"}, {"classRoleId", "10001"}, {"schoolId", "51001"}});
    EXPECT_EQ(rowInfo(2), QStringLiteral("明天上午九点开展春季亲子运动会，请家长准时到园。"));
    const QString newest = rowInfo(3);
    EXPECT_FALSE(newest.isEmpty());
    testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("messages-road-teacher"));

    // The newest comment goes; the comments list's event makes the tab ask again.
    ASSERT_TRUE(s_server->comments().removePost(devserver::CommentStore::Kind::Comment, QStringLiteral("C1")));
    // The comment was removed straight from the server's store, which the app can't notice, so the
    // event is posted by hand.
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("Notification_For_HomePageData_Refreshed"));
    // The second condition matters: a row that is blank or briefly without a cell also differs
    // from the old text and would end the wait too early.
    ASSERT_TRUE(testsupport::waitFor([&] { return rowInfo(3) != newest && !rowInfo(3).isEmpty(); }));
}

TEST_F(MessageCentreRoadTest, AParentsTab)
{
    open(QStringLiteral("10002$11000000"), UserTypeParent, QStringLiteral("李妈妈"),
         {{"classId", "61001"}, {"className", "大一班"}, {"classRoleId", "71001"}, {"name", "李小宝"}});
    // A parent's rows are ordered differently from a teacher's: notices are row 0 and comments row
    // 2, where a teacher has them in rows 2 and 3.
    EXPECT_FALSE(rowInfo(0).isEmpty());
    EXPECT_FALSE(rowInfo(2).isEmpty());
    testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("messages-road-parent"));
}

// 13800000002 answers the newest comment with a thumb: the teacher's tab shows the thumb, as
// the comments list one tap further does, not its code.
TEST_F(MessageCentreRoadTest, AParentsEmojiReplyShowsAsTheEmojiInTheTeachersTab)
{
    using Kind = devserver::CommentStore::Kind;
    // The reply must go to the class's first post, since that is the one row 3 is expected to
    // show.
    const QList<QJsonObject> posts = s_server->comments().postsOfClass(Kind::Comment, QStringLiteral("61001"));
    ASSERT_FALSE(posts.isEmpty());
    // The text is stored in its encoded form, so the label check below passes only if the tab
    // decodes it. Writer and addressee have the same name here, which gives "李静:" with no "回复".
    const auto reply = s_server->comments().addReply(
        Kind::Comment, posts.first().value(QStringLiteral("id")).toString(),
        {{"userid", "10002"}, {"topictname", "李静"}, {"followsname", "李静"}, {"parenttype", "001"},
         {"parentcontent", NSStringEmoji::encodeString(QStringLiteral("谢谢老师👍"))}, {"vieopath", ""}, {"videotime", "0"}});
    ASSERT_TRUE(reply);
    // Opened after the reply is stored, so that the first load already brings it.
    open(QStringLiteral("10001$11000000"), UserTypeTeacher, QStringLiteral("王老师"),
         {{"classId", "61001"}, {"className", "大一班"}, {"classRoleId", "10001"}, {"schoolId", "51001"}});
    auto *row = qobject_cast<MessageCentreCellTwo *>(centre->tableView()->cellForRow({0, 3}));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->replyLabel()->lineTexts(), QStringList{QStringLiteral("李静:谢谢老师👍")});
    testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("messages-road-emoji-reply"));
    // Takes the reply out again so that the store is left without it.
    EXPECT_TRUE(s_server->comments().removeReply(Kind::Comment, reply->value(QStringLiteral("id")).toString()));
}
