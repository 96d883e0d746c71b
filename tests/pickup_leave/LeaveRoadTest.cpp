// A parent's leave notes against the devserver, through the whole app: the me tab's
// "在线请假", then add, list, change and delete a note.
#include "app_road/DevServerRoadFixture.h"

#include "app/MainBWKViewController.h"
#include "pickup/AddLeavingNoteViewController.h"
#include "pickup/DatePickViewController.h"
#include "pickup/GetLeavingNotsViewController.h"
#include "pickup/LeavingNotesInfoCell.h"
#include "pickup/MainLeavingNoteViewController.h"
#include "pickup/PickChildrenViewController.h"
#include "pickup/UpdateLeavingNoteViewController.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TouchSimulator.h"

#include <QPlainTextEdit>
#include <QTest>
#include "support/StillTap.h"

using namespace std::chrono_literals;
using platform::IndexPath;
using platform::TouchSimulator;

// Plays a parent's whole round with leave notes by simulated touches in the running app, with the
// devserver answering. The test walks from the me tab to the list, then adds, changes and deletes
// one note, and finds it again each time by its reason text. Replies and animations arrive in
// their own time, so the helpers poll for a state instead of assuming it. nav must be set before
// waitForTop or openNote is called, as both read its top screen.
class LeaveRoadTest : public DevServerRoadFixture {
protected:
    // Null until the test has opened the leave list from the me tab.
    platform::NavigationController *nav = nullptr;

    void TearDown() override
    {
        // The picker sits in a window of its own. A test that stops between opening it and "Done"
        // would otherwise leave it open for the base class's teardown.
        DatePickViewController::dissmiss();
        DevServerRoadFixture::TearDown();
    }

    // Gives null when no screen of type T is on top within five seconds, so callers assert the
    // result.
    template <class T>
    T *waitForTop()
    {
        T *found = nullptr;
        testsupport::waitFor([&] { return (found = qobject_cast<T *>(nav->topViewController())) != nullptr; }, 5000ms);
        return found;
    }

    // A screen still coming in may not have placed its bar button yet: tap it once it takes the tap.
    static bool tapRightBarButton(platform::ViewController *screen)
    {
        // The tap is part of the condition: a missing item, a missing view or a refused tap all
        // mean another try, and the first tap that is taken ends the wait.
        return testsupport::waitFor([screen] {
            platform::BarButtonItem *item = screen->navigationItem()->rightBarButtonItem();
            return item && item->customView() && TouchSimulator::tap(item->customView());
        });
    }

    static bool tapRow(platform::TableView *table, int row)
    {
        // A row outside the visible part may have no cell, so it is scrolled in and given a turn
        // of the event loop before the cell is asked for. False means no cell or no tap taken,
        // which lets callers try again.
        table->scrollToRow(IndexPath{0, row}, platform::TableView::ScrollPosition::None, false);
        testsupport::spin();
        platform::TableViewCell *cell = table->cellForRow(IndexPath{0, row});
        return cell && TouchSimulator::tap(cell);
    }

