/*
 * Drives a modal table alert with simulated touches and notifications, and checks what its caller
 * hears, where the box stands and when the alert goes away. The fixture follows the current alert
 * through a guarded pointer, so an alert that has destroyed itself reads as null and a test can
 * wait for that. The closures that make() installs append lines to one shared record, which is
 * compared once the alert is gone. Options are set between make() and showAndSettle(), and taps
 * come after both, because the box refuses touches while it pops in.
 */
#include "widgets/BQTableAlert.h"
#include "widgets/BQTableAlertController.h"
#include "widgets/BQTableAlertException.h"
#include "widgets/CustomButton.h"

#include "core/foundation/ObjectKit.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/Window.h"

#include "support/TestSupport.h"
#include "support/WindowTest.h"
#include "support/StillTap.h"

#include <gtest/gtest.h>

#include <memory>

using namespace platform;

namespace {

// What the caller of an alert hears, one line per closure run.
struct Heard {
    // The lines stand in the order the closures ran, so comparing the whole list also catches a
    // closure that ran twice or should have stayed silent.
    QStringList lines;
};

class TableAlertTest : public testsupport::WindowTest {
protected:
    void TearDown() override
    {
        // An alert that closed by itself has already turned the pointer to null; one that the test
        // left open is deleted here.
        if (alert)
            delete alert.data();
        WindowTest::TearDown();
    }

    // An alert of `rows` rows "行0", "行1", ... whose closures report to `heard`.
    BQTableAlert *make(int rows, const QString &cancel = QStringLiteral("取消"), const QString &sure = {})
    {
        // The table may ask for its rows after make() has returned, so the closure holds the count
        // by copy.
        alert = BQTableAlert::tableAlertWithTitle(
            QStringLiteral("选择用户角色"), cancel, [rows](int) { return rows; },
            [](BQTableAlert *a, const IndexPath &path) {
                return a->returnCellWith(a, path, QStringLiteral("行%1").arg(path.row));
            });
        // With `this` captured, all alerts of one test write to the same record, so loops that
        // compare it clear it for each case.
        alert->configureSelectionBlock([this](const IndexPath &p) { heard.lines << QStringLiteral("select %1").arg(p.row); },
                                       [this] { heard.lines << QStringLiteral("completion"); });
        // An empty `sure` sets neither the title nor the closure. Such an alert takes a row tap as
        // the final choice and closes, while one with the button only moves its radio.
        if (!sure.isEmpty()) {
            alert->setSureTitle(sure);
            alert->setSureBtnBlock([this](const std::optional<IndexPath> &p) {
                // The closure gets an empty optional when no row is current, and "sure none" keeps
                // that apart from row 0.
                heard.lines << (p ? QStringLiteral("sure %1").arg(p->row) : QStringLiteral("sure none"));
            });
        }
        return alert;
    }
    // The box accepting touches is the sign that the pop-in has ended. A failing ASSERT returns
    // from this helper only, so the calling test runs on with the failure recorded.
    void showAndSettle()
    {
        alert->show();
        ASSERT_TRUE(testsupport::waitFor([this] { return alert->alertBg()->userInteractionEnabled(); }));
    }
    // Null when the table has no cell for the row at the moment. The cast rests on the tag alone:
    // the view under kRadioTag has to be a CustomButton, since static_cast checks nothing.
    CustomButton *radio(int row) const
    {
        TableViewCell *cell = alert->table()->cellForRow(IndexPath::forRow(row, 0));
        return cell ? static_cast<CustomButton *>(cell->viewWithTag(BQTableAlert::kRadioTag)) : nullptr;
    }
    // Looks at the visible rows only, so a selected row that is scrolled away is not in the list.
    // Each visible row must have a radio, as the result of radio() is used unchecked.
    QList<int> selectedRadios() const
    {
        QList<int> rows;
        for (const IndexPath &p : alert->table()->indexPathsForVisibleRows()) {
            if (radio(p.row)->isSelected())
                rows << p.row;
        }
        return rows;
    }
    // Aims at the label and not at the radio, so that the touch tests the row itself.
    void tapRow(int row)
    {
        TableViewCell *cell = alert->table()->cellForRow(IndexPath::forRow(row, 0));
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return cell->viewWithTag(BQTableAlert::kLabelTag); }));
    }
    // Waits for the alert object to be destroyed, not just for the box to leave the screen. False
    // means that it still existed when the wait ran out.
    bool closed() { return testsupport::waitFor([this] { return alert.isNull(); }); }

    // Follows the latest alert only. make() overwrites it, so an earlier alert has to be gone by
    // then, or TearDown() would miss it.
    QPointer<BQTableAlert> alert;
    Heard heard;
};

} // namespace

