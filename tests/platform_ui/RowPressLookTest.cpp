#include "platform/ui/Animation.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/Window.h"

#include "support/TestSupport.h"
#include "support/WindowTest.h"

#include <gtest/gtest.h>

#include <functional>

using namespace platform;
using namespace std::chrono_literals;

namespace {

const QColor kRowWhite(Qt::white);
const QColor kOwnLook = Color::rgb(76, 217, 100);

// How a list's rows are made and what its screen does with a chosen row.
struct RowKind {
    enum class List { Table, Grid };
    enum class Look { Standard, Own, NoStyle, NoSelection };
    const char *name;
    List list;
    Look look;
    // The chosen row is taken back at once by the screen, with or without animation.
    bool animatedDeselect = true;
};

// Forty rows (or full-width items) of 50 points, white, titled at the left, whose screen
// takes each choice back as the kind says.
class LookRows : public TableViewDataSource, public TableViewDelegate, public CollectionViewDataSource,
                  public CollectionViewDelegate {
public:
    explicit LookRows(const RowKind &kind) : m_kind(kind) {}

    QList<IndexPath> chosen;

    int numberOfRows(TableView &, int) override { return 40; }
    TableViewCell *cellForRow(TableView &table, const IndexPath &path) override
    {
        TableViewCell *cell = table.dequeueReusableCell(QStringLiteral("press"));
        if (!cell) {
            cell = new TableViewCell(TableViewCell::Style::Default, QStringLiteral("press"));
            if (m_kind.look == RowKind::Look::NoStyle)
                cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        }
        if (m_kind.look == RowKind::Look::Own)
            cell->setSelectedBackgroundView(ownLook());
        cell->textLabel()->setText(QStringLiteral("第%1行").arg(path.row));
        return cell;
    }
    void didSelectRow(TableView &table, const IndexPath &path) override
    {
        chosen << path;
        table.deselectRow(path, m_kind.animatedDeselect);
    }

    int numberOfItems(CollectionView &, int) override { return 40; }
    CollectionViewCell *cellForItem(CollectionView &view, const IndexPath &path) override
    {
        CollectionViewCell *cell = view.dequeueReusableCell(QStringLiteral("press"), path);
        cell->setBackgroundColor(kRowWhite);
        if (m_kind.look == RowKind::Look::Own)
            cell->setSelectedBackgroundView(ownLook());
        return cell;
    }
    void didSelectItem(CollectionView &view, const IndexPath &path) override
    {
        chosen << path;
        view.deselectItem(path, m_kind.animatedDeselect);
    }

private:
    static View *ownLook()
    {
        auto *look = new View();
        look->setBackgroundColor(kOwnLook);
        return look;
    }

    RowKind m_kind;
};

class RowPressLookTest : public testsupport::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The fade at its own pace: the picture right after the lift is taken before it ends.
        Animation::setSpeedFactor(1);
    }

    ListScrollView *showList(const RowKind &kind, LookRows &rows)
    {
        const QRectF frame(0, 64, 320, 504);
        ListScrollView *list = nullptr;
        if (kind.list == RowKind::List::Table) {
            auto *table = new TableView(frame);
            table->setDataSource(&rows);
            table->setDelegate(&rows);
            table->setAllowsSelection(kind.look != RowKind::Look::NoSelection);
            table->reloadData();
            list = table;
        } else {
            auto *grid = new CollectionView(frame);
            grid->layout().itemSize = {320, 50};
            grid->layout().minimumLineSpacing = 0;
            grid->setAllowsSelection(kind.look != RowKind::Look::NoSelection);
            grid->setDataSource(&rows);
            grid->setDelegate(&rows);
            grid->reloadData();
            list = grid;
        }
        window->addSubview(list);
        testsupport::spin();
        return list;
    }

    static View *cellAt(ListScrollView *list, const IndexPath &path)
    {
        if (auto *table = qobject_cast<TableView *>(list))
            return table->cellForRow(path);
        return static_cast<CollectionView *>(list)->cellForItem(path);
    }

    // The colour at a point of the row with nothing of its own drawn there.
    static QColor rowPixel(View *cell) { return QColor(cell->snapshot(1.0).pixelColor(250, 25).rgb()); }

    // The screen point of the row's middle.
    static QPointF pointOf(View *cell) { return TouchSimulator::centerOf(cell); }

    // Long enough a rest for a row to show as pressed, if it does.
    static void rest() { testsupport::spin(std::chrono::milliseconds(ListScrollView::kPressedLookDelayMs * 3)); }

    static std::vector<RowKind> kinds()
    {
        using L = RowKind::List;
        using K = RowKind::Look;
        return {
            {"table, standard look", L::Table, K::Standard},
            {"table, standard look, taken back at once", L::Table, K::Standard, false},
            {"table, the row's own selected background", L::Table, K::Own},
            {"table, no selection style", L::Table, K::NoStyle},
            {"table that chooses no row", L::Table, K::NoSelection},
            {"grid, the item's own selected background", L::Grid, K::Own},
            {"grid, no selected background", L::Grid, K::Standard},
            {"grid that chooses no item", L::Grid, K::NoSelection},
        };
    }
    // What a row of the kind shows while pressed or chosen.
    static QColor lookOf(const RowKind &kind)
    {
        if (kind.look == RowKind::Look::Own)
            return kOwnLook;
        if (kind.look == RowKind::Look::Standard && kind.list == RowKind::List::Table)
            return QColor(Color::white(0.85).rgb());
        return kRowWhite;
    }
};

} // namespace

