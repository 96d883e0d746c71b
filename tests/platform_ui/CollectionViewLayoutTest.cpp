/*
 * Checks the flow layout by its numbers alone, with no view or window involved. A layout gets its
 * sizes, spacing and insets first, then prepare() takes the width and the list of sections, and
 * after that it is asked for rects, heights, bands and hit tests. Each section is given as an item
 * count, an optional size function and a third field left empty here.
 */
#include "platform/ui/CollectionViewFlowLayout.h"

#include <gtest/gtest.h>

using platform::CollectionViewFlowLayout;
using platform::IndexPath;

TEST(CollectionViewLayout, FillsLinesAndJustifiesFullOnes)
{
    struct Case {
        const char *name;
        qreal width;
        QMarginsF inset;
        int items;
        std::vector<QRectF> expected; // first items
        qreal height;
    } cases[] = {
        {"three fit exactly", 320, {}, 7,
         {{0, 0, 100, 100}, {110, 0, 100, 100}, {220, 0, 100, 100}, {0, 110, 100, 100}}, 320},
        {"spare width spreads, the last line keeps the columns", 340, {}, 5,
         {{0, 0, 100, 100}, {120, 0, 100, 100}, {240, 0, 100, 100}, {0, 110, 100, 100}, {120, 110, 100, 100}}, 210},
        {"insets narrow the line", 320, {5, 8, 5, 8}, 3,
         {{5, 8, 100, 100}, {215, 8, 100, 100}, {5, 118, 100, 100}}, 8 + 210 + 8},
        {"one item keeps the left edge", 320, {}, 1, {{0, 0, 100, 100}}, 100},
        {"narrower than one item", 50, {}, 2, {{0, 0, 100, 100}, {0, 110, 100, 100}}, 210},
    };
    // Spacing is left at its default, which shows as 10 both ways: three items need 3 * 100 + 2 *
    // 10 = 320. At width 340 two gaps share the 40 left by the items, so the second item starts at
    // 120. Side insets of 5 leave 310, only two items fit, and their gap grows to 110.
    for (const Case &c : cases) {
        CollectionViewFlowLayout layout;
        layout.itemSize = {100, 100};
        layout.sectionInset = c.inset;
        layout.prepare(c.width, {{c.items, {}, {}}});
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(layout.itemRect({0, int(i)}), c.expected[i]) << c.name << " item " << i;
        EXPECT_DOUBLE_EQ(layout.contentHeight(), c.height) << c.name;
    }
}

TEST(CollectionViewLayout, SectionsWithHeadersAndVariableSizes)
{
    CollectionViewFlowLayout layout;
    layout.headerReferenceSize = {0, 30};
    layout.footerReferenceSize = {0, 12};
    // A third item would need 150 + 100 + 100 + 2 * 10 = 370, so it wraps. The two left on the
    // line take a gap of 320 - 250 = 70.
    layout.prepare(320, {{3, [](int item) { return item == 0 ? QSizeF(150, 60) : QSizeF(100, 40); }, {}},
                         {2, {}, {}}});
    EXPECT_EQ(layout.headerRect(0), QRectF(0, 0, 320, 30));
    EXPECT_EQ(layout.itemRect({0, 0}), QRectF(0, 30, 150, 60));
    // The shorter item is centred on its line; the full line is justified.
    EXPECT_EQ(layout.itemRect({0, 1}), QRectF(220, 40, 100, 40));
    EXPECT_EQ(layout.itemRect({0, 2}), QRectF(0, 100, 100, 40));
    EXPECT_EQ(layout.footerRect(0), QRectF(0, 140, 320, 12));
    EXPECT_EQ(layout.headerRect(1), QRectF(0, 152, 320, 30));
    EXPECT_EQ(layout.itemRect({1, 1}), QRectF(60, 182, 50, 50)); // a last line keeps the minimum gap
    // Item 2 spans 100 to 140; the line above it ends at 90 and the next section's items begin at
    // 182.
    EXPECT_EQ(layout.itemsIn(95, 160), (std::vector<IndexPath>{{0, 2}}));
    EXPECT_EQ(layout.sectionsIn(141, 160), (std::vector<int>{0, 1}));
    EXPECT_EQ(layout.itemAt({230, 50}), (IndexPath{0, 1}));
    EXPECT_EQ(layout.itemAt({180, 50}), std::nullopt); // the gap between items
}

TEST(CollectionViewLayout, VisibleBandOfALargeGridIsSmall)
{
    CollectionViewFlowLayout layout;
    layout.itemSize = {70, 70};
    layout.minimumInteritemSpacing = 5;
    layout.minimumLineSpacing = 5;
    layout.prepare(320, {{10000, {}, {}}});
    const auto band = layout.itemsIn(50000, 50000 + 568);
    ASSERT_FALSE(band.empty());
    EXPECT_LE(band.size(), 4u * 9u);
    for (const IndexPath &path : band)
        EXPECT_TRUE(layout.itemRect(path).intersects(QRectF(0, 50000, 320, 568)));
}
