/*
 * Checks the geometry, painting and creation of three kinds of table and grid cell. BaseCell is
 * tested alone and inside a TableView fed by a small data source, to show that the side inset
 * comes from the cell itself. ClassifyCell is rendered into a transparent image and judged by
 * single pixels. CategoryCell is built through the shared layout registry, whose entry the last
 * test replaces and then restores.
 */
#include "widgets/BaseCell.h"
#include "widgets/CategoryCell.h"
#include "widgets/ClassifyCell.h"

#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace platform;

namespace {

class BaseCellRows : public TableViewDataSource {
public:
    int numberOfRows(TableView &, int) override { return 3; }
    TableViewCell *cellForRow(TableView &table, const IndexPath &) override
    {
        // Returns null when no cell with this identifier is waiting for reuse. The new cell must
        // carry the same identifier to be found here later.
        TableViewCell *cell = table.dequeueReusableCell(QStringLiteral("row"));
        return cell ? cell : new BaseCell(TableViewCell::Style::Default, QStringLiteral("row"));
    }
};

} // namespace

TEST(BaseCellFrame, AnyFrameEndsUpTenPointsInFromBothSides)
{
    // For example, (5, 60, 300, 80) must become (15, 60, 280, 80): x grows by 10, the width
    // shrinks by 20, and the vertical values stay.
    const QRectF cases[] = {QRectF(0, 0, 320, 44), QRectF(5, 60, 300, 80), QRectF(-10, 0, 100, 20)};
    for (const QRectF &asked : cases) {
        BaseCell cell;
        cell.setFrame(asked);
        EXPECT_EQ(cell.frame(), asked.adjusted(10, 0, -10, 0));
        // Also when set through a plain view, as the table and other code do.
        BaseCell other;
        // A first frame is set so that the second call replaces an existing one. The inset must be
        // taken from the rectangle asked for, not added to the earlier one.
        static_cast<View &>(other).setFrame(QRectF(0, 0, 1, 1));
        static_cast<View &>(other).setFrame(asked);
        EXPECT_EQ(other.frame(), asked.adjusted(10, 0, -10, 0)) << asked.x() << "," << asked.y();
    }
}

TEST(BaseCellFrame, TableRowsAreInsetByTheirOwnCells)
{
    BaseCellRows rows;
    TableView table(QRectF(0, 0, 320, 400));
    table.setDataSource(&rows);
    table.show();
    table.reloadData();
    testsupport::spin();
    // Without this check, a table that showed no cells would pass the loop below.
    ASSERT_EQ(table.visibleCells().size(), 3);
    for (TableViewCell *cell : table.visibleCells()) {
        EXPECT_EQ(cell->frame().x(), 10);
        EXPECT_EQ(cell->frame().width(), 300);
    }
}

TEST(ClassifyCellCard, RoundsTheOuterCornersAndSeparatesAllButTheLastRow)
{
    // All four combinations of the two flags. The separator is expected exactly when the row is
    // not the last, whether or not it is the first.
    struct Case {
        bool first, last;
        bool topRounded, bottomRounded, separator;
    } cases[] = {
        {true, true, true, true, false},
        {false, false, false, false, true},
        {true, false, true, false, true},
        {false, true, false, true, false},
    };
    for (const Case &c : cases) {
        ClassifyCell cell;
        // The inset leaves a card 300 wide, so the image is 300 by 44 and its right edge is at x =
        // 299.
        cell.setFrame(QRectF(0, 0, 320, 44));
        cell.setIsFirstCell(c.first);
        cell.setIsLastCell(c.last);
        // Drawn over nothing, so what the card leaves out stays transparent.
        QImage image(cell.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // Passing only DrawChildren leaves out the window background, which would otherwise fill
        // the corners and hide the rounding.
        cell.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        ASSERT_EQ(image.size(), QSize(300, 44));
        const QString where = QStringLiteral("first %1 last %2").arg(c.first).arg(c.last);
        // A fully transparent corner pixel means the corner is rounded, an alpha above zero means
        // it is square.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)) == 0, c.topRounded) << where.toStdString();
        EXPECT_EQ(qAlpha(image.pixel(299, 0)) == 0, c.topRounded) << where.toStdString();
        EXPECT_EQ(qAlpha(image.pixel(0, 43)) == 0, c.bottomRounded) << where.toStdString();
        EXPECT_EQ(image.pixel(150, 20), qRgb(255, 255, 255)) << where.toStdString();
        // Samples the bottom pixel row at mid-width, away from the corners. A red value below 230
        // counts as the separator line, anything lighter as plain card.
        EXPECT_EQ(qRed(image.pixel(150, 43)) < 230, c.separator) << where.toStdString();
    }
    ClassifyCell cell;
    EXPECT_EQ(cell.categoryIv()->frame(), QRectF(12, 7, 30, 30));
    EXPECT_EQ(cell.descriptionLbl()->frame(), QRectF(55, 8, 200, 30));
    EXPECT_EQ(cell.enterIv()->frame(), QRectF(270, 10, 25, 24));
    EXPECT_FALSE(cell.enterIv()->image().isNull());
}

TEST(CategoryCellLayout, GivesACellOnlyWhenTheLayoutMakesOne)
{
    std::unique_ptr<CategoryCell> cell(CategoryCell::cellWithFrame(QRectF(0, 0, 150, 130)));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->frame(), QRectF(0, 0, 150, 130));
    EXPECT_NE(cell->backImage(), nullptr);
    EXPECT_NE(cell->imageView(), nullptr);
    EXPECT_NE(cell->titleBackImage(), nullptr);
    EXPECT_NE(cell->titleLabel(), nullptr);

    // Replaces the registered maker with one that builds a plain View, so cellWithFrame() gets
    // something that isn't a CategoryCell and must return null.
    LayoutRegistry::shared().add(CategoryCell::kLayoutName, [](QObject *) { return new View(QRectF(0, 0, 10, 10)); });
    EXPECT_EQ(CategoryCell::cellWithFrame(QRectF(0, 0, 150, 130)), nullptr);
    // The registry is shared by the whole process, so the default maker has to go back before
    // other tests ask for this cell. The check above is an EXPECT, so a failure there doesn't skip
    // this step.
    CategoryCell::registerDefaultLayout();
    std::unique_ptr<CategoryCell> again(CategoryCell::cellWithFrame(QRectF()));
    EXPECT_NE(again, nullptr);
}
