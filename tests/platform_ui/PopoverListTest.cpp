/*
 * Shows a popover list over the test window and checks what its delegate is told when rows, Done
 * or the area outside are tapped. The delegate writes each call into a text log, which the tests
 * compare in order. The fixture holds the popover through a QPointer that turns null once the
 * popover is deleted, and waiting for that is how the tests know it has closed.
 */
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopoverList.h"
#include "platform/ui/Screen.h"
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

// The class switch of the me tab: one row per class, the chosen one ticked.
class ClassSwitch : public QObject, public PopoverListDelegate {
public:
    QStringList classes{QStringLiteral("小一班"), QStringLiteral("中二班"), QStringLiteral("大三班")};
    int chosen = 0;
    QStringList log;

    int popoverListNumberOfRows(PopoverList &, int) override { return int(classes.size()); }
    // A dequeued cell still carries what its former row set, so every property is written again,
    // including the None accessory that clears an old tick.
    TableViewCell *popoverListCellForRow(PopoverList &list, const IndexPath &path) override
    {
        TableViewCell *cell = list.listView()->dequeueReusableCell(QStringLiteral("identifier"));
        if (!cell)
            cell = new TableViewCell(TableViewCell::Style::Default, QStringLiteral("identifier"));
        cell->setBackgroundColor(Qt::transparent);
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        cell->textLabel()->setText(classes.at(path.row));
        cell->textLabel()->setTextColor(Qt::darkGray);
        cell->setAccessoryType(path.row == chosen ? TableViewCell::Accessory::Checkmark : TableViewCell::Accessory::None);
        return cell;
    }
    // Selecting moves the tick by reloading the rows and leaves the popover open; the choice is
    // reported again when Done is tapped.
    void popoverListDidSelectRow(PopoverList &list, const IndexPath &path) override
    {
        log << QStringLiteral("select %1").arg(path.row);
        chosen = path.row;
        list.reloadData();
    }
    void popoverListDoneButtonAction(PopoverList &) override { log << QStringLiteral("done %1").arg(chosen); }
    void popoverListCancelButtonAction(PopoverList &) override { log << QStringLiteral("cancel"); }
};

class PopoverListTest : public testsupport::WindowTest {
protected:
    void TearDown() override
    {
        // Null when the test has already seen the popover close; otherwise it is dismissed while
        // the window still exists.
        if (list)
            list->dismiss();
        WindowTest::TearDown();
    }
    PopoverList *open()
    {
        list = new PopoverList(QRectF(0, 0, 240, 200));
        list->setBackgroundColor(Color::rgb(239, 240, 239));
        list->setTitle(QStringLiteral("切换班级"));
        list->setDelegate(&classes);
        list->show();
        return list;
    }
    // Starts at the table's centre on screen and shifts by the row's distance from the table's
    // middle. In a table 132 high with rows of 44, row 2 has its middle at 110, so the point lies
    // 110 - 66 = 44 below the centre.
    QPointF rowPoint(int row) const
    {
        TableView *table = list->listView();
        return TouchSimulator::centerOf(table) + QPointF(0, table->rectForRow({0, row}).center().y() - table->frame().height() / 2);
    }

    ClassSwitch classes;
    QPointer<PopoverList> list;
};

} // namespace

TEST_F(PopoverListTest, RowsThenDoneReportAndClose)
{
    int handled = 0;
    open()->setDoneHandler([&handled] { ++handled; });
    // The frame was passed with its origin at 0, 0, yet the shown panel is centred at this point:
    // only its size is kept.
    EXPECT_EQ(list->frame().center(), QPointF(160, 284));
    ASSERT_EQ(list->listView()->visibleCells().size(), 3);
    TouchSimulator::tap(rowPoint(2));
    EXPECT_EQ(classes.log, QStringList{"select 2"});
    EXPECT_EQ(list->listView()->cellForRow({0, 2})->accessoryType(), TableViewCell::Accessory::Checkmark);
    testsupport::screenshot(Screen::main().display(), QStringLiteral("popover_list"));
    // A tap on the panel's own title does not close it.
    TouchSimulator::tap(TouchSimulator::centerOf(list->titleLabel()));
    EXPECT_TRUE(list->isShowing());

    ASSERT_TRUE(testsupport::tapWhenStill([&] { return list->doneButton(); }));
    EXPECT_EQ(classes.log, (QStringList{"select 2", "done 2"}));
    // Done reaches both the delegate and the handler, each once.
    EXPECT_EQ(handled, 1);
    ASSERT_TRUE(testsupport::waitFor([&] { return list.isNull(); }));
}

TEST_F(PopoverListTest, ATouchOutsideCancels)
{
    open();
    // The panel is 200 high around y = 284, so it ends at 384 and this point lies below it.
    TouchSimulator::tap(QPointF(160, 520));
    EXPECT_EQ(classes.log, QStringList{"cancel"});
    ASSERT_TRUE(testsupport::waitFor([&] { return list.isNull(); }));
}

// Builds its own popover instead of calling open(), because the delegate has to be destroyed while
// the list is showing. Reloading must then give no rows, and Done must still close the popover.
TEST_F(PopoverListTest, ADelegateThatWentAwayIsNotAsked)
{
    auto gone = std::make_unique<ClassSwitch>();
    list = new PopoverList();
    list->setDelegate(gone.get());
    list->show();
    gone.reset();
    list->reloadData();
    EXPECT_TRUE(list->listView()->visibleCells().isEmpty());
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return list->doneButton(); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return list.isNull(); }));
}
