// The leave-note list and detail, driven as a parent would.
#include "LeaveScreenFixture.h"

#include "pickup/GetLeavingNotsViewController.h"
#include "pickup/LeavingNotesListViewController.h"
#include "pickup/MainLeavingNoteViewController.h"
#include "pickup/UpdateLeavingNoteViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextView.h"
#include "support/RequestsOver.h"
#include "support/StillTap.h"

#include <QJsonDocument>
#include <QJsonObject>

using platform::ProgressHUD;
using platform::TouchSimulator;
using testsupport::FakeReply;

// Drives the leave note list, the detail it opens, the update form behind the detail and a second
// list that is handed its notes, checking rows, HUD texts, recorded requests and the navigation
// stack. A test sets the fake server's reply for a path, picks a range and queries it, then goes
// on from a tapped row. Updating or deleting a note leads back to the same list instance, which
// must ask for its range again by itself. The replies therefore have to be in place before the tap
// that sets off the request.
class LeaveListScreenTest : public LeaveScreenFixture {
protected:
    // Filled by openList, except in the update test, which pushes its own list above another
    // screen.
    GetLeavingNotsViewController *list = nullptr;

    // Leaves the list as the only screen on the stack, so a note opened from it makes two. No
    // request is sent until a range is queried.
    void openList()
    {
        list = show(new GetLeavingNotsViewController);
    }

    // Picks 2015-03-01 .. 2015-03-05 and queries it.
    void queryMarch()
    {
        // The reply with two notes must be set for kListPath before this call, or the wait below
        // fails. It suits only the first query of a list: with two notes already held, the wait
        // would be met before the new answer came.
        ASSERT_NO_FATAL_FAILURE(pickDay(list->tableView, 0, QDate(2015, 3, 1)));
        ASSERT_NO_FATAL_FAILURE(pickDay(list->tableView, 1, QDate(2015, 3, 5)));
        ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("查询")));
        ASSERT_TRUE(testsupport::waitFor([&] { return list->leavingNoteArray.size() == 2; }));
    }

    // ASSERT macros need a void function, so failures are only recorded here and the cast returns
    // null when the detail did not open. Callers must check for null.
    MainLeavingNoteViewController *openFirstNote()
    {
        EXPECT_TRUE(tapRow(list->leavingNoteTableView, 0));
        testsupport::waitFor([&] { return nav->viewControllers().size() == 2; });
        return qobject_cast<MainLeavingNoteViewController *>(nav->topViewController());
    }
};

TEST_F(LeaveListScreenTest, ARangePickedAndQueriedListsItsNotes)
{
    first.on("GET", kListPath, FakeReply::json(kTwoNotes));
    openList();
    EXPECT_EQ(first.requestCount(), 0);  // nothing to ask before a range is chosen
    // With no range chosen the tap is answered by an error HUD.
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("查询")));
    EXPECT_EQ(hud(), QStringLiteral("请假时间不能为空"));
    EXPECT_EQ(hudKind(), ProgressHUD::Kind::Error);

    ASSERT_NO_FATAL_FAILURE(pickDay(list->tableView, 0, QDate(2015, 3, 1)));
    ASSERT_NO_FATAL_FAILURE(pickDay(list->tableView, 1, QDate(2015, 3, 5)));
    EXPECT_EQ(dateRowText(list->tableView, 0), QStringLiteral("2015-03-01 00:00:00"));
    EXPECT_EQ(dateRowText(list->tableView, 1), QStringLiteral("2015-03-05 23:59:59"));
    // Lets a request set off by the picker finish, so that the zero below also covers a late one.
    testsupport::waitForRequestsToEnd();
    EXPECT_EQ(first.requestCount(), 0);  // choosing days asks nothing

    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("查询")));
    // Waits for the table's rows and not for the array, since the rows are what is compared next.
    ASSERT_TRUE(testsupport::waitFor([&] { return !noteRows(list->leavingNoteTableView).isEmpty(); }));
    EXPECT_EQ(noteRows(list->leavingNoteTableView),
              (QStringList{QStringLiteral("2015-03-02 00:00:00--2015-03-03 23:59:59 | 发烧"),
                           QStringLiteral("2015-03-05 00:00:00--2015-03-05 23:59:59 | 打疫苗")}));
    EXPECT_FALSE(ProgressHUD::isVisible());
    // The picked days are widened to whole days: the start gets 00:00:00 and the end 23:59:59, so
    // notes of March 5 fall inside the range.
    const testsupport::RecordedRequest sent = first.lastRequest();
    EXPECT_EQ(sent.queryItem(QStringLiteral("beginTime")), QStringLiteral("2015-03-01 00:00:00"));
    EXPECT_EQ(sent.queryItem(QStringLiteral("stopTime")), QStringLiteral("2015-03-05 23:59:59"));
    saveScreen(QStringLiteral("leave-list"));

    // The same day at both ends is the whole of that day.
    ASSERT_NO_FATAL_FAILURE(pickDay(list->tableView, 1, QDate(2015, 3, 1)));
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("查询")));
    // One request was made by the query above, so the count of two marks the new one and
    // lastRequest then reads the right range. 2015-03-01 00:00:00 to 23:59:59 is not a reversed
    // range and is let through.
    ASSERT_TRUE(testsupport::waitFor([&] { return first.requestCount() == 2; }));
    EXPECT_EQ(first.lastRequest().queryItem(QStringLiteral("stopTime")), QStringLiteral("2015-03-01 23:59:59"));
}

