/*
 * Runs a table view in a real window against a scripted list of rows and checks cell reuse,
 * selection, swipe to delete, scrolling, section headers and the index bar. The same object
 * answers the table's questions as data source and records what it is told as delegate. Tests
 * change its fields, make or reload the table, act by simulated touch or direct call, then compare
 * the table's state with those records. Expected positions are worked out by hand from rows 44
 * points high unless variable heights are on.
 */
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/SectionIndexBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include "support/TestSupport.h"
#include "support/WindowTest.h"
#include "support/StillTap.h"

#include <gtest/gtest.h>

#include <QTest>

#include <memory>

using namespace platform;

namespace {

// A list of sections of numbered rows, with variable heights and optional titles, that
// records what the table asked and told.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    QList<int> counts{20};
    QStringList titles;
    bool variableHeights = false;
    bool editable = false;
    int cellsMade = 0;
    int cellsAsked = 0;
    QList<IndexPath> selected;
    QList<IndexPath> deselected;
    QList<IndexPath> deleted;

    int numberOfSections(TableView &) override { return int(counts.size()); }
    // QList::value gives 0 for a section outside the list, and the title lookup below gives an
    // empty string in the same way, so titles may be shorter than counts.
    int numberOfRows(TableView &, int section) override { return counts.value(section); }
    TableViewCell *cellForRow(TableView &table, const IndexPath &path) override
    {
        ++cellsAsked;
        // A new cell is made only when the table has none to hand back, so cellsMade measures
        // reuse while cellsAsked counts every request.
        TableViewCell *cell = table.dequeueReusableCell(QStringLiteral("row"));
        if (!cell) {
            ++cellsMade;
            cell = new TableViewCell(TableViewCell::Style::Subtitle, QStringLiteral("row"));
        }
        // Texts and accessory are set on new and reused cells alike; otherwise a reused cell would
        // still show its former row.
        cell->textLabel()->setText(QStringLiteral("第%1组 第%2行").arg(path.section).arg(path.row));
        // The minute is padded to two digits: row 65 gives 65 % 60 = 5, shown as 08:05.
        cell->detailTextLabel()->setText(QStringLiteral("小一班 · 今天 08:%1").arg(path.row % 60, 2, 10, QLatin1Char('0')));
        cell->setAccessoryType(TableViewCell::Accessory::DisclosureIndicator);
        return cell;
    }
    QString titleForHeader(TableView &, int section) override { return titles.value(section); }
    std::optional<qreal> heightForRow(TableView &, const IndexPath &path) override
    {
        if (!variableHeights)
            return std::nullopt;
        // Heights repeat as 44, 56, 68, 80, 92, so a row's position cannot be had by multiplying
        // its number by one height.
        return 44 + (path.row % 5) * 12;
    }
    bool canEditRow(TableView &, const IndexPath &path) override { return editable && path.row % 2 == 0; }
    void commitDelete(TableView &table, const IndexPath &path) override
    {
        deleted << path;
        // The count drops before deleteRows, so that a row count asked for during that call
        // already matches the list without the row.
        counts[path.section] -= 1;
        table.deleteRows({path});
    }
    void didSelectRow(TableView &, const IndexPath &path) override { selected << path; }
    void didDeselectRow(TableView &, const IndexPath &path) override { deselected << path; }
};

class TableViewTest : public testsupport::WindowTest {
protected:
    TableView *makeTable(TableView::Style style = TableView::Style::Plain)
    {
        auto *table = new TableView(QRectF(0, 64, 320, 504), style);
        table->setDataSource(&rows);
        table->setDelegate(&rows);
        window->addSubview(table);
        table->reloadData();
        return table;
    }
    // The screen point of the middle of a row as it is on screen now.
    QPointF screenPointOf(TableView *table, const IndexPath &path)
    {
        const QRectF r = table->rectForRow(path);
        // Row rectangles are in content coordinates, so the offset comes off and the table's top
        // goes on: unscrolled, row 2 has its centre at 110 and is touched at 64 + 110 = 174. A
        // point taken before a scroll no longer fits after it.
        return QPointF(160, table->frame().top() + r.center().y() - table->contentOffset().y());
    }

    // Serves as data source and delegate for each table from makeTable. A change to its counts or
    // titles must be followed by a reload for the table to take it up.
    Rows rows;
};

} // namespace

