/*
 * Checks alerts and action sheets as a user meets them: shown over a window, tapped through
 * simulated touches and then gone from the lists of visible ones. Delegates and click handlers
 * write to a shared log, so the tests compare both the button index and the order of the calls. A
 * full-window button lies behind and counts touches that leak through. Dismissal by tap is awaited
 * on the event loop, while dismissing without animation takes effect at once. The remaining tests
 * stretch the text: very long messages must keep the box on the screen, and cut ones must end in
 * an ellipsis.
 */
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/UiTrace.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include "support/HugeMessages.h"
#include "support/TestSupport.h"
#include "support/WindowTest.h"
#include "support/StillTap.h"

#include <gtest/gtest.h>

#include <memory>

using namespace platform;

namespace {

// A screen-like delegate: a QObject that may go away while its alert is up.
class Listener : public QObject, public AlertViewDelegate, public ActionSheetDelegate {
public:
    // Not owned: the log belongs to the test and has to outlive the listener. In the test that
    // destroys its listener early, the log is what shows that no call came.
    QStringList *log;
    explicit Listener(QStringList *out) : log(out) {}
    void alertViewClickedButtonAtIndex(AlertView &, int index) override { *log << QStringLiteral("clicked %1").arg(index); }
    void alertViewDidDismiss(AlertView &, int index) override { *log << QStringLiteral("dismissed %1").arg(index); }
    void actionSheetClickedButtonAtIndex(ActionSheet &, int index) override { *log << QStringLiteral("sheet %1").arg(index); }
    void actionSheetDidDismiss(ActionSheet &, int index) override { *log << QStringLiteral("sheet dismissed %1").arg(index); }
};

// Builds on WindowTest, whose `window` holds the button behind, and closes leftovers so that a
// failed assertion in one test can't leave an alert up for the next.
class AlertTest : public testsupport::WindowTest {
protected:
    void SetUp() override
    {
        // The trace is shared across tests; clearing it keeps last() from finding an earlier
        // test's entry.
        UiTrace::shared().clear();
        WindowTest::SetUp();
        // At 320 by 568 from the origin, the button lies under the spots the tests tap, so a touch
        // that passes through an overlay raises behindTaps.
        behind = new Button(QRectF(0, 0, 320, 568));
        behind->addTarget(Control::Event::TouchUpInside, [this](Control *) { ++behindTaps; });
        window->addSubview(behind);
    }
    void TearDown() override
    {
        // Closed without animation and before WindowTest::TearDown(), so no alert is still up when
        // the base class cleans up.
        for (AlertView *alert : AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        for (ActionSheet *sheet : ActionSheet::visibleSheets())
            sheet->dismissWithClickedButtonIndex(0, false);
        WindowTest::TearDown();
    }
    // Static, so it can be handed to waitFor as a plain function.
    static bool gone() { return AlertView::visibleAlerts().isEmpty() && ActionSheet::visibleSheets().isEmpty(); }

    Button *behind = nullptr;
    int behindTaps = 0;
    QStringList log;
};

} // namespace

TEST_F(AlertTest, ButtonIndexesPutCancelFirst)
{
    // The rows cover the index rules. With a cancel title, cancel is 0 and the others start at 1;
    // without one, cancel is -1 and the others start at 0; with cancel alone, the first other
    // index is -1.
    struct Case {
        QString cancel;
        QStringList others;
        QStringList titles;
        int cancelIndex, firstOther;
    } cases[] = {
        {QStringLiteral("取消"), {QStringLiteral("确定")}, {QStringLiteral("取消"), QStringLiteral("确定")}, 0, 1},
        {QString(), {"A", "B", "C"}, {"A", "B", "C"}, -1, 0},
        {QStringLiteral("我知道了"), {}, {QStringLiteral("我知道了")}, 0, -1},
    };
    for (const Case &c : cases) {
        AlertView alert(QString(), QStringLiteral("消息"), nullptr, c.cancel, c.others);
        EXPECT_EQ(alert.buttonTitles(), c.titles);
        EXPECT_EQ(alert.cancelButtonIndex(), c.cancelIndex);
        EXPECT_EQ(alert.firstOtherButtonIndex(), c.firstOther);
    }
    AlertView alert(QStringLiteral("标题"), QString(), nullptr, QStringLiteral("取消"));
    // Cancel already holds index 0, so the added button gets 1.
    EXPECT_EQ(alert.addButtonWithTitle(QStringLiteral("立即登录")), 1);
}

TEST_F(AlertTest, TapReportsTheIndexThenTheAlertGoes)
{
    Listener listener(&log);
    auto *alert = new AlertView(QString(), QStringLiteral("亲，请点击立即登录！"), &listener,
                                QStringLiteral("我知道了"), {QStringLiteral("立即登录")});
    // The tag is there to show that the handler receives this very alert, as it comes back in the
    // log line "handler 1 tag 2".
    alert->setTag(2);
    alert->setClickHandler([this](AlertView &a, int index) { log << QStringLiteral("handler %1 tag %2").arg(index).arg(a.tag()); });
    alert->show();
    ASSERT_EQ(AlertView::visibleAlerts(), QList<AlertView *>{alert});
    EXPECT_EQ(Application::shared().keyWindow()->windowLevel(), WindowLevel::Alert);
    const UiTrace::Entry shown = UiTrace::shared().last(QStringLiteral("alert"));
    // With an empty title the details start with the message, followed by the button titles in
    // index order.
    EXPECT_EQ(shown.details, (QStringList{QStringLiteral("亲，请点击立即登录！"), QStringLiteral("我知道了"), QStringLiteral("立即登录")}));
    testsupport::screenshot(Screen::main().display(), QStringLiteral("alert_two_buttons"));

    // The dimmed screen takes the touches: nothing beneath hears a tap outside the box.
    TouchSimulator::tap(QPointF(20, 20));
    // Point (20, 20) is outside the box but over the button behind, so a leak would count here;
    // the alert must also stay up.
    EXPECT_EQ(behindTaps, 0);
    EXPECT_EQ(AlertView::visibleAlerts().size(), 1);

    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("立即登录")));
    ASSERT_TRUE(testsupport::waitFor(gone));
    // Lets a late or repeated call reach the log before it is compared.
    testsupport::spin();
    // The order is fixed: the delegate's click first, then the handler, and the dismissal last.
    EXPECT_EQ(log, (QStringList{"clicked 1", "handler 1 tag 2", "dismissed 1"}));
    EXPECT_EQ(UiTrace::shared().last(QStringLiteral("alert.click")).text, QStringLiteral("立即登录"));
    EXPECT_EQ(Application::shared().keyWindow(), window.get());
    EXPECT_EQ(behindTaps, 0);
}

