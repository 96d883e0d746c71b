/*
 * Checks the audio row and the video grid cell that the square's lists share, first alone and then
 * inside a real table and grid. Both are built through the layout registry, which is shared by the
 * process, so a test that replaces a layout must register the default again. In the list test one
 * data source fills both views and records the audio cells it hands out, which is how reuse is
 * measured.
 */
#include "square/AudioTableViewCell.h"
#include "square/StudySourceCell.h"

#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewDataSource.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"

#include "support/WindowTest.h"

#include <gtest/gtest.h>

namespace {

// Its length is the table's row count. The grid shows four items, one more than there are titles
// here.
const QStringList squareCellsTitles{QStringLiteral("小星星"), QStringLiteral("两只老虎"), QStringLiteral("数鸭子")};

// The shared cells as the square's lists fill them: a table of audio rows over a grid of videos.
class SquareCellsLists : public platform::TableViewDataSource, public platform::CollectionViewDataSource {
public:
    int numberOfRows(platform::TableView &, int) override { return int(squareCellsTitles.size()); }
    platform::TableViewCell *cellForRow(platform::TableView &table, const platform::IndexPath &path) override
    {
        // Takes the table so that a cell which has left use can be handed out again instead of a
        // new one being made.
        AudioTableViewCell *cell = AudioTableViewCell::discoveryCellWithTableView(&table);
        cell->titleLabel()->setText(squareCellsTitles.at(path.row));
        cell->numberLabel()->setText(QString::number(120 + path.row));
        // Must be set on every fill: a reused cell may still carry the path of the row it showed
        // before.
        cell->playButton()->setIndexPath(path);
        // Records each fill, so a reused cell appears in the list more than once.
        made << cell;
        return cell;
    }
    int numberOfItems(platform::CollectionView &, int) override { return 4; }
    platform::CollectionViewCell *cellForItem(platform::CollectionView &grid, const platform::IndexPath &path) override
    {
        // Relies on the grid having StudySourceCell registered under this identifier before it
        // loads; the cast result is used without a check.
        auto *cell = qobject_cast<StudySourceCell *>(grid.dequeueReusableCell(StudySourceCell::kReuseIdentifier, path));
        cell->titleLabel()->setText(QStringLiteral("03:2%1").arg(path.row));
        // value() with a fallback, because item 3 is past the end of the three titles, where at()
        // would assert.
        cell->contentLabel()->setText(squareCellsTitles.value(path.row, QStringLiteral("小兔子乖乖")));
        cell->numLabel()->setText(QString::number(88 * (path.row + 1)));
        cell->imageView1()->setImage(platform::Image::named(QStringLiteral("audioBaby.jpg")));
        return cell;
    }
    // Plain pointers for counting distinct cells; the list does not own them.
    QList<AudioTableViewCell *> made;
};

class SquareCellsTest : public testsupport::WindowTest {};

} // namespace

TEST_F(SquareCellsTest, TheAudioRowComesFromItsLayoutWithARoundPlayButton)
{
    // Made without a table, so the test owns the cell and has to free it.
    std::unique_ptr<AudioTableViewCell> cell(AudioTableViewCell::discoveryCell());
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->reuseIdentifier(), QStringLiteral("discoveryCell"));
    EXPECT_EQ(cell->frame().height(), AudioTableViewCell::kRowHeight);
    ASSERT_NE(cell->titleLabel(), nullptr);
    ASSERT_NE(cell->numberLabel(), nullptr);
    CustomButton *play = cell->playButton();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->cornerRadius(), 20);
    EXPECT_TRUE(play->clipsToBounds());
    EXPECT_EQ(play->backgroundImage().bitmap(), platform::Image::named(QStringLiteral("play_nor.png")).bitmap());
    // Two null images would also compare as equal above, so this shows that the picture was really
    // found.
    EXPECT_FALSE(play->backgroundImage().isNull());
    EXPECT_EQ(play->backgroundImage(platform::Control::Selected).bitmap(),
              platform::Image::named(QStringLiteral("play_sel_down.png")).bitmap());
    EXPECT_TRUE(platform::LayoutRegistry::shared().loadedNames().contains(AudioTableViewCell::kLayoutName));
}

