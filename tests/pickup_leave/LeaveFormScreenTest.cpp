// The new-note form and the day picker, driven as a parent would.
#include "LeaveScreenFixture.h"

#include "core/AppNotifications.h"
#include "pickup/AddLeavingNoteViewController.h"
#include "pickup/GetLeavingNotsViewController.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "support/RequestsOver.h"
#include "support/StillTap.h"

#include <QTest>

using platform::ProgressHUD;
using platform::TouchSimulator;
using testsupport::FakeReply;

// Drives the new leave note form and its day picker with simulated taps, keys and drags, and
// judges the result by the HUD text, the requests the fake server recorded and the screens left on
// the navigation stack. Most tests enter through openForm, fill the day rows with pickDay and the
// reason with typeReason, then call submit. The saved note test opens the form by hand because its
// list needs a range first. Refusals found on the screen must send nothing, while refusals from
// the server must leave the input as it was.
class LeaveFormScreenTest : public LeaveScreenFixture {
protected:
    GetLeavingNotsViewController *list = nullptr;
    // Set once the form has been pushed. It is a plain pointer, so it dangles after the form is
    // popped and destroyed; a test that outlives the form watches it through a QPointer.
    AddLeavingNoteViewController *form = nullptr;

    // The list, then the new-note form through the bar's button.
    void openForm()
    {
        // A failed ASSERT returns from this helper only, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to keep from going on with a null form.
        list = show(new GetLeavingNotsViewController);
        ASSERT_TRUE(tapBarItem(list->navigationItem()->rightBarButtonItem()));
        // The top controller is the form only once the stack holds two; reading it earlier could
        // give the list, and the cast would yield null.
        ASSERT_TRUE(testsupport::waitFor([&] { return nav->viewControllers().size() == 2; }));
        form = qobject_cast<AddLeavingNoteViewController *>(nav->topViewController());
        ASSERT_NE(form, nullptr);
    }

    // With done false the text view keeps the keyboard focus, which the placeholder test needs for
    // its Return key.
    void typeReason(const QString &text, bool done = true) { typeInto(form->textView, text, done); }

    // The result tells only that the button was tapped; what the submit led to has to be checked
    // separately.
    bool submit() { return TouchSimulator::tapButton(QStringLiteral("确定提交")); }
};

TEST_F(LeaveFormScreenTest, EachMissingOrReversedInputIsRefusedWithoutAsking)
{
    ASSERT_NO_FATAL_FAILURE(openForm());
    EXPECT_EQ(static_cast<platform::Label *>(form->navigationItem()->titleView())->text(), QStringLiteral("新建请假"));
    saveScreen(QStringLiteral("leave-add-form"));

    // Nothing at all, then days without a reason, then a reason without the end day.
    ASSERT_TRUE(submit());
    EXPECT_EQ(hud(), QStringLiteral("请假时间或原因不能为空"));
    ASSERT_NO_FATAL_FAILURE(pickDay(form->tableView, 0, QDate(2015, 3, 10)));
    ASSERT_NO_FATAL_FAILURE(pickDay(form->tableView, 1, QDate(2015, 3, 11)));
    // The next refusal has the same text, so the old HUD must go first or it would satisfy the
    // check by itself.
    ProgressHUD::dismiss();
    ASSERT_TRUE(submit());
    EXPECT_EQ(hud(), QStringLiteral("请假时间或原因不能为空"));

    // An end day before the start day.
    ASSERT_NO_FATAL_FAILURE(typeReason(QStringLiteral("发烧")));
    // With the reason filled in, the check for empty input passes and the order of days is
    // reached: the end 2015-03-09 23:59:59 lies before the start 2015-03-10 00:00:00.
    ASSERT_NO_FATAL_FAILURE(pickDay(form->tableView, 1, QDate(2015, 3, 9)));
    ProgressHUD::dismiss();
    ASSERT_TRUE(submit());
    EXPECT_EQ(hud(), QStringLiteral("结束时间早于开始时间，请重新输入"));
    // Waiting first gives a request that was wrongly sent time to be counted.
    testsupport::waitForRequestsToEnd();
    EXPECT_EQ(first.requestCount(), 0);
    EXPECT_EQ(form->textView->text(), QStringLiteral("发烧"));
}