TEST_F(TableViewTest, KeepsAScreenfulOfCellsWhateverTheRowCount)
{
    struct Case {
        int rows;
    } cases[] = {{100}, {10000}};
    std::vector<int> cellCounts;
    for (const Case &c : cases) {
        rows.counts = {c.rows};
        rows.variableHeights = true;
        // The list object is shared by both cases, so the tally starts again for each table.
        rows.cellsMade = 0;
        TableView *table = makeTable();
        const int onScreen = int(table->visibleCells().size());
        EXPECT_GT(onScreen, 5);
        // Scroll to the end in screen-sized steps, as a long fling would.
        for (qreal y = 0; y < table->contentSize().height(); y += 300)
            table->setContentOffset(QPointF(0, y));
        table->scrollToRow({0, c.rows - 1}, TableView::ScrollPosition::Bottom, false);
        EXPECT_TRUE(table->cellForRow({0, c.rows - 1}) != nullptr) << c.rows;
        EXPECT_EQ(table->cellForRow({0, 0}), nullptr);
        // Scrolling through the whole list may add at most three cells to the first screenful,
        // whether there are 100 rows or 10000.
        EXPECT_LE(rows.cellsMade, onScreen + 3) << c.rows;
        cellCounts.push_back(table->cellCount());
        // Every visible cell sits at its row's rectangle and shows its row.
        for (const IndexPath &path : table->indexPathsForVisibleRows()) {
            TableViewCell *cell = table->cellForRow(path);
            EXPECT_EQ(cell->frame(), table->rectForRow(path));
            EXPECT_EQ(cell->textLabel()->text(), QStringLiteral("第0组 第%1行").arg(path.row));
        }
        // The next case makes another table at the same place in the same window, so this one goes
        // first.
        delete table;
    }
    EXPECT_LE(std::abs(cellCounts[0] - cellCounts[1]), 2);
}

TEST_F(TableViewTest, TapSelectsTheRowUnderTheFingerAndDeselectsTheOldOne)
{
    TableView *table = makeTable();
    TouchSimulator::tap(screenPointOf(table, {0, 2}));
    ASSERT_EQ(rows.selected, (QList<IndexPath>{{0, 2}}));
    EXPECT_TRUE(table->cellForRow({0, 2})->isSelected());
    TouchSimulator::tap(screenPointOf(table, {0, 5}));
    EXPECT_EQ(rows.selected.last(), (IndexPath{0, 5}));
    EXPECT_EQ(rows.deselected, (QList<IndexPath>{{0, 2}}));
    EXPECT_FALSE(table->cellForRow({0, 2})->isSelected());
    table->deselectRow({0, 5}, true);
    EXPECT_FALSE(table->indexPathForSelectedRow().has_value());
    EXPECT_FALSE(table->cellForRow({0, 5})->isSelected());

    // A reused cell does not carry the selection of the row it showed before.
    table->selectRow({0, 1}, false);
    // Row 1 spans 44 to 88, far above the new top, so its cell is free to show another row before
    // the table scrolls back.
    table->setContentOffset(QPointF(0, 600));
    table->setContentOffset(QPointF(0, 0));
    for (TableViewCell *cell : table->visibleCells())
        EXPECT_EQ(cell->isSelected(), (table->indexPathForCell(cell) == IndexPath{0, 1}));
}

TEST_F(TableViewTest, SwipeShowsDeleteOnEditableRowsAndTheButtonCommits)
{
    rows.editable = true;
    TableView *table = makeTable();
    const QPointF odd = screenPointOf(table, {0, 3});
    // The finger goes from x = 260 to x = 60, right to left along the row. Row 3 is odd and
    // canEditRow refuses it, so the same gesture that works on row 4 shows nothing here.
    TouchSimulator::drag(odd + QPointF(100, 0), odd - QPointF(100, 0), 150, 6);
    EXPECT_FALSE(table->rowShowingDelete().has_value());

    const QPointF even = screenPointOf(table, {0, 4});
    TouchSimulator::drag(even + QPointF(100, 0), even - QPointF(100, 0), 150, 6);
    ASSERT_EQ(table->rowShowingDelete(), (IndexPath{0, 4}));
    Button *button = table->cellForRow({0, 4})->deleteConfirmationButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->title(), QStringLiteral("删除"));
    testsupport::screenshot(window.get(), QStringLiteral("table_swipe_delete"));

    // A tap elsewhere only puts the button away.
    TouchSimulator::tap(screenPointOf(table, {0, 1}));
    EXPECT_FALSE(table->rowShowingDelete().has_value());
    // Still empty after two swipes and a tap: neither a swipe nor the tap that closes the button
    // counts as a selection.
    EXPECT_TRUE(rows.selected.isEmpty());

    // The earlier point still fits, since nothing has scrolled the table in between.
    TouchSimulator::drag(even + QPointF(100, 0), even - QPointF(100, 0), 150, 6);
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("删除")));
    testsupport::spin();
    EXPECT_EQ(rows.deleted, (QList<IndexPath>{{0, 4}}));
    // One fewer than the 20 rows at the start: the button's tap reached commitDelete, which
    // lowered the count and told the table.
    EXPECT_EQ(table->numberOfRows(0), 19);
    EXPECT_FALSE(table->rowShowingDelete().has_value());
}