// Leaving out either closure, or both, has to throw the same exception with the same name and
// reason.
TEST(TableAlertCreation, RefusesToBeMadeWithoutBothClosures)
{
    const BQTableAlert::NumberOfRowsBlock rows = [](int) { return 1; };
    const BQTableAlert::CellsBlock cells = [](BQTableAlert *, const IndexPath &) { return new TableViewCell(); };
    struct Case {
        BQTableAlert::NumberOfRowsBlock rows;
        BQTableAlert::CellsBlock cells;
    } cases[] = {{nullptr, cells}, {rows, nullptr}, {nullptr, nullptr}};
    for (const Case &c : cases) {
        // A call that returns normally reaches ADD_FAILURE, which records the failure and lets the
        // loop go on to the next case.
        try {
            BQTableAlert::tableAlertWithTitle(QStringLiteral("t"), {}, c.rows, c.cells);
            ADD_FAILURE() << "made an alert without its closures";
        } catch (const BQTableAlertException &e) {
            EXPECT_EQ(e.name(), QStringLiteral("rowsBlock and cellsBlock Error"));
            EXPECT_EQ(e.reason(), QStringLiteral("These blocks MUST NOT be nil"));
        }
    }
    // This alert is not shown and so does not close itself; the unique_ptr deletes it. 180 is the
    // height it has when setHeight() was not called.
    std::unique_ptr<BQTableAlert> made(BQTableAlert::tableAlertWithTitle(QStringLiteral("t"), {}, rows, cells));
    EXPECT_EQ(made->height(), 180);
}

TEST_F(TableAlertTest, ShowsABoxInItsOwnWindowAboveTheStatusBar)
{
    make(3)->setHeight(200);
    alert->show();
    // The box takes no touches while it pops in.
    EXPECT_FALSE(alert->alertBg()->userInteractionEnabled());
    ASSERT_TRUE(testsupport::waitFor([this] { return alert->alertBg()->userInteractionEnabled(); }));
    Window *alertWindow = alert->appWindow();
    ASSERT_NE(alertWindow, nullptr);
    EXPECT_TRUE(alertWindow->isKeyWindow());
    EXPECT_EQ(alertWindow->windowLevel(), WindowLevel::StatusBar);
    EXPECT_NEAR(alertWindow->backgroundColor().alphaF(), 0.4, 0.01);
    // A height of 200 gives a box 184 high, 16 less, just as the preset 180 gives 164 in the
    // long-list test. Across, 25 + 270 + 25 makes 320. The top is half the asked height above the
    // middle at y 284: 284 - 100 = 184.
    EXPECT_EQ(alert->alertBg()->frame(), QRectF(25, 184, 270, 184));
    // The table is inset by 15 on both sides, 15 + 240 + 15 = 270, and ends at 50 + 133 = 183, one
    // short of the box's height.
    EXPECT_EQ(alert->table()->frame(), QRectF(15, 50, 240, 133));
    EXPECT_EQ(alert->titleLabel()->text(), QStringLiteral("选择用户角色"));
    EXPECT_EQ(alert->table()->numberOfRows(0), 3);
}

// A lone button stands at x 200, whichever of the two it is. With both, cancel keeps that place
// and sure goes 70 to its left, at 130.
TEST_F(TableAlertTest, ButtonsStandAtTheRightOfTheTitleLine)
{
    struct Case {
        QString cancel, sure;
        qreal cancelX, sureX; // -1: no such button
    } cases[] = {
        {QStringLiteral("取消"), QStringLiteral("确定"), 200, 130},
        {QStringLiteral("取消"), {}, 200, -1},
        {{}, QStringLiteral("确定"), -1, 200},
        {{}, {}, -1, -1},
    };
    for (const Case &c : cases) {
        make(2, c.cancel, c.sure);
        showAndSettle();
        // A button without a title is not created and its getter gives null, which is mapped to -1
        // to fit the table of cases.
        auto xOf = [](Button *b) { return b ? b->frame().x() : -1; };
        EXPECT_EQ(xOf(alert->cancelButton()), c.cancelX) << c.cancel.toStdString() << c.sure.toStdString();
        EXPECT_EQ(xOf(alert->sureButton()), c.sureX);
        // Nothing was tapped, so the alert is still open and has to be deleted by hand before
        // make() overwrites the pointer. The spin lets pending events run before the next alert
        // appears.
        delete alert.data();
        testsupport::spin();
    }
}