TEST_F(LeaveFormScreenTest, ThePlaceholderGoesAtTheFirstTapAndALineBreakClosesTheKeyboard)
{
    ASSERT_NO_FATAL_FAILURE(openForm());
    // The hint is found by its tag, so a null result for tag 100 below means it was removed.
    auto *placeholder = qobject_cast<platform::Label *>(form->textView->viewWithTag(100));
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->text(), QStringLiteral("点击输入请假原因"));

    ASSERT_NO_FATAL_FAILURE(typeReason(QStringLiteral("感冒"), false));
    EXPECT_EQ(form->textView->viewWithTag(100), nullptr);
    EXPECT_TRUE(form->textView->isFirstResponder());
    // Return ends the editing and adds no line break: the text stays at two characters and the
    // focus is gone.
    QTest::keyClick(form->textView->editor(), Qt::Key_Return);
    EXPECT_EQ(form->textView->text(), QStringLiteral("感冒"));
    EXPECT_FALSE(form->textView->isFirstResponder());

    // Emptied and left, the text view still shows no hint.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return form->textView; }));
    // The text is emptied while the view has the focus, so that leaving it happens with nothing
    // typed.
    form->textView->setText(QString());
    form->textView->resignFirstResponder();
    testsupport::spin();
    EXPECT_EQ(form->textView->viewWithTag(100), nullptr);
}