TEST_F(LeaveListScreenTest, QueryOutcomesAsThePersonSeesThem)
{
    openList();
    first.on("GET", kListPath, FakeReply::json(kTwoNotes));
    ASSERT_NO_FATAL_FAILURE(queryMarch());
    // The rows as first shown are the measure for the cases that must keep them.
    const QStringList shown = noteRows(list->leavingNoteTableView);

    // A failed query keeps the old rows, whether the server refuses or no usable answer comes. A
    // success code without notes empties them. The code may be a number or a string: "200" with a
    // result that is no array ends as no data, not as a failure. An empty message counts as none
    // and gives the screen's own text.
    const struct {
        const char *name;
        FakeReply reply;
        QString hud;
        bool kept;  // the rows stay; else they are emptied
    } cases[] = {
        {"server's message", FakeReply::json(R"({"code":500,"msg":"无权操作该学生"})"), QStringLiteral("无权操作该学生"), true},
        {"no message", FakeReply::json(R"({"code":500,"msg":""})"), QStringLiteral("查询失败"), true},
        {"html error page", FakeReply::html("<html>503</html>", 503), QStringLiteral("查询失败"), true},
        {"closed connection", FakeReply::dropped(), QStringLiteral("查询失败"), true},
        {"result not an array", FakeReply::json(R"({"code":"200","result":"x"})"), QStringLiteral("暂无数据！"), false},
        {"no notes", FakeReply::json(R"({"code":200,"result":[]})"), QStringLiteral("暂无数据！"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        first.on("GET", kListPath, c.reply);
        // Neighbouring cases expect the same text, so the HUD of the one before must not be there
        // to meet the wait.
        ProgressHUD::dismiss();
        ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("查询")));
        ASSERT_TRUE(waitForHud(c.hud));
        EXPECT_EQ(noteRows(list->leavingNoteTableView), c.kept ? shown : QStringList());
        // Put the two notes back for the next case. A case that kept the rows has them before
        // this query ends, and the query must not be answered by the next case's reply.
        first.on("GET", kListPath, FakeReply::json(kTwoNotes));
        ProgressHUD::dismiss();
        // Taken before the query so that the next wait proves it was sent. Waiting only for
        // requests to end could return before this one had begun.
        const int asked = first.requestCount();
        list->getLeavingNotesRequest();
        ASSERT_TRUE(testsupport::waitFor([&] { return first.requestCount() > asked; }));
        testsupport::waitForRequestsToEnd();
        // Each case must start from two notes, or the comparison of kept rows would mean nothing;
        // hence a fatal check.
        ASSERT_EQ(list->leavingNoteArray.size(), 2);
    }
}

