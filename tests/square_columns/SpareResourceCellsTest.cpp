// The square's spare cells: the audio item built in code, the three grid cells and the
// download row made from their layouts.
#include "support/WindowTest.h"

#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewDataSource.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutRegistry.h"
#include "square/AudioViewCell.h"
#include "square/PersonalDownloadCell.h"
#include "square/RecognitionBigCell.h"
#include "square/SquareBigCell.h"
#include "square/SquareSmallCell.h"
#include "widgets/LayoutCell.h"

using platform::IndexPath;

// The title, plays and count labels keep fixed frames at both sizes; only the 40 by 40 play mark
// follows the cell.
TEST(AudioViewCellLayout, PartsSitWhereTheCellSizeSays)
{
    struct Case {
        QSizeF size;
        // Both cases fit x = width - 55 and y = height / 2 - 22.5. For 145 by 140 that is 90 and
        // 70 - 22.5 = 47.5; for 300 by 60 it is 245 and 30 - 22.5 = 7.5.
        QPointF mark;
    } cases[] = {
        {QSizeF(145, 140), QPointF(90, 47.5)},
        {QSizeF(300, 60), QPointF(245, 7.5)},
    };
    for (const Case &c : cases) {
        AudioViewCell cell(QRectF(QPointF(0, 0), c.size));
        EXPECT_EQ(cell.titleLabel()->frame(), QRectF(15, 10, 120, 20));
        EXPECT_EQ(cell.playsLabel()->frame(), QRectF(15, 40, 30, 20));
        EXPECT_EQ(cell.playsLabel()->text(), QStringLiteral("播放:"));
        EXPECT_EQ(cell.browseCountLabel()->frame(), QRectF(50, 40, 100, 20));
        EXPECT_EQ(cell.playIconView()->frame(), QRectF(c.mark, QSizeF(40, 40))) << c.size.width();
        // A radius of 20 is half the side of 40, so together with clipping the mark is drawn as a
        // circle.
        EXPECT_EQ(cell.playIconView()->cornerRadius(), 20);
        EXPECT_TRUE(cell.playIconView()->clipsToBounds());
        EXPECT_TRUE(cell.playIconView()->userInteractionEnabled());
        EXPECT_TRUE(cell.playIconView()->image().isNull());
    }
    // A grid that gives the size after making the cell moves the mark with it.
    AudioViewCell late;
    late.setFrame(QRectF(0, 0, 145, 140));
    // The mark's new place is worked out in the layout pass, so the pass is run here before the
    // frame is read.
    late.layoutIfNeeded();
    EXPECT_EQ(late.playIconView()->frame().topLeft(), QPointF(90, 47.5));
}

class LayoutCellsTest : public testsupport::WindowTest {
protected:
    // The layout registry is shared by the whole process, and TearDown also runs when an assertion
    // ends a test early, so a replaced layout does not leak into later tests.
    void TearDown() override
    {
        // Put the app's own layouts back for the tests after this one.
        SquareSmallCell::registerDefaultLayout();
        SquareBigCell::registerDefaultLayout();
        RecognitionBigCell::registerDefaultLayout();
        WindowTest::TearDown();
    }
};

TEST_F(LayoutCellsTest, GridCellsLoadWithEveryOutlet)
{
    // initWithFrame hands back a plain pointer, and the unique_ptr deletes the cell when the test
    // ends.
    std::unique_ptr<SquareSmallCell> small(SquareSmallCell::initWithFrame(QRectF(0, 0, 145, 140)));
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->frame(), QRectF(0, 0, 145, 140));
    // The outlets have different types, so they are held as QObject pointers and one loop can
    // check them for null.
    const QList<QObject *> smallOutlets{small->backImage(), small->imageView1(), small->titleBackImage(),
                                        small->titleLabel(), small->contentLabel(), small->imageButton(),
                                        small->collectButton(), small->downloadButton(), small->piayLabel(),
                                        small->numLabel()};
    for (QObject *outlet : smallOutlets)
        EXPECT_NE(outlet, nullptr);

    std::unique_ptr<SquareBigCell> big(SquareBigCell::initWithFrame(QRectF(0, 0, 300, 180)));
    ASSERT_NE(big, nullptr);
    const QList<QObject *> bigOutlets{big->backImage(), big->imageView1(), big->titleBackImage(), big->titleLabel(),
                                      big->contentLabel(), big->imageButton(), big->collectButton(),
                                      big->downloadButton()};
    for (QObject *outlet : bigOutlets)
        EXPECT_NE(outlet, nullptr);

    std::unique_ptr<RecognitionBigCell> recognition(RecognitionBigCell::initWithFrame(QRectF(0, 0, 300, 110)));
    ASSERT_NE(recognition, nullptr);
    const QList<QObject *> recognitionOutlets{recognition->imageView1(), recognition->imageView2(),
                                              recognition->titleLabel(), recognition->contentLabel(),
                                              recognition->piayLabel()};
    for (QObject *outlet : recognitionOutlets)
        EXPECT_NE(outlet, nullptr);

    // This row is loaded by layout name together with the function that registers its default
    // layout, not through an initWithFrame of its own. The cast gives null if the loaded object is
    // of another class.
    auto *row = qobject_cast<PersonalDownloadCell *>(
        LayoutCell::load<PersonalDownloadCell>(PersonalDownloadCell::kLayoutName, &PersonalDownloadCell::registerDefaultLayout));
    ASSERT_NE(row, nullptr);
    const QList<QObject *> rowOutlets{row->contentLabel(), row->progressView(), row->progressLabel(), row->pauseBtn(),
                                      row->deleteBtn()};
    for (QObject *outlet : rowOutlets)
        EXPECT_NE(outlet, nullptr);
    // Progress above the full value is held at 1: 1.7 is read back as 1.0.
    row->progressView()->setProgress(1.7f);
    EXPECT_EQ(row->progressView()->progress(), 1.0f);
    delete row;
}