    static void pickDay(platform::TableView *dates, int row, const QDate &day)
    {
        // The screen may still be coming in: tap once it takes the tap.
        ASSERT_TRUE(testsupport::waitFor(
            [&] { return tapRow(dates, row) && DatePickViewController::pickerWindow() != nullptr; }));
        // The picker is reached through its own window, not through nav, so waitForTop could not
        // find it.
        platform::Window *layer = DatePickViewController::pickerWindow();
        auto *picker = qobject_cast<DatePickViewController *>(layer->rootViewController());
        ASSERT_NE(picker, nullptr);
        testsupport::spin();
        picker->datePicker->scrollToDate(day);
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return picker->doneButton; }));
        // Waits until the picker's window is gone, since the next step taps the form beneath it.
        ASSERT_TRUE(testsupport::waitFor([] { return DatePickViewController::pickerWindow() == nullptr; }));
    }

    // Taps the note's row once the list takes taps (no busy HUD over it) and waits for its detail.
    MainLeavingNoteViewController *openNote(GetLeavingNotsViewController *list, const QString &reason)
    {
        MainLeavingNoteViewController *detail = nullptr;
        // Each round looks the row up afresh, because a reload can move the note. It taps only
        // while the list is on top; once the detail has been pushed, another tap must not go to
        // the list under it. Null comes back if the detail never shows.
        testsupport::waitFor([&] {
            if (platform::ProgressHUD::isVisible() && platform::ProgressHUD::kind() == platform::ProgressHUD::Kind::Busy)
                return false;
            const int row = rowWithReason(list, reason);
            if (row >= 0 && qobject_cast<GetLeavingNotsViewController *>(nav->topViewController()))
                tapRow(list->leavingNoteTableView, row);
            detail = qobject_cast<MainLeavingNoteViewController *>(nav->topViewController());
            return detail != nullptr;
        });
        // Its slide in is over before it is tapped.
        testsupport::waitFor([] { return platform::Animation::runningCount() == 0; });
        return detail;
    }

    static int rowWithReason(GetLeavingNotsViewController *list, const QString &reason)
    {
        // Compares the whole text, so "家中有事" does not match a note that reads "家中有事，请假两天". With
        // equal reasons the first row wins; -1 means none.
        for (int i = 0; i < list->leavingNoteArray.size(); ++i)
            if (list->leavingNoteArray.at(i).toMap().value(QStringLiteral("leaveContent")) == reason)
                return i;
        return -1;
    }

    static void submit(platform::TextView *reason, const QString &text)
    {
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return reason; }));
        // The change form may already hold the old reason; without clearing it the new text would
        // be added to it.
        reason->setText(QString());
        testsupport::typeText(reason->editor(), text);
        // The keyboard's "Done" closes it, uncovering the button.
        QTest::keyClick(reason->editor(), Qt::Key_Return);
        ASSERT_TRUE(testsupport::waitFor([] { return !platform::Keyboard::shared().isVisible(); }));
        // The button may still be moving after the keyboard has gone, so the tap waits for the
        // animations to end.
        ASSERT_TRUE(testsupport::waitFor([] { return platform::Animation::runningCount() == 0; }));
        ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("确定提交")));
    }
};