// A finger that rests on a row shows the row's look; lifted, the row is chosen and still shows
// it while the screen takes the choice back, the look fading out with an animated take-back
// and going at once without one; after that the row is white again. A row without a selection
// style, and a list that chooses nothing, show nothing at any time.
TEST_F(RowPressLookTest, AHeldRowShowsItsLookAndAChoiceTakenBackFadesIt)
{
    for (const RowKind &kind : kinds()) {
        SCOPED_TRACE(kind.name);
        LookRows rows(kind);
        ListScrollView *list = showList(kind, rows);
        View *cell = cellAt(list, {0, 3});
        ASSERT_NE(cell, nullptr);
        ASSERT_EQ(rowPixel(cell), kRowWhite);
        const QColor look = lookOf(kind);
        const bool chooses = kind.look != RowKind::Look::NoSelection;

        TouchSimulator::press(pointOf(cell));
        rest();
        EXPECT_EQ(rowPixel(cell), look) << "held";
        TouchSimulator::release(pointOf(cell), 400);
        const QList<IndexPath> chosen = chooses ? QList<IndexPath>{{0, 3}} : QList<IndexPath>{};
        EXPECT_EQ(rows.chosen, chosen);
        EXPECT_EQ(rowPixel(cell), kind.animatedDeselect ? look : kRowWhite) << "right after the lift";
        EXPECT_TRUE(testsupport::waitFor([&] { return Animation::runningCount() == 0; }));
        testsupport::spin();
        EXPECT_EQ(rowPixel(cell), kRowWhite) << "after the fade";
        EXPECT_FALSE(list->pressedRow().has_value());
        delete list;
        testsupport::spin();
    }
}

// A touch that becomes a scroll chooses nothing and leaves no row pressed: a drag that sets
// off at once never shows the row, a finger that rested first loses the look as the list
// moves, and a tap that stops the list's glide neither shows nor chooses the row under it.
TEST_F(RowPressLookTest, ATouchThatScrollsOrStopsAGlideLeavesTheRowsAlone)
{
    for (const RowKind &kind : kinds()) {
        if (kind.look != RowKind::Look::Standard && kind.look != RowKind::Look::Own)
            continue;
        SCOPED_TRACE(kind.name);
        LookRows rows(kind);
        ListScrollView *list = showList(kind, rows);

        // At once: the row does not show once the list moves.
        View *cell = cellAt(list, {0, 5});
        QPointF at = pointOf(cell);
        TouchSimulator::press(at);
        for (int step = 1; step <= 6; ++step) {
            TouchSimulator::move(at - QPointF(0, 8 * step), 16);
            if (step > 1) {
                EXPECT_EQ(rowPixel(cell), kRowWhite) << "step " << step;
            }
        }
        rest();
        EXPECT_EQ(rowPixel(cell), kRowWhite);
        TouchSimulator::release(at - QPointF(0, 48), 16);
        EXPECT_TRUE(testsupport::waitFor([&] { return !list->isDecelerating(); }));
        EXPECT_GT(list->contentOffset().y(), 0);

        // After a rest: shown, then gone as the list moves.
        cell = cellAt(list, {0, 6});
        at = pointOf(cell);
        TouchSimulator::press(at);
        rest();
        EXPECT_EQ(rowPixel(cell), lookOf(kind)) << "held before the drag";
        const qreal before = list->contentOffset().y();
        for (int step = 1; step <= 6; ++step)
            TouchSimulator::move(at - QPointF(0, 8 * step), 16);
        EXPECT_GT(list->contentOffset().y(), before);
        EXPECT_EQ(rowPixel(cell), kRowWhite) << "while the list moves";
        rest();
        EXPECT_EQ(rowPixel(cell), kRowWhite);
        TouchSimulator::release(at - QPointF(0, 48), 400);
        EXPECT_TRUE(testsupport::waitFor([&] { return !list->isDecelerating(); }));

        // A flick, then a finger that rests on the gliding list and lifts.
        at = QPointF(160, 400);
        TouchSimulator::drag(at, at - QPointF(0, 200), 60, 6);
        ASSERT_TRUE(list->isDecelerating());
        TouchSimulator::press(at);
        rest();
        for (View *shown : list->findChildren<View *>()) {
            if (auto *row = qobject_cast<TableViewCell *>(shown)) {
                EXPECT_FALSE(row->showsSelectionLook());
            } else if (auto *item = qobject_cast<CollectionViewCell *>(shown)) {
                EXPECT_FALSE(item->showsSelectionLook());
            }
        }
        TouchSimulator::release(at, 16);
        EXPECT_TRUE(rows.chosen.isEmpty());
        EXPECT_FALSE(list->pressedRow().has_value());
        delete list;
        testsupport::spin();
    }
}