// The record holds "select 1" and no "completion", so closing by a choice does not count as
// cancelling.
TEST_F(TableAlertTest, ARowTapWithoutSureButtonChoosesAndCloses)
{
    make(3);
    showAndSettle();
    tapRow(1);
    ASSERT_TRUE(closed());
    EXPECT_EQ(heard.lines, QStringList{"select 1"});
    // The alert's own window was key while it was shown; the key status has to come back to the
    // test's window.
    EXPECT_TRUE(window->isKeyWindow());
}

// The choice moves from row 1 to row 3, once through a row's label and once through the radio
// itself. Neither tap runs a closure, and sure then reports only the last row.
TEST_F(TableAlertTest, WithASureButtonRowsOnlyMoveTheRadio)
{
    // Four rows of 44 take 176, more than the 133 that the table gets at a height of 200. The
    // greater height makes room for row 3 to be tapped.
    make(4, QStringLiteral("取消"), QStringLiteral("确定"))->setHeight(260);
    showAndSettle();
    EXPECT_EQ(selectedRadios(), QList<int>{}); // nothing is current yet
    tapRow(1);
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return radio(3); }));
    EXPECT_EQ(selectedRadios(), QList<int>{3});
    EXPECT_FALSE(alert.isNull());
    EXPECT_TRUE(heard.lines.isEmpty());
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return alert->sureButton(); }));
    ASSERT_TRUE(closed());
    EXPECT_EQ(heard.lines, QStringList{"sure 3"});
}

TEST_F(TableAlertTest, SureBeforeAnyTapReportsThePresetRowOrNone)
{
    struct Case {
        std::optional<IndexPath> preset;
        QString expected;
    } cases[] = {{std::nullopt, QStringLiteral("sure none")}, {IndexPath::forRow(1, 0), QStringLiteral("sure 1")}};
    for (const Case &c : cases) {
        heard.lines.clear();
        // The preset goes in before the alert is shown, so the radio is already selected when the
        // table first appears. Without a preset the sure closure still runs and gets no index
        // path.
        make(3, {}, QStringLiteral("确定"))->setCurrentIndex(c.preset);
        showAndSettle();
        EXPECT_EQ(selectedRadios(), c.preset ? QList<int>{c.preset->row} : QList<int>{});
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return alert->sureButton(); }));
        ASSERT_TRUE(closed());
        // The sure button is a choice: the cancel closure does not run as well.
        EXPECT_EQ(heard.lines, QStringList{c.expected});
    }
}

TEST_F(TableAlertTest, SureWithoutItsClosureDoesNothing)
{
    // make() sets a closure together with the title, so an empty function replaces it to get a
    // button that has none.
    make(2, {}, QStringLiteral("确定"))->setSureBtnBlock({});
    showAndSettle();
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return alert->sureButton(); }));
    // A close the tap set off would have slid the alert away by now.
    ASSERT_TRUE(testsupport::waitFor([] { return platform::Animation::runningCount() == 0; }));
    // A deletion may be queued behind the animation; one more turn of the event loop would let it
    // happen before the pointer is checked.
    testsupport::spin();
    EXPECT_FALSE(alert.isNull());
    EXPECT_TRUE(alert->appWindow()->isVisibleOnScreen());
    EXPECT_TRUE(heard.lines.isEmpty());
}

// With a sure button a row tap closes nothing, yet it keeps the completion closure from running
// later, whether the alert is closed by the cancel button or by the notification.
TEST_F(TableAlertTest, CancelAndPushTapRunTheCompletionOnlyWhileNoRowWasTapped)
{
    const QString pushTap = QStringLiteral("NotificationTouchAPNStatusBar");
    struct Case {
        bool tapFirst;
        bool byPush;
        QStringList expected;
    } cases[] = {
        {false, false, {"completion"}},
        {false, true, {"completion"}},
        {true, false, {}},
        {true, true, {}},
    };
    for (const Case &c : cases) {
        heard.lines.clear();
        make(3, QStringLiteral("取消"), QStringLiteral("确定"));
        showAndSettle();
        if (c.tapFirst)
            tapRow(0);
        if (c.byPush)
            NotificationCenter::defaultCenter().post(pushTap);
        else
            ASSERT_TRUE(testsupport::tapWhenStill([&] { return alert->cancelButton(); }));
        ASSERT_TRUE(closed()) << c.tapFirst << c.byPush;
        EXPECT_EQ(heard.lines, c.expected) << c.tapFirst << c.byPush;
    }
    // A closed alert no longer listens.
    NotificationCenter::defaultCenter().post(pushTap);
    // The last case expects an empty record, so anything found here was added by this second post.
    EXPECT_EQ(heard.lines, QStringList{});
}