TEST_F(LeaveFormScreenTest, ARefusalShowsTheServersMessageAndKeepsTheInput)
{
    ASSERT_NO_FATAL_FAILURE(openForm());
    ASSERT_NO_FATAL_FAILURE(pickDay(form->tableView, 0, QDate(2015, 3, 10)));
    ASSERT_NO_FATAL_FAILURE(pickDay(form->tableView, 1, QDate(2015, 3, 10)));
    // The space, &, #, % and line break all have to be encoded in a query, and the emoji is a
    // surrogate pair. The content check after the loop shows that they arrive unchanged.
    const QString reason = QStringLiteral("回老家 & 探亲 #1 100% 🎉\n下周一返园");
    ASSERT_NO_FATAL_FAILURE(typeReason(reason));

    // A message from the server is shown as it is; without a readable one the form uses its own
    // text. The cut reply starts as a code 200 answer, yet must count as a failure.
    const struct {
        const char *name;
        FakeReply reply;
        QString hud;
    } cases[] = {
        {"server's message", FakeReply::json(R"({"code":500,"msg":"无权操作该学生"})"), QStringLiteral("无权操作该学生")},
        {"no message", FakeReply::json(R"({"code":500})"), QStringLiteral("添加失败")},
        {"truncated", FakeReply::truncated(R"({"code":200,"msg":"ok"})", 5), QStringLiteral("添加失败")},
        {"closed connection", FakeReply::dropped(), QStringLiteral("添加失败")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        first.on("GET", kAddPath, c.reply);
        // Three cases in a row expect the same text, so a HUD left from the previous case would
        // end the wait too early.
        ProgressHUD::dismiss();
        ASSERT_TRUE(submit());
        ASSERT_TRUE(waitForHud(c.hud));
        EXPECT_EQ(nav->topViewController(), form);
        EXPECT_EQ(form->textView->text(), reason);
        EXPECT_EQ(dateRowText(form->tableView, 1), QStringLiteral("2015-03-10 23:59:59"));
    }
    EXPECT_EQ(first.lastRequest().queryItem(QStringLiteral("content")), reason);
    EXPECT_EQ(changes, 0);
}

TEST_F(LeaveFormScreenTest, ASavedNoteGoesBackToTheListWhichAsksAgain)
{
    first.on("GET", kAddPath, FakeReply::json(R"({"code":200,"msg":"添加成功"})"));
    first.on("GET", kListPath, FakeReply::json(kTwoNotes));
    list = show(new GetLeavingNotsViewController);
    // The range is picked but never queried here, so the single list request counted at the end
    // can come only from the return to the list.
    ASSERT_NO_FATAL_FAILURE(pickDay(list->tableView, 0, QDate(2015, 3, 1)));
    ASSERT_NO_FATAL_FAILURE(pickDay(list->tableView, 1, QDate(2015, 3, 31)));
    ASSERT_TRUE(tapBarItem(list->navigationItem()->rightBarButtonItem()));
    ASSERT_TRUE(testsupport::waitFor([&] { return nav->viewControllers().size() == 2; }));
    form = qobject_cast<AddLeavingNoteViewController *>(nav->topViewController());
    ASSERT_NE(form, nullptr);

    // Unmoved, the wheel gives today; a reason of blanks only is a reason.
    ASSERT_NO_FATAL_FAILURE(pickDay(form->tableView, 0, QDate()));
    ASSERT_NO_FATAL_FAILURE(pickDay(form->tableView, 1, QDate()));
    ASSERT_NO_FATAL_FAILURE(typeReason(QStringLiteral("   ")));
    ASSERT_TRUE(submit());
    ASSERT_TRUE(sawSuccess(QStringLiteral("提交成功")));
    ASSERT_TRUE(testsupport::waitFor([&] { return nav->topViewController() == list; }));
    EXPECT_EQ(changes, 1);
    testsupport::RecordedRequest added;
    // The list may already have asked again, so the last request need not be the add; it is picked
    // out by its path.
    for (const auto &request : first.requests())
        if (request.path == kAddPath)
            added = request;
    EXPECT_EQ(added.queryItem(QStringLiteral("beginTime")), QStringLiteral("2015-03-09 00:00:00"));
    EXPECT_EQ(added.queryItem(QStringLiteral("stopTime")), QStringLiteral("2015-03-09 23:59:59"));
    EXPECT_EQ(added.queryItem(QStringLiteral("content")), QStringLiteral("   "));
    ASSERT_TRUE(testsupport::waitFor([&] { return callsTo(first, kListPath) == 1; }));
}

TEST_F(LeaveFormScreenTest, ThePickerShowsTodayAndGivesTheWheelsDay)
{
    ASSERT_NO_FATAL_FAILURE(openForm());
    ASSERT_TRUE(tapRow(form->tableView, 0));
    DatePickViewController *picker = shownPicker();
    ASSERT_NE(picker, nullptr);
    platform::Window *layer = DatePickViewController::pickerWindow();
    EXPECT_EQ(layer->windowLevel(), platform::WindowLevel::StatusBar + 2);
    // Comparing colours compares alpha too, so the RGB part is checked alone and the alpha with a
    // tolerance for rounding.
    const QColor dim = layer->backgroundColor();
    EXPECT_EQ(QColor(dim.red(), dim.green(), dim.blue()), QColor(20, 20, 20));
    EXPECT_NEAR(dim.alphaF(), 0.8, 0.01);
    EXPECT_TRUE(layer->isKeyWindow());
    EXPECT_EQ(picker->todayLabel->text(), QStringLiteral("2015-03-09"));
    EXPECT_EQ(picker->datePicker->date(), kToday);
    // No day is stored until the wheel moves, although the wheel already stands on today.
    EXPECT_TRUE(picker->dateString.isNull());
    // A drag on the wheel's day column, two rows up.
    const QPointF day = TouchSimulator::centerOf(picker->datePicker) + QPointF(100, 0);
    // The drag runs 72 points upwards, 36 for each of the two rows, so the 9th becomes the 11th.
    TouchSimulator::drag(day + QPointF(0, 36), day - QPointF(0, 36));
    EXPECT_EQ(picker->dateString, QStringLiteral("2015-03-11"));
    // The label keeps today.
    EXPECT_EQ(picker->todayLabel->text(), QStringLiteral("2015-03-09"));
    saveScreen(QStringLiteral("leave-day-picker"));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return picker->doneButton; }));
    ASSERT_TRUE(testsupport::waitFor([] { return DatePickViewController::pickerWindow() == nullptr; }));
    EXPECT_EQ(form->startTime, QStringLiteral("2015-03-11 00:00:00"));
    EXPECT_EQ(dateRowText(form->tableView, 0), QStringLiteral("2015-03-11 00:00:00"));
}

