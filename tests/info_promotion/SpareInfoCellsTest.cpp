// The header cells with their banners and the picture row built in code.
#include "support/WindowTest.h"

#include "info/MineHeaderCell.h"
#include "info/ThirdCell.h"
#include "info/YouYuanHeadCell.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "widgets/LayoutCell.h"

using platform::IndexPath;

namespace {

// Two header rows over a table, as a list that used the cell would show them.
class YouYuanRows : public platform::TableViewDataSource {
public:
    // Both arguments are ignored: there are two rows in whichever section is asked for.
    int numberOfRows(platform::TableView &, int) override { return 2; }
    platform::TableViewCell *cellForRow(platform::TableView &table, const IndexPath &path) override
    {
        YouYuanHeadCell *cell = YouYuanHeadCell::discoveryCellWithTableView(&table);
        // The name is set on every call, so a row does not depend on what its cell showed before.
        cell->schoolNameLab()->setText(path.row == 0 ? QStringLiteral("阳光幼儿园") : QStringLiteral("彩虹幼儿园"));
        return cell;
    }
};

// Compares the bitmaps and not the names. A null view or one of another type gives false, and the
// isNull test keeps an empty view from matching a name that loads no picture.
bool showsPicture(platform::View *view, const QString &name)
{
    auto *picture = qobject_cast<platform::ImageView *>(view);
    return picture && !picture->image().isNull()
        && picture->image().bitmap() == platform::Image::named(name).bitmap();
}

} // namespace

class SpareInfoCellsTest : public testsupport::WindowTest {};

TEST_F(SpareInfoCellsTest, KindergartenHeaderShowsItsNameOverTheBanner)
{
    // Declared before the table, which refers to it, so that it is destroyed after the table.
    YouYuanRows rows;
    platform::TableView table(QRectF(0, 0, 320, 300));
    table.setRowHeight(110);
    table.setDataSource(&rows);
    window->addSubview(&table);
    table.reloadData();
    testsupport::spin();

    auto *cell = qobject_cast<YouYuanHeadCell *>(table.cellForRow(IndexPath{0, 0}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->reuseIdentifier(), QStringLiteral("youYuanHeadCell"));
    EXPECT_EQ(cell->schoolNameLab()->text(), QStringLiteral("阳光幼儿园"));
    // Asserted and not merely expected, because the next check uses the background view.
    ASSERT_TRUE(showsPicture(cell->backgroundView(), QStringLiteral("wode_bg.png")));
    // The banner follows the row's size.
    EXPECT_EQ(cell->backgroundView()->frame(), cell->bounds());
    testsupport::screenshot(&table, QStringLiteral("spare-youyuan-head"));
    // The table is a local object, so it leaves the window before it goes out of scope.
    table.removeFromSuperview();
}

TEST_F(SpareInfoCellsTest, UserHeaderLoadedFromItsLayoutHasARoundPictureOverItsBackground)
{
    // Loads the cell by its layout name and hands over the function that registers the default
    // layout. The parts come from that layout, so each is checked for null before it is used.
    auto *cell = LayoutCell::load<MineHeaderCell>(MineHeaderCell::kLayoutName, &MineHeaderCell::registerDefaultLayout);
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell->userImagV(), nullptr);
    ASSERT_NE(cell->phoneLab(), nullptr);
    ASSERT_NE(cell->schoolNameLab(), nullptr);
    // Half the height as radius turns a square picture into a circle; a height of 60, for
    // instance, needs a radius of 30.
    EXPECT_EQ(cell->userImagV()->cornerRadius(), cell->userImagV()->frame().height() / 2);
    EXPECT_TRUE(cell->userImagV()->clipsToBounds());
    EXPECT_TRUE(showsPicture(cell->backgroundView(), QStringLiteral("body_bg.png")));
    cell->phoneLab()->setText(QStringLiteral("138****0002"));
    cell->schoolNameLab()->setText(QStringLiteral("阳光幼儿园"));
    // The size is set after loading, so the frame check below shows that the background follows a
    // later change and not just the layout's own size.
    cell->setFrame(QRectF(0, 0, 320, 120));
    window->addSubview(cell);
    testsupport::spin();
    EXPECT_EQ(cell->backgroundView()->frame(), cell->bounds());
    testsupport::screenshot(cell, QStringLiteral("spare-mine-header"));
    // The test made this cell outside a table, and deletes it here while the window still stands.
    delete cell;
}

TEST_F(SpareInfoCellsTest, PictureRowAddsItsSevenPartsInOrderWithTheirLooks)
{
    ThirdCell cell(platform::TableViewCell::Style::Default, QStringLiteral("third"));
    const QList<platform::View *> parts = cell.contentView()->subviews();
    // Subviews are drawn in this order, the first at the back, so a changed order would hide
    // parts. Comparing whole lists also catches an eighth part or a missing one.
    const QList<platform::View *> expected{cell.backImage(), cell.dinnerImage(), cell.dinnerImageTextLabel(),
                                           cell.whiteView(), cell.nameLabel(), cell.contentLabel(), cell.shadowImage()};
    EXPECT_EQ(parts, expected);
    for (platform::View *part : expected)
        EXPECT_TRUE(part->frame().isNull());

    EXPECT_EQ(cell.backImage()->backgroundColor(), QColor(Qt::white));
    EXPECT_EQ(cell.backImage()->borderWidth(), 1);
    EXPECT_EQ(cell.backImage()->borderColor(), QColor(237, 255, 222));
    // An alpha of 0 is fully transparent, so the white of the view behind shows until a picture is
    // set.
    EXPECT_EQ(cell.dinnerImage()->backgroundColor().alpha(), 0);
    EXPECT_EQ(cell.whiteView()->backgroundColor(), platform::Color::white(1, 0.8));
    EXPECT_TRUE(showsPicture(cell.shadowImage(), QStringLiteral("bottom_shadow_bg.png")));

    struct LabelCase {
        const char *name;
        platform::Label *label;
        QColor colour;
        int size;
        bool bold;
    } labels[] = {
        {"caption", cell.dinnerImageTextLabel(), Qt::white, 16, false},
        {"name", cell.nameLabel(), Qt::black, 24, true},
        {"content", cell.contentLabel(), platform::Color::white(2.0 / 3), 20, true},
    };
    // The case's name is added to each message, as the line number alone would not tell which
    // label failed.
    for (const LabelCase &c : labels) {
        EXPECT_EQ(c.label->textColor(), c.colour) << c.name;
        EXPECT_EQ(c.label->font().pixelSize(), c.size) << c.name;
        EXPECT_EQ(c.label->font().bold(), c.bold) << c.name;
    }
    // The mask drops the vertical bits, so the check holds however the text is placed from top to
    // bottom.
    EXPECT_EQ(cell.nameLabel()->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(cell.contentLabel()->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
}