TEST_F(TableAlertTest, ThePushTapClosesAnAlertWithoutButtons)
{
    make(2, {});
    showAndSettle();
    EXPECT_EQ(alert->cancelButton(), nullptr);
    EXPECT_EQ(alert->sureButton(), nullptr);
    // Sends the notification through the ObjectKit helper, while the test above posts to the
    // center directly; the alert has to close on both.
    ObjectKit::hxPostEventUserInfo(window.get(), QStringLiteral("NotificationTouchAPNStatusBar"));
    ASSERT_TRUE(closed());
    EXPECT_EQ(heard.lines, QStringList{"completion"});
    EXPECT_TRUE(window->isKeyWindow());
}

// Thirty rows of 44 make 1320 of content, while the box stays 164 high. Cells are used again for
// other rows as the table scrolls, so a radio has to carry the index path of the row it shows now,
// or a tap on it would choose a wrong row.
TEST_F(TableAlertTest, ALongListScrollsInsideAFixedBoxAndReusedRadiosKeepTheirRow)
{
    make(30, QStringLiteral("取消"), QStringLiteral("确定"));
    showAndSettle();
    TableView *table = alert->table();
    EXPECT_EQ(table->contentSize().height(), 30 * 44);
    // With row 25 at the bottom edge, row 24 lies just above it and can be tapped.
    table->scrollToRow(IndexPath::forRow(25, 0), TableView::ScrollPosition::Bottom, false);
    testsupport::spin();
    EXPECT_EQ(alert->alertBg()->frame().height(), 164);
    ASSERT_NE(radio(24), nullptr);
    EXPECT_EQ(radio(24)->indexPath().row, 24);
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return radio(24); }));
    EXPECT_EQ(alert->currentIndex(), IndexPath::forRow(24, 0));
    EXPECT_EQ(selectedRadios(), QList<int>{24});
}

// Builds the alert without make() because the rows show role names. No selection or sure closure
// is set, as nothing is tapped.
TEST_F(TableAlertTest, Screenshot)
{
    const QStringList roles{QStringLiteral("教师"), QStringLiteral("家长")};
    alert = BQTableAlert::tableAlertWithTitle(
        QStringLiteral("选择用户角色"), QStringLiteral("取消"), [&roles](int) { return int(roles.size()); },
        [roles](BQTableAlert *a, const IndexPath &p) { return a->returnCellWith(a, p, roles.at(p.row)); });
    alert->setSureTitle(QStringLiteral("确定"));
    alert->setCurrentIndex(IndexPath::forRow(1, 0));
    showAndSettle();
    testsupport::spin(std::chrono::milliseconds(50));
    Screenshot::saveIfRequested(Screenshot::grabScreen(), QStringLiteral("wid-table-alert"));
    EXPECT_TRUE(alert->isVisibleOnScreen());
}

TEST_F(TableAlertTest, ItsScreenStaysUprightOnAPhoneAndKeepsTheAlertCentredWhenTurning)
{
    make(2);
    showAndSettle();
    auto *controller = qobject_cast<BQTableAlertController *>(alert->appWindow()->rootViewController());
    ASSERT_NE(controller, nullptr);
    const InterfaceOrientation all[] = {InterfaceOrientation::Portrait, InterfaceOrientation::PortraitUpsideDown,
                                        InterfaceOrientation::LandscapeLeft, InterfaceOrientation::LandscapeRight};
    for (InterfaceOrientation o : all)
        EXPECT_EQ(controller->shouldAutorotateToInterfaceOrientation(o), o == InterfaceOrientation::Portrait);
    // The machine name belongs to Device as a whole, so reset() has to follow, or later code would
    // go on seeing an iPad.
    Device::setMachine(QStringLiteral("iPad4,1"));
    for (InterfaceOrientation o : all)
        EXPECT_TRUE(controller->shouldAutorotateToInterfaceOrientation(o));
    Device::reset();

    // Starts off centre and at fractions. The turn keeps the size of 300 by 400 and moves the
    // middle to (160, 284): 160 - 150 = 10 and 284 - 200 = 84.
    alert->setFrame(QRectF(13.4, 27.7, 300, 400));
    controller->willAnimateRotationToInterfaceOrientation(InterfaceOrientation::Portrait, 0.3);
    EXPECT_EQ(alert->frame(), QRectF(10, 84, 300, 400));
}