TEST_F(AlertTest, ADelegateThatWentAwayIsNotCalled)
{
    // Held by a unique_ptr so that it can be destroyed halfway, while the alert still refers to
    // it.
    auto listener = std::make_unique<Listener>(&log);
    // No cancel title is given, so both buttons are ordinary ones: 取消 is 0 and 确定 is 1.
    auto *alert = new AlertView(QStringLiteral("删除提示"), QStringLiteral("亲~您确定删除吗？"), listener.get(),
                                QString(), {QStringLiteral("取消"), QStringLiteral("确定")});
    int handled = -1;
    alert->setClickHandler([&handled](AlertView &, int index) { handled = index; });
    alert->show();
    listener.reset();
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("确定")));
    ASSERT_TRUE(testsupport::waitFor(gone));
    // The click handler does not depend on the delegate and still runs after the listener has
    // gone.
    EXPECT_EQ(handled, 1);
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(AlertTest, ThreeButtonsStandInAColumnWithCancelLast)
{
    auto *alert = new AlertView(QStringLiteral("更新提示"), QStringLiteral("AppStore发现新版本了哦"), nullptr,
                                QStringLiteral("以后再说"), {QStringLiteral("立即升级"), QStringLiteral("查看详情")});
    alert->show();
    // Position and index part ways in a column: cancel keeps index 0 but stands lowest, below 1
    // and 2.
    const qreal cancelTop = alert->buttonAtIndex(0)->frame().top();
    EXPECT_GT(cancelTop, alert->buttonAtIndex(1)->frame().top());
    EXPECT_GT(cancelTop, alert->buttonAtIndex(2)->frame().top());
    EXPECT_DOUBLE_EQ(alert->buttonAtIndex(1)->frame().width(), 270);
    testsupport::screenshot(Screen::main().display(), QStringLiteral("alert_three_buttons"));
    alert->dismissWithClickedButtonIndex(0, false);
    // No wait is needed, since a dismissal without animation removes the alert before it returns.
    EXPECT_TRUE(gone());
}

// A server's message (or title) of any length: the alert shows its head, its box with every
// button stays on the screen, and a button answers at once.
TEST_F(AlertTest, AHugeTextShowsItsHeadInABoxOnTheScreen)
{
    // Each message is tried with both button arrangements, and in the second one the huge text is
    // the title too, so two long texts compete for room.
    const struct {
        const char *name;
        bool title;
        QString cancel;
        QStringList others;
    } layouts[] = {
        {"message, two buttons in a row", false, QStringLiteral("我知道了"), {QStringLiteral("立即登录")}},
        {"title and message, three buttons in a column", true, QStringLiteral("以后再说"),
         {QStringLiteral("立即升级"), QStringLiteral("查看详情")}},
    };
    // Trims 20 from the top and the bottom; on a screen 568 high, views have to lie between y 20
    // and 548.
    const QRectF screen = Screen::main().bounds().adjusted(0, 20, 0, -20);
    for (const testsupport::HugeMessage &m : testsupport::hugeMessages()) {
        for (const auto &layout : layouts) {
            SCOPED_TRACE(std::string(m.name) + ", " + layout.name);
            // Measured before the alert exists and compared after it has gone, so the difference
            // is what showing the text left behind.
            const qint64 before = testsupport::residentBytes();
            auto *alert = new AlertView(layout.title ? m.text : QString(), m.text, nullptr, layout.cancel, layout.others);
            bool clicked = false;
            alert->setClickHandler([&clicked](AlertView &, int) { clicked = true; });
            alert->show();
            testsupport::spin();
            testsupport::expectBoundedHead(alert->message(), m.text);
            if (layout.title)
                testsupport::expectBoundedHead(alert->title(), m.text);
            // findChildren goes through the whole tree, so nested views are checked too. Hidden
            // ones are skipped, as their frames don't matter on the screen.
            for (const View *shown : alert->findChildren<View *>()) {
                if (shown->isVisibleOnScreen()) {
                    EXPECT_TRUE(screen.contains(shown->convertRectToView(shown->bounds(), alert)))
                        << shown->metaObject()->className();
                }
            }
            // Index 1 exists in both layouts: it is the single other button in the row and the
            // first other one in the column.
            testsupport::expectAnsweredInTime(testsupport::cpuMsUntilATapIsAnswered(
                [alert] { TouchSimulator::tap(alert->buttonAtIndex(1)); }, [&clicked] { return clicked; }));
            // The handler refers to `clicked`, which ends with this pass of the loop, so the alert
            // has to be gone first.
            ASSERT_TRUE(testsupport::waitFor(gone));
            EXPECT_LT(testsupport::residentBytes() - before, testsupport::kMessageGrowthBytes);
        }
    }
}