TEST_F(LeaveListScreenTest, AnEndDayBeforeTheStartDayIsRefusedWithoutAsking)
{
    openList();
    first.on("GET", kListPath, FakeReply::json(kTwoNotes));
    ASSERT_NO_FATAL_FAILURE(pickDay(list->tableView, 0, QDate(2015, 3, 5)));
    // The end becomes 2015-03-04 23:59:59, one second before the start at 2015-03-05 00:00:00, the
    // narrowest reversal that whole days allow.
    ASSERT_NO_FATAL_FAILURE(pickDay(list->tableView, 1, QDate(2015, 3, 4)));
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("查询")));
    EXPECT_EQ(hud(), QStringLiteral("结束时间早于开始时间，请重新输入"));
    testsupport::waitForRequestsToEnd();
    // A reply with notes is set, so a query that slipped through would be answered and counted
    // here.
    EXPECT_EQ(first.requestCount(), 0);
}

TEST_F(LeaveListScreenTest, ANoteOpensItsDetailWhichEditsAndDeletes)
{
    first.on("GET", kListPath, FakeReply::json(kTwoNotes));
    openList();
    ASSERT_NO_FATAL_FAILURE(queryMarch());
    MainLeavingNoteViewController *detail = openFirstNote();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(static_cast<platform::Label *>(detail->navigationItem()->titleView())->text(), QStringLiteral("我的请假条"));
    EXPECT_EQ(detail->timeLabel->text(), QStringLiteral("2015-03-02 00:00:00--2015-03-03 23:59:59"));
    EXPECT_EQ(detail->textView->text(), QStringLiteral("发烧"));
    EXPECT_FALSE(detail->textView->isEditable());
    // The id is expected as a 64-bit integer here, while the second list's note carries its id as
    // a string; code that handles leaveId has to cope with both.
    EXPECT_EQ(detail->leaveId, QVariant(qlonglong(90001)));
    // Only the presence of the edit and delete controls is checked here; the update and delete
    // tests below use them.
    EXPECT_NE(detail->navigationItem()->rightBarButtonItem(), nullptr);
    EXPECT_TRUE(detail->deleteButton && detail->deleteButton->isVisibleOnScreen());
    saveScreen(QStringLiteral("leave-detail"));
}

TEST_F(LeaveListScreenTest, ADetailFromAPickUpEventOnlyShows)
{
    // The event's map holds times and a reason but no id, so there is nothing an edit or a delete
    // could name.
    auto *detail = show(MainLeavingNoteViewController::fromPickUpEvent(
        {{QStringLiteral("startTime"), QStringLiteral("2015-03-09 00:00:00.0")},
         {QStringLiteral("endTime"), QStringLiteral("2015-03-10 23:59:59.0")},
         {QStringLiteral("leaveContent"), QStringLiteral("回老家探亲")}}));
    EXPECT_EQ(static_cast<platform::Label *>(detail->navigationItem()->titleView())->text(), QStringLiteral("请假信息"));
    // The fraction .0 at the end of both times is dropped for display.
    EXPECT_EQ(detail->timeLabel->text(), QStringLiteral("2015-03-09 00:00:00--2015-03-10 23:59:59"));
    EXPECT_EQ(detail->navigationItem()->rightBarButtonItem(), nullptr);
    // The button is not created at all, rather than hidden, so code that uses deleteButton must
    // allow for null.
    EXPECT_EQ(detail->deleteButton, nullptr);
    EXPECT_FALSE(TouchSimulator::tapButton(QStringLiteral("删除假条")));
    EXPECT_FALSE(detail->leaveId.isValid());
}