TEST_F(LeaveFormScreenTest, OnePickerAtATimeAndAPushTapClosesIt)
{
    ASSERT_NO_FATAL_FAILURE(openForm());
    // This day must survive all the pickers below; the last checks look for it again.
    ASSERT_NO_FATAL_FAILURE(pickDay(form->tableView, 0, QDate(2015, 3, 12)));

    // A second show closes the first without its block (the dimmed first one takes every
    // tap, so only code can show another over it).
    int firstRuns = 0;
    QString secondDay;
    DatePickViewController::showDatePickViewDialogWithBlock([&](const QString &) { ++firstRuns; });
    // The QPointer turns null when the first window is destroyed, which shows that the second show
    // closed it.
    const QPointer<platform::Window> firstLayer = DatePickViewController::pickerWindow();
    // The tap's result is ignored: the row lies under the dimmed window, and the check is that the
    // same window is still up.
    tapRow(form->tableView, 0);
    EXPECT_EQ(DatePickViewController::pickerWindow(), firstLayer.data());
    DatePickViewController *second =
        DatePickViewController::showDatePickViewDialogWithBlock([&](const QString &day) { secondDay = day; });
    ASSERT_TRUE(testsupport::waitFor([&] { return firstLayer.isNull(); }));
    ASSERT_EQ(shownPicker(), second);
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return second->doneButton; }));
    EXPECT_EQ(secondDay, QStringLiteral("2015-03-09"));
    EXPECT_EQ(firstRuns, 0);

    ASSERT_TRUE(tapRow(form->tableView, 0));
    ASSERT_NE(shownPicker(), nullptr);
    // A push tap closes the second; the row keeps its day.
    platform::NotificationCenter::defaultCenter().post(AppNotifications::TouchAPNStatusBar, nullptr,
                                                       {{QStringLiteral("Type"), 2}});
    // Checked with no wait in between: the picker has to be gone by the time post returns.
    EXPECT_EQ(DatePickViewController::pickerWindow(), nullptr);
    testsupport::spin();
    EXPECT_EQ(form->startTime, QStringLiteral("2015-03-12 00:00:00"));
    EXPECT_TRUE(window->isKeyWindow());
    DatePickViewController::dissmiss();  // none shown: nothing happens
}

TEST_F(LeaveFormScreenTest, ADayChosenAfterTheFormWentIsDropped)
{
    ASSERT_NO_FATAL_FAILURE(openForm());
    ASSERT_TRUE(tapRow(form->tableView, 1));
    DatePickViewController *picker = shownPicker();
    ASSERT_NE(picker, nullptr);
    // The form pointer cannot tell that its object was deleted; this one becomes null and lets the
    // test wait for it.
    const QPointer<AddLeavingNoteViewController> gone(form);
    nav->popViewController(false);
    ASSERT_TRUE(testsupport::waitFor([&] { return gone.isNull(); }));
    // The picker has its own window and outlives the form. Its block now runs with the form
    // destroyed, so it must find that out and not write the day into freed memory.
    picker->doneAction();
    EXPECT_EQ(DatePickViewController::pickerWindow(), nullptr);
}