TEST_F(TableViewTest, ScrollToRowPlacesItAsAsked)
{
    rows.counts = {200};
    TableView *table = makeTable();
    struct Case {
        IndexPath path;
        TableView::ScrollPosition position;
        qreal offset;
    } cases[] = {
        {{0, 50}, TableView::ScrollPosition::Top, 50 * 44},
        {{0, 50}, TableView::ScrollPosition::Middle, 50 * 44 + 22 - 252},
        {{0, 50}, TableView::ScrollPosition::Bottom, 51 * 44 - 504},
        {{0, 0}, TableView::ScrollPosition::Bottom, 0},            // cannot scroll above the top
        {{0, 199}, TableView::ScrollPosition::Top, 200 * 44 - 504}, // nor past the end
    };
    // The table is 504 high. Middle puts the row's centre at half of that, 2200 + 22 - 252 = 1970;
    // Bottom puts its lower edge at the table's, 2244 - 504 = 1740. The last two cases are held to
    // the range 0 to 8800 - 504 = 8296.
    for (const Case &c : cases) {
        table->scrollToRow(c.path, c.position, false);
        EXPECT_DOUBLE_EQ(table->contentOffset().y(), c.offset) << c.path.row << " " << int(c.position);
        EXPECT_NE(table->cellForRow(c.path), nullptr);
    }
}

TEST_F(TableViewTest, PlainHeadersStickWhileTheirSectionPasses)
{
    rows.counts = {30, 30};
    rows.titles = {QStringLiteral("今天"), QStringLiteral("昨天")};
    TableView *table = makeTable();
    View *header = table->headerViewForSection(0);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->frame(), QRectF(0, 0, 320, 22));
    auto *label = header->findChild<Label *>(QStringLiteral("sectionTitle"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("今天"));

    // Section 0 runs from 0 to 1342, so at 500 its header has left its natural place and sits at
    // the top of the visible part.
    table->setContentOffset(QPointF(0, 500));
    EXPECT_DOUBLE_EQ(table->headerViewForSection(0)->frame().top(), 500);
    // Near its section's end the header is pushed up by the next one.
    const qreal sectionEnd = 22 + 30 * 44;
    // At 1332 a header of 22 would reach 1354 and cover the next one, which starts at 1342, so it
    // is held at 1342 - 22 = 1320.
    table->setContentOffset(QPointF(0, sectionEnd - 10));
    EXPECT_DOUBLE_EQ(table->headerViewForSection(0)->frame().top(), sectionEnd - 22);
    EXPECT_DOUBLE_EQ(table->headerViewForSection(1)->frame().top(), sectionEnd);
    testsupport::screenshot(window.get(), QStringLiteral("table_plain_sections"));
}

TEST_F(TableViewTest, ReloadWithFewerRowsPullsTheOffsetBack)
{
    rows.counts = {100};
    TableView *table = makeTable();
    table->scrollToRow({0, 99}, TableView::ScrollPosition::Bottom, false);
    rows.counts = {5};
    table->reloadData();
    // Five rows take 220 points, less than the table's 504, so no offset but 0 is left; before the
    // reload it was 4400 - 504 = 3896.
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), 0);
    EXPECT_EQ(table->visibleCells().size(), 5);
    rows.counts = {};
    table->reloadData();
    EXPECT_TRUE(table->visibleCells().isEmpty());
    EXPECT_EQ(table->numberOfSections(), 0);
}

