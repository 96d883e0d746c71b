/*
 * Checks the arithmetic that stacks a table's header, sections, rows and footers down one axis,
 * with no view involved. A small fixed layout serves the tests of exact rectangles, lookup by
 * point and lookup by band; two more tests build their own, one with 10000 rows and one with
 * negative heights.
 */
#include "platform/ui/TableLayout.h"

#include <gtest/gtest.h>

using platform::IndexPath;
using platform::TableLayout;

namespace {

// Table header 30; section 0: header 20, rows 44/60/44, footer 10; section 1: no header,
// rows 50/0/50; table footer 40.
TableLayout sampleLayout()
{
    TableLayout layout;
    layout.reset(30, {{20, 10, {44, 60, 44}}, {0, 0, {50, 0, 50}}}, 40);
    return layout;
}

} // namespace

TEST(TableViewLayout, PlacesHeadersRowsAndFootersInOrder)
{
    const TableLayout layout = sampleLayout();
    EXPECT_DOUBLE_EQ(layout.contentHeight(), 30 + 20 + 148 + 10 + 100 + 40);
    EXPECT_EQ(layout.headerRect(0, 320), QRectF(0, 30, 320, 20));
    // The table header, the section header and row 0 lie above it: 30 + 20 + 44 = 94.
    EXPECT_EQ(layout.rowRect({0, 1}, 320), QRectF(0, 94, 320, 60));
    EXPECT_EQ(layout.footerRect(0, 320), QRectF(0, 198, 320, 10));
    EXPECT_EQ(layout.rowRect({1, 0}, 320), QRectF(0, 208, 320, 50));
    // Row 1 of this section has no height, so row 2 starts where row 0 ends, at 208 + 50 = 258.
    EXPECT_EQ(layout.rowRect({1, 2}, 320), QRectF(0, 258, 320, 50));
    EXPECT_EQ(layout.tableFooterRect(320), QRectF(0, 308, 320, 40));
    // A row past its section's end, a section past the last and a negative section each give a
    // null rectangle.
    EXPECT_TRUE(layout.rowRect({1, 3}, 320).isNull());
    EXPECT_TRUE(layout.rowRect({2, 0}, 320).isNull());
    EXPECT_TRUE(layout.rowRect({-1, 0}, 320).isNull());
}

TEST(TableViewLayout, FindsTheRowAtAPoint)
{
    const TableLayout layout = sampleLayout();
    struct Case {
        qreal y;
        std::optional<IndexPath> row;
    } cases[] = {
        {0, std::nullopt},       // table header
        {49.9, std::nullopt},    // section header
        {50, IndexPath{0, 0}},   // first pixel of the first row
        {93.99, IndexPath{0, 0}},
        {94, IndexPath{0, 1}},   // a row's bottom edge belongs to the next row
        {197.9, IndexPath{0, 2}},
        {200, std::nullopt},     // section footer
        {258, IndexPath{1, 2}},  // the zero-height row is skipped
        {310, std::nullopt},     // table footer
        {5000, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(layout.rowAt(c.y), c.row) << "y=" << c.y;
}

TEST(TableViewLayout, ListsOnlyRowsInsideTheBand)
{
    const TableLayout layout = sampleLayout();
    struct Case {
        qreal top, bottom;
        std::vector<IndexPath> rows;
    } cases[] = {
        {0, 50, {}},
        {0, 51, {{0, 0}}},
        {94, 154, {{0, 1}}},
        {100, 260, {{0, 1}, {0, 2}, {1, 0}, {1, 2}}},
        {258, 258, {}},
        {300, 1000, {{1, 2}}},
    };
    // A row must overlap the band, not just touch it: the first row starts at 50, so 0..50 misses
    // it and 0..51 finds it.
    for (const Case &c : cases)
        EXPECT_EQ(layout.rowsIn(c.top, c.bottom), c.rows) << c.top << ".." << c.bottom;
    EXPECT_EQ(layout.sectionsIn(0, 30), std::vector<int>{});
    // Section 0 ends with its footer at 208, where section 1 begins, so 190..210 reaches into
    // both.
    EXPECT_EQ(layout.sectionsIn(190, 210), (std::vector<int>{0, 1}));
}

TEST(TableViewLayout, LargeTableWithVariableHeights)
{
    std::vector<qreal> heights;
    qreal total = 0;
    for (int i = 0; i < 10000; ++i) {
        heights.push_back(40 + (i % 7) * 10);
        total += heights.back();
    }
    TableLayout layout;
    layout.reset(0, {{0, 0, heights}}, 0);
    EXPECT_DOUBLE_EQ(layout.contentHeight(), total);
    const QRectF row = layout.rowRect({0, 7777}, 320);
    EXPECT_EQ(layout.rowAt(row.top()), (IndexPath{0, 7777}));
    EXPECT_EQ(layout.rowAt(row.bottom() - 0.01), (IndexPath{0, 7777}));
    const auto band = layout.rowsIn(row.top(), row.top() + 568);
    ASSERT_FALSE(band.empty());
    EXPECT_EQ(band.front(), (IndexPath{0, 7777}));
    // If every row had the least height of 40, 568 points would still reach into only 15; with
    // these heights the band holds 9.
    EXPECT_LT(band.size(), 16u);
    // The last row is 70 high (9999 % 7 is 3), so it alone covers the final point.
    EXPECT_EQ(layout.rowsIn(total - 1, total + 100), (std::vector<IndexPath>{IndexPath{0, 9999}}));
}

TEST(TableViewLayout, NegativeHeightsCountAsZero)
{
    TableLayout layout;
    layout.reset(-5, {{-10, -1, {44, -20, 44}}}, -3);
    EXPECT_DOUBLE_EQ(layout.contentHeight(), 88);
    EXPECT_EQ(layout.rowsIn(0, 100), (std::vector<IndexPath>{{0, 0}, {0, 2}}));
}