TEST_F(LeaveListScreenTest, AnUpdateLandsOnTheListInstanceWhichAsksAgain)
{
    first.on("GET", kListPath, FakeReply::json(kTwoNotes));
    first.on("GET", kUpdatePath, FakeReply::json(R"({"code":200,"msg":"更新成功"})"));
    // Another screen lies below the list: the form must find the list, not count on its place.
    auto *below = new UniversalViewController;
    show(below);
    list = new GetLeavingNotsViewController;
    nav->pushViewController(list, false);
    testsupport::spin();
    ASSERT_NO_FATAL_FAILURE(queryMarch());
    ASSERT_TRUE(tapRow(list->leavingNoteTableView, 0));
    // The stack is now the other screen, the list and the detail; the update form makes it four.
    ASSERT_TRUE(testsupport::waitFor([&] { return nav->viewControllers().size() == 3; }));
    auto *detail = qobject_cast<MainLeavingNoteViewController *>(nav->topViewController());
    ASSERT_NE(detail, nullptr);

    ASSERT_TRUE(tapBarItem(detail->navigationItem()->rightBarButtonItem()));
    ASSERT_TRUE(testsupport::waitFor([&] { return nav->viewControllers().size() == 4; }));
    auto *form = qobject_cast<UpdateLeavingNoteViewController *>(nav->topViewController());
    ASSERT_NE(form, nullptr);
    // The form starts with the note's own values, so a field that is left alone is sent back as it
    // was.
    EXPECT_EQ(dateRowText(form->tableView, 0), QStringLiteral("2015-03-02 00:00:00"));
    EXPECT_EQ(dateRowText(form->tableView, 1), QStringLiteral("2015-03-03 23:59:59"));
    EXPECT_EQ(form->textView->text(), QStringLiteral("发烧"));
    saveScreen(QStringLiteral("leave-update-form"));

    ASSERT_NO_FATAL_FAILURE(pickDay(form->tableView, 1, QDate(2015, 3, 4)));
    // The typed text joins the reason already there: 发烧 becomes 发烧，已退烧, as the request below
    // shows.
    ASSERT_NO_FATAL_FAILURE(typeInto(form->textView, QStringLiteral("，已退烧")));
    // Counted before the submit, because the list may ask again as soon as it returns. queryMarch
    // has made one request, so two are expected at the end.
    const int listQueries = callsTo(first, kListPath);
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("确定提交")));
    ASSERT_TRUE(sawSuccess(QStringLiteral("更新成功")));
    testsupport::RecordedRequest sent;
    // The update is looked up by its path, since a list request may have followed it.
    for (const auto &request : first.requests())
        if (request.path == kUpdatePath)
            sent = request;
    const QList<QPair<QString, QString>> expected = {
        {QStringLiteral("provinceCode"), QStringLiteral("11000000")}, {QStringLiteral("classId"), QStringLiteral("61001")},
        {QStringLiteral("studentId"), QStringLiteral("71001")},      {QStringLiteral("userId"), QStringLiteral("10086")},
        {QStringLiteral("leaveId"), QStringLiteral("90001")},        {QStringLiteral("content"), QStringLiteral("发烧，已退烧")},
        {QStringLiteral("beginTime"), QStringLiteral("2015-03-02 00:00:00")},
        {QStringLiteral("stopTime"), QStringLiteral("2015-03-04 23:59:59")}};
    // Comparing the lists checks names, values and order, and also that no extra item is sent.
    // Only the end day and the reason differ from the note; the start is unchanged.
    EXPECT_EQ(sent.queryItems, expected);
    ASSERT_TRUE(testsupport::waitFor([&] { return nav->topViewController() == list; }));
    // The form and the detail are both gone, from four screens to two, so the detail with its old
    // text is never shown again.
    EXPECT_EQ(nav->viewControllers().size(), 2);
    EXPECT_EQ(changes, 1);
    // Shown again, the list asks for its range again.
    ASSERT_TRUE(testsupport::waitFor([&] { return callsTo(first, kListPath) == listQueries + 1; }));
}

