/*
 * Runs CollectionView and GridView inside a real window and checks which cells exist, where they
 * sit and what a tap reports. The fixture builds one grid whose data source and delegate are the
 * same object, so a test changes that object's counts, calls reloadData() and reads back both the
 * grid's cells and the recorded selections. Cells come from a registered factory that counts what
 * it makes, which lets recycling be measured. The grid view test adds a second view with its own
 * delegate on top of the first.
 */
#include "platform/ui/Animation.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/Color.h"
#include "platform/ui/GridView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/Window.h"

#include "support/TestSupport.h"
#include "support/WindowTest.h"

#include <gtest/gtest.h>

#include <memory>

using namespace platform;

namespace {

// A grid of numbered tiles, as an album page would show them.
class Tiles : public CollectionViewDataSource, public CollectionViewDelegate {
public:
    QList<int> counts{30};
    // Counts cells built by the factory, not cells handed out, so it stays low while recycling
    // works.
    int made = 0;
    QList<IndexPath> selected;
    QList<IndexPath> deselected;

    int numberOfSections(CollectionView &) override { return int(counts.size()); }
    // QList::value() gives 0 for a section outside the list instead of failing.
    int numberOfItems(CollectionView &, int section) override { return counts.value(section); }
    CollectionViewCell *cellForItem(CollectionView &view, const IndexPath &path) override
    {
        CollectionViewCell *cell = view.dequeueReusableCell(QStringLiteral("tile"), path);
        auto *label = cell->contentView()->findChild<Label *>();
        // The text is set on each request because a recycled cell still carries the number of the
        // item it showed before.
        label->setText(QString::number(path.item() + 1));
        return cell;
    }
    View *viewForHeader(CollectionView &, int section) override
    {
        // Headers are built afresh on each call, unlike the cells, which come through the reuse
        // queue.
        auto *header = new Label();
        header->setText(QStringLiteral("  第%1周").arg(section + 1));
        header->setBackgroundColor(Color::white(0.95));
        return header;
    }
    void didSelectItem(CollectionView &, const IndexPath &path) override { selected << path; }
    void didDeselectItem(CollectionView &, const IndexPath &path) override { deselected << path; }
};

class CollectionViewTest : public testsupport::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        grid = new CollectionView(QRectF(0, 64, 320, 504));
        grid->layout().itemSize = {70, 70};
        grid->layout().minimumInteritemSpacing = 5;
        grid->layout().minimumLineSpacing = 8;
        grid->layout().sectionInset = QMarginsF(10, 8, 10, 8);
        grid->layout().headerReferenceSize = {320, 30};
        // The factory adds the one label that cellForItem() later looks up with findChild(), so a
        // cell without it would break the data source.
        grid->registerCell(QStringLiteral("tile"), [this] {
            ++tiles.made;
            auto *cell = new CollectionViewCell();
            cell->setBackgroundColor(Color::rgb(94, 213, 63));
            cell->setCornerRadius(4);
            auto *label = new Label(QRectF(0, 0, 70, 70));
            label->setTextAlignment(Qt::AlignHCenter);
            label->setTextColor(Qt::white);
            cell->contentView()->addSubview(label);
            return cell;
        });
        grid->setDataSource(&tiles);
        grid->setDelegate(&tiles);
        window->addSubview(grid);
    }
    Tiles tiles;
    CollectionView *grid = nullptr;
};

} // namespace

TEST_F(CollectionViewTest, MakesCellsOnlyForTheItemsOnScreen)
{
    tiles.counts = {10000};
    grid->reloadData();
    const int onScreen = int(grid->visibleCells().size());
    // Rows start at 30 + 8 = 38 and are 70 + 8 = 78 apart, so the sixth spans 428 to 498 and still
    // fits in the height of 504.
    EXPECT_GE(onScreen, 4 * 6);
    // Steps of 400 are shorter than the view's height of 504, so each row comes on screen on the
    // way down and cells must be recycled throughout.
    for (qreal y = 0; y < grid->contentSize().height(); y += 400)
        grid->setContentOffset(QPointF(0, y));
    grid->scrollToItem({0, 9999}, false);
    ASSERT_NE(grid->cellForItem({0, 9999}), nullptr);
    EXPECT_EQ(grid->cellForItem({0, 9999})->contentView()->findChild<Label *>()->text(), QStringLiteral("10000"));
    // The allowance of 8 is two extra rows of four, however many of the 10000 items have passed
    // by.
    EXPECT_LE(tiles.made, onScreen + 8);
    for (const IndexPath &path : grid->indexPathsForVisibleItems())
        EXPECT_EQ(grid->cellForItem(path)->frame(), grid->rectForItem(path));
}