// A layout may yield any view, and the cell makers have to check its type. With a plain View
// registered under their names, both must return null and not a wrongly cast pointer.
TEST_F(SquareCellsTest, ALayoutThatMakesAnotherViewGivesNoCell)
{
    platform::LayoutRegistry &registry = platform::LayoutRegistry::shared();
    registry.add(StudySourceCell::kLayoutName, [](QObject *) { return new platform::View(); });
    registry.add(AudioTableViewCell::kLayoutName, [](QObject *) { return new platform::View(); });
    EXPECT_EQ(StudySourceCell::fromLayout(), nullptr);
    EXPECT_EQ(AudioTableViewCell::discoveryCell(), nullptr);
    // Puts the real layouts back; the registry outlives this test, and later tests would otherwise
    // get no cells.
    StudySourceCell::registerDefaultLayout();
    AudioTableViewCell::registerDefaultLayout();
    std::unique_ptr<StudySourceCell> cell(StudySourceCell::fromLayout());
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->frame().size(), QSizeF(145, 140));
    // The outlets have different types, so they are cast to View to fit one list.
    for (platform::View *outlet : {static_cast<platform::View *>(cell->imageView1()), static_cast<platform::View *>(cell->imageView2()),
                                   static_cast<platform::View *>(cell->titleLabel()), static_cast<platform::View *>(cell->contentLabel()),
                                   static_cast<platform::View *>(cell->numLabel()), cell->titleBackImage(),
                                   static_cast<platform::View *>(cell->piayLabel())})
        EXPECT_NE(outlet, nullptr);
    EXPECT_TRUE(cell->imageView2()->hidden()) << "the delete mark shows only in edit mode";
}

// Loads the table twice and checks that its cells are reused and that each play button carries the
// path of its own row, which is what a tap handler would go by.
TEST_F(SquareCellsTest, ListsReuseTheCellsAndEachPlayButtonKnowsItsRow)
{
    SquareCellsLists lists;
    auto *root = new platform::View(QRectF(0, 0, 320, 568));
    root->setBackgroundColor(QColor(236, 246, 245));
    auto *table = new platform::TableView(QRectF(0, 0, 320, 180));
    table->setRowHeight(AudioTableViewCell::kRowHeight);
    table->setDataSource(&lists);
    root->addSubview(table);
    auto *grid = new platform::CollectionView(QRectF(0, 190, 320, 378));
    // Two items of 145 and the side insets of 10 take 310 of the 320 points of width.
    grid->layout().itemSize = QSizeF(StudySourceCell::kWidth, StudySourceCell::kHeight);
    grid->layout().sectionInset = QMarginsF(10, 10, 10, 10);
    // Registered before the first reload, as cellForItem can only dequeue what the grid knows how
    // to make.
    grid->registerCell(StudySourceCell::kReuseIdentifier, [] { return StudySourceCell::fromLayout(); });
    grid->setDataSource(&lists);
    root->addSubview(grid);
    window->addSubview(root);
    table->reloadData();
    grid->reloadData();
    // Lets the event loop run, so that layout is done before cells are looked up.
    testsupport::spin();

    for (int row = 0; row < 3; ++row) {
        auto *cell = qobject_cast<AudioTableViewCell *>(table->cellForRow(platform::IndexPath::forRow(row, 0)));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->playButton()->indexPath().row, row);
        EXPECT_EQ(cell->titleLabel()->text(), squareCellsTitles.at(row));
    }
    // Filling the table again reuses its rows.
    table->reloadData();
    testsupport::spin();
    // Two fills of three rows may record six entries, but no more than three distinct cells; a
    // higher number means that the second fill made new ones.
    EXPECT_LE(QSet<AudioTableViewCell *>(lists.made.begin(), lists.made.end()).size(), 3);
    // The last item is the one that uses the fallback title.
    ASSERT_NE(grid->cellForItem(platform::IndexPath::forItem(3, 0)), nullptr);
    EXPECT_EQ(grid->rectForItem(platform::IndexPath::forItem(1, 0)).size(), QSizeF(145, 140));
    testsupport::screenshot(window.get(), QStringLiteral("square_shared_cells"));
}