TEST_F(LeaveListScreenTest, DeletingAsksNoQuestionAndGoesBackToTheRemainingNotes)
{
    first.on("GET", kListPath, FakeReply::json(kTwoNotes));
    openList();
    ASSERT_NO_FATAL_FAILURE(queryMarch());
    MainLeavingNoteViewController *detail = openFirstNote();
    ASSERT_NE(detail, nullptr);

    // Refusals keep the detail, with the server's message or the screen's own text.
    first.on("GET", kDeletePath, FakeReply::json(R"({"code":500,"msg":"假条不存在"})"));
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("删除假条")));
    ASSERT_TRUE(waitForHud(QStringLiteral("假条不存在")));
    first.on("GET", kDeletePath, FakeReply::dropped());
    // Removes the server's message, so the HUD waited for next belongs to the dropped connection.
    ProgressHUD::dismiss();
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("删除假条")));
    ASSERT_TRUE(waitForHud(QStringLiteral("删除失败")));
    // Neither refusal may leave the detail or raise the change count; the same button is then used
    // for the delete that succeeds.
    EXPECT_EQ(nav->topViewController(), detail);
    EXPECT_EQ(changes, 0);

    first.on("GET", kDeletePath, FakeReply::json(R"({"code":200,"msg":"删除成功"})"));
    // The shorter list must be set before the tap: the list asks by itself on return and would
    // otherwise get both notes again.
    first.on("GET", kListPath,
             FakeReply::json(R"({"code":200,"result":[{"pkid":"90002","startTime":"2015-03-05 00:00:00.0",)"
                             R"("endTime":"2015-03-05 23:59:59.0","leaveContent":"打疫苗"}]})"));
    ProgressHUD::dismiss();
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("删除假条")));
    // Read straight after the tap, when a question to confirm the delete would be on the screen.
    EXPECT_TRUE(platform::AlertView::visibleAlerts().isEmpty());
    ASSERT_TRUE(testsupport::waitFor([&] { return nav->topViewController() == list; }));
    EXPECT_TRUE(sawSuccess(QStringLiteral("删除成功")));
    EXPECT_EQ(changes, 1);
    QList<QPair<QString, QString>> deleted;
    // The two refused attempts were recorded as well; each match overwrites the one before, so the
    // last delete remains.
    for (const auto &request : first.requests())
        if (request.path == kDeletePath)
            deleted = request.queryItems;
    // The id is the fifth item, after the same place in the update's query. value gives an empty
    // pair if the query is shorter, so the check fails without reading past the end.
    EXPECT_EQ(deleted.value(4), (QPair<QString, QString>{QStringLiteral("leaveId"), QStringLiteral("90001")}));
    // The array still holds two notes until the new answer is in, so a size of one shows that the
    // list has asked again.
    ASSERT_TRUE(testsupport::waitFor([&] { return list->leavingNoteArray.size() == 1; }));
    EXPECT_EQ(noteRows(list->leavingNoteTableView),
              QStringList{QStringLiteral("2015-03-05 00:00:00--2015-03-05 23:59:59 | 打疫苗")});
}

TEST_F(LeaveListScreenTest, TheSecondListShowsItsNotesAndOpensThem)
{
    auto *second = new LeavingNotesListViewController;
    // This list is given its notes before it is shown and does not fetch them; the sample reply is
    // turned into the variant list it takes.
    second->listArray = QJsonDocument::fromJson(kTwoNotes).object().toVariantMap().value(QStringLiteral("result")).toList();
    show(second);
    EXPECT_EQ(noteRows(second->tableView).size(), 2);
    // value gives an empty string when the row is missing, so a short table fails the comparison
    // and does not crash.
    EXPECT_EQ(noteRows(second->tableView).value(1), QStringLiteral("2015-03-05 00:00:00--2015-03-05 23:59:59 | 打疫苗"));
    ASSERT_TRUE(tapRow(second->tableView, 1));
    ASSERT_TRUE(testsupport::waitFor([&] { return nav->viewControllers().size() == 2; }));
    auto *detail = qobject_cast<MainLeavingNoteViewController *>(nav->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->leaveId, QVariant(QStringLiteral("90002")));
    // Neither showing the notes nor opening one asks the server: the detail is filled from the
    // row's own data.
    EXPECT_EQ(first.requestCount(), 0);
}