TEST_F(AlertTest, ActionSheetIndexesAndTap)
{
    Listener listener(&log);
    auto *sheet = new ActionSheet(QStringLiteral("分享到"), &listener, QStringLiteral("取消"), QStringLiteral("删除"),
                                  {QStringLiteral("微信好友"), QStringLiteral("朋友圈")});
    // The sheet orders its buttons destructive, others, cancel. The new one goes in before cancel:
    // it takes index 3, and cancel moves from 3 to 4.
    EXPECT_EQ(sheet->addButtonWithTitle(QStringLiteral("短信")), 3);
    EXPECT_EQ(sheet->buttonTitles(), (QStringList{"删除", "微信好友", "朋友圈", "短信", "取消"}));
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->cancelButtonIndex(), 4);
    EXPECT_EQ(sheet->firstOtherButtonIndex(), 1);
    sheet->showInView(window.get());
    testsupport::spin();
    testsupport::screenshot(Screen::main().display(), QStringLiteral("action_sheet"));
    EXPECT_EQ(UiTrace::shared().last(QStringLiteral("actionsheet")).text, QStringLiteral("分享到"));
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("朋友圈")));
    ASSERT_TRUE(testsupport::waitFor(gone));
    // Index 2 is 朋友圈, counted with the destructive button as 0.
    EXPECT_EQ(log, (QStringList{"sheet 2", "sheet dismissed 2"}));
    EXPECT_EQ(UiTrace::shared().last(QStringLiteral("actionsheet.click")).text, QStringLiteral("朋友圈"));
    EXPECT_EQ(behindTaps, 0);
}

TEST_F(AlertTest, AlertsAndSheetsOnScreenAreListedEachByTheirOwnKind)
{
    auto *sheet = new ActionSheet(QStringLiteral("分享到"), nullptr, QStringLiteral("取消"), QString(), {QStringLiteral("微信好友")});
    auto *alert = new AlertView(QStringLiteral("删除提示"), QString(), nullptr, QStringLiteral("取消"), {});
    sheet->showInView(window.get());
    alert->show();
    EXPECT_EQ(ActionSheet::visibleSheets(), QList<ActionSheet *>{sheet});
    EXPECT_EQ(AlertView::visibleAlerts(), QList<AlertView *>{alert});
    // The sheet was shown first and lies beneath; closing the alert must not take it off its own
    // list.
    alert->dismissWithClickedButtonIndex(0, false);
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
    EXPECT_EQ(ActionSheet::visibleSheets(), QList<ActionSheet *>{sheet});
    sheet->dismissWithClickedButtonIndex(0, false);
    EXPECT_TRUE(gone());
}

// An alert's message with more lines than its box shows ends its last line shown in "…",
// whatever ended that line; one that shows whole ends plainly.
TEST_F(AlertTest, TheLastLineShownEndsInAnEllipsisWhenMoreFollows)
{
    for (const testsupport::LinedMessage &m : testsupport::linedMessages()) {
        auto *alert = new AlertView(QString(), m.text, nullptr, QStringLiteral("我知道了"), {});
        alert->show();
        testsupport::spin();
        const Label *message = nullptr;
        for (const Label *label : alert->findChildren<Label *>()) {
            // Labels are told apart by their text. The comparison uses alert->message() and not
            // m.text, because the alert may keep a shortened head of what it was given.
            if (label->text() == alert->message())
                message = label;
        }
        // Must stop here when nothing matched, as the pointer is used on the next line.
        ASSERT_NE(message, nullptr) << m.name;
        testsupport::expectEllipsisAsMoreFollows(message->lineTexts(), m);
        alert->dismissWithClickedButtonIndex(0, false);
        ASSERT_TRUE(testsupport::waitFor(gone));
    }
}