TEST_F(TableViewTest, GroupedTableScreenshot)
{
    rows.counts = {2, 3};
    rows.titles = {QStringLiteral("账号"), QStringLiteral("设置")};
    TableView *table = makeTable(TableView::Style::Grouped);
    EXPECT_EQ(table->visibleCells().size(), 5);
    // A titled header at the top of a grouped table takes 38 points, against 22 in a plain one.
    EXPECT_DOUBLE_EQ(table->rectForRow({0, 0}).top(), 38);
    testsupport::screenshot(window.get(), QStringLiteral("table_grouped"));
}

TEST_F(TableViewTest, TableHeaderAndFooterViewsFrameTheRows)
{
    rows.counts = {3};
    TableView *table = makeTable();
    QPointer<View> oldHeader = new View(QRectF(0, 0, 320, 60));
    table->setTableHeaderView(oldHeader);
    auto *header = new View(QRectF(0, 0, 320, 100));
    table->setTableHeaderView(header);
    auto *footer = new View(QRectF(0, 0, 320, 30));
    table->setTableFooterView(footer);
    // QPointer turns null when its object is destroyed, so this waits for the replaced header to
    // be deleted, which need not happen within the call that replaced it.
    EXPECT_TRUE(testsupport::waitFor([&] { return oldHeader.isNull(); }));
    EXPECT_DOUBLE_EQ(table->rectForRow({0, 0}).top(), 100);
    // The footer follows header and rows, at 100 + 132 = 232, and ends the content at 262.
    EXPECT_EQ(footer->frame(), QRectF(0, 100 + 3 * 44, 320, 30));
    EXPECT_DOUBLE_EQ(table->contentSize().height(), 100 + 3 * 44 + 30);
    EXPECT_EQ(table->cellForRow({0, 0})->frame().top(), 100);
}

namespace {

// Sections "a" to "e" of ten rows; the index offers "a" to "z" and sends a title without a
// section to the first one.
class IndexedRows : public Rows {
public:
    QStringList sectionIndexTitles(TableView &) override
    {
        QStringList letters;
        for (char c = 'a'; c <= 'z'; ++c)
            letters << QString(QLatin1Char(c));
        return letters;
    }
    int sectionForSectionIndexTitle(TableView &, const QString &title, int) override
    {
        // indexOf gives 2 for "c" but -1 for "q", which max turns into section 0.
        return std::max(0, int(titles.indexOf(title)));
    }
};

} // namespace

TEST_F(TableViewTest, TheIndexBarStaysAtTheRightEdgeAndATouchedTitleBringsItsSectionUp)
{
    IndexedRows indexed;
    indexed.counts = {10, 10, 10, 10, 10};
    indexed.titles = {"a", "b", "c", "d", "e"};
    auto *table = new TableView(QRectF(0, 64, 320, 504));
    table->setDataSource(&indexed);
    window->addSubview(table);
    table->reloadData();
    testsupport::spin();
    auto *bar = table->findChild<platform::SectionIndexBar *>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(table->sectionIndexTitles().size(), 26);
    EXPECT_EQ(bar->frame().right(), 320);

    struct Case {
        const char *title;
        int section;
    };
    // In this order each touch has to move the table, since two neighbouring cases never want the
    // same section.
    const Case cases[] = {{"c", 2}, {"q", 0}, {"b", 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        // Touch the bar where the title is drawn.
        qreal y = 0;
        // Walks down the bar a point at a time to the first height that belongs to the title;
        // reaching the bar's full height means it is not there.
        while (y < bar->height() && bar->titleAt(y) != QLatin1String(c.title))
            y += 1;
        ASSERT_LT(y, bar->height());
        // Three points further down, so that the click falls inside the title's strip and not on
        // its upper edge.
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(int(bar->width() / 2), int(y + 3)));
        EXPECT_EQ(table->contentOffset().y(), table->rectForHeader(c.section).top());
        // The bar scrolls with nothing: it stays where it was.
        EXPECT_EQ(bar->frame().top(), 0);
    }

    // A source without titles has no bar.
    rows.counts = {3};
    // This also takes the table off the local source, which is destroyed when the test returns,
    // while the table is not deleted here.
    table->setDataSource(&rows);
    table->reloadData();
    EXPECT_TRUE(table->sectionIndexTitles().isEmpty());
    table->setDataSource(nullptr);
}