TEST_F(CollectionViewTest, ReloadWithFewerItemsPullsTheOffsetBack)
{
    tiles.counts = {300};
    grid->reloadData();
    grid->scrollToItem({0, 299}, false);
    ASSERT_GT(grid->contentOffset().y(), 0);
    tiles.counts = {4};
    grid->reloadData();
    // Four items make one row, 30 + 8 + 70 + 8 = 116 high, which is less than the view, so there
    // is nothing left to scroll and the offset must return to its minimum.
    EXPECT_DOUBLE_EQ(grid->contentOffset().y(), grid->minimumOffset().y());
    EXPECT_EQ(grid->visibleCells().size(), 4);
}

TEST_F(CollectionViewTest, TapSelectsAnItemAndHeadersShowPerSection)
{
    tiles.counts = {6, 9};
    grid->reloadData();
    ASSERT_NE(grid->headerViewForSection(0), nullptr);
    ASSERT_NE(grid->headerViewForSection(1), nullptr);
    // Above a section's first item lie its top inset of 8 and its header of 30.
    EXPECT_EQ(grid->headerViewForSection(1)->frame().top(), grid->rectForItem({1, 0}).top() - 8 - 30);
    testsupport::screenshot(Screen::main().display(), QStringLiteral("collection_grid"));

    // Item rects are in content coordinates: adding the grid's top of 64 and taking off the scroll
    // offset gives the point to touch.
    auto screenPoint = [&](const IndexPath &path) {
        return grid->rectForItem(path).center() + QPointF(0, 64) - grid->contentOffset();
    };
    TouchSimulator::tap(screenPoint({1, 4}));
    EXPECT_EQ(tiles.selected, (QList<IndexPath>{{1, 4}}));
    EXPECT_TRUE(grid->cellForItem({1, 4})->isSelected());
    TouchSimulator::tap(screenPoint({0, 0}));
    // Selection is single here: choosing another item first gives up the old one, and the delegate
    // hears of both.
    EXPECT_EQ(tiles.deselected, (QList<IndexPath>{{1, 4}}));
    EXPECT_EQ(grid->indexPathsForSelectedItems(), (QList<IndexPath>{{0, 0}}));
    // The gap between two tiles selects nothing.
    const QRectF first = grid->rectForItem({0, 0});
    // Four tiles of 70 in a width of 300 leave gaps of 20 / 3, about 6.7, so 2 past the edge is
    // still between tiles.
    TouchSimulator::tap(QPointF(first.right() + 2, first.center().y() + 64));
    EXPECT_EQ(tiles.selected.size(), 2);
}

namespace {

// The class chooser of the album: four columns of 80 x 90 head cells.
class Chooser : public GridViewDelegate {
public:
    int cells = 10;
    QList<std::pair<int, int>> chosen;
    int numberOfColumns(GridView &) override { return 4; }
    int numberOfCells(GridView &) override { return cells; }
    // The widths add up to 300, which leaves 20 of the view's 320 uncovered on the right.
    qreal widthForColumn(GridView &, int column) override { return column == 3 ? 60 : 80; }
    qreal heightForRow(GridView &, int) override { return 90; }
    CollectionViewCell *cellFor(GridView &grid, int row, int column) override
    {
        // The row and column are flattened into one item number, four to a row: row 1, column 2 is
        // item 6.
        CollectionViewCell *cell = grid.dequeueReusableCell(QStringLiteral("head"), IndexPath{0, row * 4 + column});
        cell->setBackgroundColor(Color::rgb(237, 255, 222));
        return cell;
    }
    void didSelect(GridView &, int row, int column) override { chosen << std::make_pair(row, column); }
};

} // namespace

TEST_F(CollectionViewTest, GridViewKeepsFixedColumnsFromTheLeft)
{
    Chooser chooser;
    // This view overlaps the fixture's grid, which starts at 64; it is added later and so lies
    // above it and receives the tap.
    auto *heads = new GridView(QRectF(0, 49, 320, 251));
    heads->setGridDelegate(&chooser);
    window->addSubview(heads);
    heads->reloadData();
    ASSERT_NE(heads->cellAt(1, 2), nullptr);
    EXPECT_EQ(heads->cellAt(1, 2)->frame(), QRectF(160, 90, 80, 90));
    EXPECT_EQ(heads->cellAt(0, 3)->frame(), QRectF(240, 0, 60, 90)); // no spreading to the edge
    EXPECT_EQ(heads->cellAt(2, 1)->frame(), QRectF(80, 180, 80, 90));
    EXPECT_EQ(heads->cellAt(2, 2), nullptr); // ten cells: the third row holds two
    // In the view's own coordinates this is (200, 135): column 2 spans 160 to 240 and row 1 spans
    // 90 to 180.
    TouchSimulator::tap(QPointF(200, 49 + 135));
    EXPECT_EQ(chooser.chosen, (QList<std::pair<int, int>>{{1, 2}}));
    EXPECT_EQ(heads->cellIndexAt(QPointF(10, 10)), std::make_pair(0, 0));
    // The columns end at 300, so a point at 310 belongs to no cell even though it is inside the
    // view.
    EXPECT_EQ(heads->cellIndexAt(QPointF(310, 10)), std::nullopt);
}
