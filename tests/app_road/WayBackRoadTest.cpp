/*
 * Walks the app's screens forwards and then back, to check that the back button undoes one step at
 * a time. A road names a tab and the steps to take from it; openRoad returns the screens passed,
 * and the walk goes down that list from its end, expecting the entry before to come to the front
 * after each tap. The roads of a test share one open shell, so a road has to end at its tab before
 * the next one starts, and a stuck walk is reset for that reason. The login test has no road table
 * and compares top view controllers instead.
 */
#include "ShellWalkFixture.h"

#include "album/BabyPhotoViewController.h"
#include "comments/TeacherCommentViewController.h"
#include "moments/HappyTimeViewController.h"
#include "notices/messages/MessageCentreViewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "widgets/NoticeShareChooser.h"
#include "support/StillTap.h"

using namespace std::chrono_literals;

// Every screen a person opens from the tabs is left again by its back button, one screen
// at a time, down to the tab it was opened from; a presented screen goes back to the one
// that presented it.
class WayBackRoadTest : public ShellWalkFixture {
protected:
    // The row is looked up when the step runs, not when the table of roads is built. If another
    // controller is selected by then, the cast gives null and the step reports false without
    // touching a table.
    ShellStep messageRow(int row)
    {
        return {"message row", [this, row] {
                    auto *centre = qobject_cast<MessageCentreViewController *>(shell->selectedViewController());
                    return centre && platform::TouchSimulator::tap(centre->tableView()->cellForRow({0, row}));
                }};
    }

    // Opens the steps' screens from tab `tab`, then leaves them by their back buttons.
    void walkThereAndBack(const ShellRoad &c)
    {
        SCOPED_TRACE(c.name);
        const QList<QPointer<platform::ViewController>> path = openRoad(c);
        // Entry 0 is where the road began, so the loop ends at index 1. Three entries give two
        // taps, from 2 to 1 and from 1 to 0; a list of one or none gives no tap.
        for (qsizetype i = path.size() - 1; i > 0; --i) {
            // The QPointer turns null when its controller is destroyed, hence the check before the
            // class name is read.
            SCOPED_TRACE(path.at(i) ? path.at(i)->metaObject()->className() : "gone");
            // When tapBack() fails, the && skips the wait of up to three seconds.
            const bool back = tapBack() && testsupport::waitFor([&] { return front() == path.at(i - 1); }, 3000ms);
            EXPECT_TRUE(back) << "in front: " << platform::UiTrace::topScreen().toStdString();
            if (!back) {
                // Stuck: the next case starts from the tabs again.
                backToTheTabs();
                return;
            }
            settle();
        }
    }
};

TEST_F(WayBackRoadTest, ATeacherLeavesEveryScreenByItsBackButton)
{
    openShellAs(QStringLiteral("13800000001"), "Sun2024go");
    // Row numbers depend on the account: row 1 is the pick-up road here but the cookbook road for
    // the parent below.
    const ShellRoad cases[] = {
        {"me: own data", 3, {text("我的信息")}},
        {"me: password", 3, {text("我的密码")}},
        {"me: address book", 3, {text("通讯录")}},
        {"me: settings", 3, {text("设置"), text("问题反馈")}},
        {"me: about", 3, {text("设置"), text("关于软件")}},
        {"discovery: notices", 2, {text("Pindrel"), text("班级通知")}},
        {"discovery: album", 2, {text("Pindrel"), text("班级圈"), avatar<BabyPhotoViewController>("my album"),
                                 publish<BabyPhotoViewController>("album publisher")}},
        {"discovery: comments", 2, {text("Pindrel"), text("教师点评"), publish<TeacherCommentViewController>("publisher")}},
        {"discovery: cookbook", 2, {text("Pindrel"), text("每周食谱")}},
        {"discovery: moments", 2, {text("家园圈"), avatar<HappyTimeViewController>("my moments")}},
        {"discovery: cameras", 2, {text("宝宝在线")}},
        {"discovery: parenting", 2, {text("育儿经验")}},
        {"discovery: enlightenment", 2, {text("启蒙教育")}},
        {"messages: pick-up", 1, {messageRow(1)}},
        {"messages: notices", 1, {messageRow(2)}},
        {"messages: comments", 1, {messageRow(3)}},
    };
    for (const ShellRoad &c : cases)
        walkThereAndBack(c);
}

TEST_F(WayBackRoadTest, AParentLeavesTheLeaveNotesAndTheAddressBook)
{
    openShellAs(QStringLiteral("13800000002"), "Moon2024go");
    const ShellRoad cases[] = {
        {"me: leave notes", 3, {text("在线请假"), rightItem("new leave note")}},
        {"me: address book", 3, {text("通讯录")}},
        {"messages: cookbook", 1, {messageRow(1)}},
    };
    for (const ShellRoad &c : cases)
        walkThereAndBack(c);
}

TEST_F(WayBackRoadTest, TheLoginScreensPresentedScreensGoBackToIt)
{
    ASSERT_NE(openTheLoginAsAGuest(), nullptr);
    for (const char *link : {"忘记密码？", "注册账号"}) {
        SCOPED_TRACE(link);
        // Taken anew for each link, while the login screen is in front; both waits below compare
        // against this pointer.
        platform::ViewController *login = platform::UiTrace::topViewController();
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return shownText(QString::fromUtf8(link)); }));
        // Whichever controller replaces the login screen counts as opened; its class is not
        // checked.
        ASSERT_TRUE(testsupport::waitFor([&] { return platform::UiTrace::topViewController() != login; }));
        settle();
        ASSERT_TRUE(tapBack());
        EXPECT_TRUE(testsupport::waitFor([&] { return platform::UiTrace::topViewController() == login; }, 3000ms));
        settle();
    }
}