TEST_F(LeaveRoadTest, AParentAddsListsChangesAndDeletesALeaveNote)
{
    launchLoggedIn(QStringLiteral("13800000002"), "Moon2024go");
    CustomTabBarController *shell = waitForShell();
    ASSERT_NE(shell, nullptr);
    // The first tab being the pick-up screen for children shows that the shell has been built for
    // a parent.
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return qobject_cast<PickChildrenViewController *>(shell->viewControllers().value(0)) != nullptr; }, 8000ms));
    // Not asserted: a busy HUD that stays longer than three seconds does not fail the test here.
    testsupport::waitFor([] { return !platform::ProgressHUD::isVisible(); }, 3000ms);

    shell->tapTab(3);
    auto *me = qobject_cast<MainBWKViewController *>(shell->selectedViewController());
    ASSERT_NE(me, nullptr);
    // Entry 1 of the menu is the section that IndexPath{1, ...} points to below, so an index found
    // in it is also the table row.
    const QVariantList menu = me->listArray().value(1).toList();
    // The entry is found by its text, so the test does not depend on its place in the menu; -1
    // fails the assertion after the loop.
    int leaveRow = -1;
    for (int i = 0; i < menu.size(); ++i)
        if (menu.at(i).toMap().value(QStringLiteral("text")) == QStringLiteral("在线请假"))
            leaveRow = i;
    ASSERT_GE(leaveRow, 0);
    me->tableView()->scrollToRow(IndexPath{1, leaveRow}, platform::TableView::ScrollPosition::None, false);
    testsupport::spin();
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return me->tableView()->cellForRow(IndexPath{1, leaveRow}); }));
    nav = me->navigationController();
    ASSERT_NE(nav, nullptr);
    auto *list = waitForTop<GetLeavingNotsViewController>();
    ASSERT_NE(list, nullptr);

    // The last month and the week ahead.
    const QDate today = QDate::currentDate();
    // The range has to hold the note through the whole test: it is added for today + 1 and later
    // ends on today + 2, both before the upper end of today + 7.
    ASSERT_NO_FATAL_FAILURE(pickDay(list->tableView, 0, today.addDays(-31)));
    ASSERT_NO_FATAL_FAILURE(pickDay(list->tableView, 1, today.addDays(7)));
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("查询")));
    ASSERT_TRUE(testsupport::waitFor([&] { return list->leavingNoteArray.size() >= 4; }));
    // The count before any change; adding must give one more, and deleting must come back to it.
    const int seeded = int(list->leavingNoteArray.size());
    testsupport::waitFor([] { return !platform::ProgressHUD::isVisible(); }, 3000ms);
    testsupport::spin(600ms);
    platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("leave-road-list"));

    // Add a note for tomorrow.
    ASSERT_TRUE(tapRightBarButton(list));
    auto *add = waitForTop<AddLeavingNoteViewController>();
    ASSERT_NE(add, nullptr);
    // Both rows get the same day, which makes a leave of one day.
    ASSERT_NO_FATAL_FAILURE(pickDay(add->tableView, 0, today.addDays(1)));
    ASSERT_NO_FATAL_FAILURE(pickDay(add->tableView, 1, today.addDays(1)));
    ASSERT_NO_FATAL_FAILURE(submit(add->textView, QStringLiteral("家中有事")));
    // Compares pointers: after submitting, the app must return to the same list screen, not open a
    // second one.
    ASSERT_EQ(waitForTop<GetLeavingNotsViewController>(), list);
    // The list is queried again after the return, so the new row shows up some time later.
    ASSERT_TRUE(testsupport::waitFor([&] { return rowWithReason(list, QStringLiteral("家中有事")) >= 0; }));
    EXPECT_EQ(list->leavingNoteArray.size(), seeded + 1);

    // Change it to two days.
    auto *detail = openNote(list, QStringLiteral("家中有事"));
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(tapRightBarButton(detail));
    auto *update = waitForTop<UpdateLeavingNoteViewController>();
    ASSERT_NE(update, nullptr);
    // Only the end day is moved; the start stays on tomorrow.
    ASSERT_NO_FATAL_FAILURE(pickDay(update->tableView, 1, today.addDays(2)));
    ASSERT_NO_FATAL_FAILURE(submit(update->textView, QStringLiteral("家中有事，请假两天")));
    ASSERT_EQ(waitForTop<GetLeavingNotsViewController>(), list);
    ASSERT_TRUE(testsupport::waitFor([&] { return rowWithReason(list, QStringLiteral("家中有事，请假两天")) >= 0; }));
    const QVariantMap changed = list->leavingNoteArray.at(rowWithReason(list, QStringLiteral("家中有事，请假两天"))).toMap();
    // The record is read as the server sent it, so the fraction is still there. With today as
    // 2015-03-09 the expected text is "2015-03-11 23:59:59.0".
    EXPECT_EQ(changed.value(QStringLiteral("endTime")).toString(),
              today.addDays(2).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59.0"));

    // Delete it.
    detail = openNote(list, QStringLiteral("家中有事，请假两天"));
    ASSERT_NE(detail, nullptr);
    // The detail may still slide in: the button takes the tap once it stands.
    ASSERT_TRUE(testsupport::waitFor([&] { return TouchSimulator::tap(detail->deleteButton); }));
    ASSERT_EQ(waitForTop<GetLeavingNotsViewController>(), list);
    ASSERT_TRUE(testsupport::waitFor([&] { return list->leavingNoteArray.size() == seeded; }));
    // The size alone would also fit if another note had been deleted; this makes sure the right
    // one is gone.
    EXPECT_LT(rowWithReason(list, QStringLiteral("家中有事，请假两天")), 0);
}
