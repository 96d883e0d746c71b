/*
 * Checks that the discovery row cell is built through the shared layout registry and keeps its
 * outlets when a table reuses it. The registry outlives a single test: the tests clear its loaded
 * names or replace the cell's layout, and TearDown puts the default back. The last test follows
 * the whole path, from a data source asking for cells, through scrolling, to the cells left on
 * screen.
 */
#include "support/TestSupport.h"

#include "info/DiscoveryCell.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"

#include <QSet>

#include <memory>

class DiscoveryCellTest : public testsupport::SandboxTest {
protected:
    void TearDown() override
    {
        // TearDown also runs when a failed assertion ends a test early, before the test could
        // restore the layout itself.
        DiscoveryCell::registerDefaultLayout();
        platform::LayoutRegistry::shared().clearLoadedNames();
        SandboxTest::TearDown();
    }
};

TEST_F(DiscoveryCellTest, LoadsThroughTheLayoutAndItsOutletsFill)
{
    // Cleared first, so the name found below can only come from the load that follows.
    platform::LayoutRegistry::shared().clearLoadedNames();
    std::unique_ptr<DiscoveryCell> cell(DiscoveryCell::discoveryCell());
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(platform::LayoutRegistry::shared().loadedNames().contains(QStringLiteral("DiscoveryCell")));
    EXPECT_EQ(cell->reuseIdentifier(), QStringLiteral("discoveryCell"));
    ASSERT_NE(cell->imageView_pic(), nullptr);
    ASSERT_NE(cell->label_text(), nullptr);
    ASSERT_NE(cell->separatorLine(), nullptr);

    cell->label_text()->setText(QStringLiteral("通讯录"));
    cell->imageView_pic()->setImage(platform::Image::named(QStringLiteral("notice_icon.png")));
    EXPECT_EQ(cell->label_text()->text(), QStringLiteral("通讯录"));
    EXPECT_FALSE(cell->imageView_pic()->image().isNull());
    // The outlets live in the cell, so they go with it.
    EXPECT_TRUE(cell->isAncestorOf(cell->label_text()));
    EXPECT_TRUE(cell->isAncestorOf(cell->imageView_pic()));
}

TEST_F(DiscoveryCellTest, TakesWhateverTheLayoutNowBuilds)
{
    auto &registry = platform::LayoutRegistry::shared();
    // A layout whose last object is not the cell gives no cell.
    registry.add(DiscoveryCell::kLayoutName, [](QObject *) { return new platform::View(QRectF(0, 0, 10, 10)); });
    EXPECT_EQ(DiscoveryCell::discoveryCell(), nullptr);
    // Without a table there is no cell to reuse, so this call depends on the layout too and gives
    // the same null.
    EXPECT_EQ(DiscoveryCell::discoveryCellWithTableView(nullptr), nullptr);

    // Registering under the same name replaces the plain view's builder, and the next load already
    // uses it.
    DiscoveryCell::registerDefaultLayout();
    std::unique_ptr<DiscoveryCell> cell(DiscoveryCell::discoveryCellWithTableView(nullptr));
    EXPECT_NE(cell, nullptr);
}

namespace {
// A long menu filled the way the menu screens fill it.
class MenuRows : public platform::TableViewDataSource {
public:
    int numberOfRows(platform::TableView &, int) override { return 40; }
    platform::TableViewCell *cellForRow(platform::TableView &table, const platform::IndexPath &path) override
    {
        DiscoveryCell *cell = DiscoveryCell::discoveryCellWithTableView(&table);
        if (!cell)
            return nullptr;
        made.insert(cell);
        cell->label_text()->setText(QStringLiteral("第%1行").arg(path.row));
        return cell;
    }
    // A set, so a cell handed out again is not counted twice: its size is the number of different
    // cells, not of rows served.
    QSet<DiscoveryCell *> made;
};
} // namespace

TEST_F(DiscoveryCellTest, RowsScrolledAwayAreReusedWithTheirOutlets)
{
    // Declared before the table, so it is destroyed after it; the table holds a pointer to it.
    MenuRows rows;
    platform::TableView table(QRectF(0, 0, 320, 300));
    table.setDataSource(&rows);
    table.reloadData();
    // Steps of 100 points, a third of the table's height, let rows leave and enter gradually over
    // 13 stops.
    for (int y = 0; y <= 1200; y += 100) {
        table.setContentOffset(QPointF(0, y));
        testsupport::spin();
    }
    ASSERT_FALSE(rows.made.isEmpty());
    EXPECT_LT(rows.made.size(), 20);
    const QList<platform::TableViewCell *> visible = table.visibleCells();
    ASSERT_FALSE(visible.isEmpty());
    for (platform::TableViewCell *shown : visible) {
        auto *cell = qobject_cast<DiscoveryCell *>(shown);
        ASSERT_NE(cell, nullptr);
        const auto path = table.indexPathForCell(cell);
        ASSERT_TRUE(path.has_value());
        // A reused cell still holding its earlier row's text fails here: one now at row 30 must
        // read 第30行.
        EXPECT_EQ(cell->label_text()->text(), QStringLiteral("第%1行").arg(path->row));
    }
}