// Three substitutes are tried under each layout name: a view that is no cell, a cell of the base
// class, and no object. In each case the maker must return null instead of a wrongly typed cell.
TEST_F(LayoutCellsTest, LayoutWhoseObjectIsNotACollectionCellGivesNoCell)
{
    struct Case {
        const char *name;
        QString layout;
        // The maker is kept as a function so that the cell is built after the layout has been
        // swapped, and can be built again for each substitute.
        std::function<platform::CollectionViewCell *()> make;
    } cases[] = {
        {"small", SquareSmallCell::kLayoutName, [] { return SquareSmallCell::initWithFrame(QRectF(0, 0, 145, 140)); }},
        {"big", SquareBigCell::kLayoutName, [] { return SquareBigCell::initWithFrame(QRectF(0, 0, 300, 180)); }},
        {"recognition", RecognitionBigCell::kLayoutName,
         [] { return RecognitionBigCell::initWithFrame(QRectF(0, 0, 300, 110)); }},
    };
    for (const Case &c : cases) {
        // A plain view, and a grid cell of another kind.
        platform::LayoutRegistry::shared().add(c.layout, [](QObject *) { return new platform::View(QRectF(0, 0, 10, 10)); });
        EXPECT_EQ(c.make(), nullptr) << c.name;
        // This object is a collection cell but not the requested class, so a check for the base
        // class would not be enough. Adding under the same name takes the place of the plain view
        // added before.
        platform::LayoutRegistry::shared().add(c.layout, [](QObject *) { return new platform::CollectionViewCell; });
        EXPECT_EQ(c.make(), nullptr) << c.name;
        platform::LayoutRegistry::shared().add(c.layout, [](QObject *) { return nullptr; });
        EXPECT_EQ(c.make(), nullptr) << c.name;
    }
}

namespace {

// A grid of each kind of spare cell, registered for its identifier, to look at.
class SpareGrid : public platform::CollectionViewDataSource {
public:
    int numberOfSections(platform::CollectionView &) override { return 1; }
    // The count must match the four entries of kinds in cellForItem, which is indexed by row
    // without a bounds check.
    int numberOfItems(platform::CollectionView &, int) override { return 4; }
    platform::CollectionViewCell *cellForItem(platform::CollectionView &grid, const IndexPath &path) override
    {
        static const QString kinds[] = {QStringLiteral("small"), QStringLiteral("small"), QStringLiteral("audio"),
                                        QStringLiteral("audio")};
        // The identifiers must be the ones the grid registered before its reload; the type of the
        // cell that comes back decides which labels are filled below.
        platform::CollectionViewCell *cell = grid.dequeueReusableCell(kinds[path.row], path);
        if (auto *small = qobject_cast<SquareSmallCell *>(cell)) {
            // The row number completes the text: row 0 shows 03:20 and row 1 shows 03:21.
            small->titleLabel()->setText(QStringLiteral("03:2%1").arg(path.row));
            // Row 0 gets the longer title, so the screenshot shows a long and a short one side by
            // side.
            small->contentLabel()->setText(path.row ? QStringLiteral("小兔子乖乖") : QStringLiteral("睡前故事：月亮船"));
            small->numLabel()->setText(QStringLiteral("12%1").arg(path.row));
        } else if (auto *audio = qobject_cast<AudioViewCell *>(cell)) {
            audio->titleLabel()->setText(QStringLiteral("摇篮曲"));
            audio->browseCountLabel()->setText(QStringLiteral("86"));
            // The audio cell starts without an image in its play mark, so a colour makes the round
            // mark visible in the screenshot.
            audio->playIconView()->setBackgroundColor(QColor(98, 203, 43));
            audio->setBackgroundColor(Qt::white);
        }
        return cell;
    }
};

} // namespace

TEST_F(LayoutCellsTest, GridRegistersTheClassesFactories)
{
    // The source is declared before the grid, so it is destroyed after it and the grid's pointer
    // to it stays valid.
    SpareGrid source;
    platform::CollectionView grid(QRectF(0, 0, 320, 400));
    grid.setBackgroundColor(QColor(244, 248, 242));
    grid.layout().itemSize = QSizeF(145, 140);
    grid.layout().sectionInset = QMarginsF(10, 10, 10, 10);
    // Both factories make cells without a real size; the grid gives them the item size of 145 by
    // 140 later. This is the late sizing that AudioViewCellLayout checks on a single cell.
    grid.registerCell(QStringLiteral("small"), [] { return SquareSmallCell::initWithFrame(QRectF()); });
    grid.registerCell(QStringLiteral("audio"), [] { return new AudioViewCell; });
    grid.setDataSource(&source);
    window->addSubview(&grid);
    grid.reloadData();
    testsupport::spin();
    // Section 0, row 1 is the second small cell and row 2 the first audio cell, following the
    // order of kinds.
    ASSERT_NE(qobject_cast<SquareSmallCell *>(grid.cellForItem(IndexPath{0, 1})), nullptr);
    auto *audio = qobject_cast<AudioViewCell *>(grid.cellForItem(IndexPath{0, 2}));
    ASSERT_NE(audio, nullptr);
    // The position is the one worked out for a 145 by 140 cell, which shows that the grid's sizing
    // reached the cell's own layout.
    EXPECT_EQ(audio->playIconView()->frame().topLeft(), QPointF(90, 47.5));
    testsupport::screenshot(&grid, QStringLiteral("spare-square-cells"));
    // The grid lives on the stack, so it leaves the window before it is destroyed at the end of
    // the test.
    grid.removeFromSuperview();
}
