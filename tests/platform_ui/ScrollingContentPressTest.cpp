#include "QtPrinters.h"

#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/UiTrace.h"
#include "platform/ui/Window.h"

#include "support/TestSupport.h"
#include "support/WindowTest.h"

#include <gtest/gtest.h>

#include <functional>

using namespace platform;

// Forty rows of 50 points, each with a 赞 button on the left and a 评论 button on the right,
// as a list of class moments shows them; every button event is written down with the title
// of the button it came from.
class PressRows : public TableViewDataSource, public TableViewDelegate, public CollectionViewDataSource,
                  public GridViewDelegate {
public:
    static constexpr int kRows = 40;
    static constexpr qreal kRowHeight = 50;
    QStringList events;

    Button *makeButton(const QRectF &frame)
    {
        auto *button = new Button(frame);
        const auto note = [this](const char *what) {
            return [this, what](Control *control) {
                events << QStringLiteral("%1 %2").arg(QLatin1String(what), static_cast<Button *>(control)->title());
            };
        };
        button->addTarget(Control::Event::TouchDown, note("down"));
        button->addTarget(Control::Event::TouchUpInside, note("inside"));
        button->addTarget(Control::Event::TouchUpOutside, note("outside"));
        button->addTarget(Control::Event::TouchCancel, note("cancel"));
        return button;
    }
    // The row's two buttons in `host`, made on its first use and titled for `row`.
    void fillRow(View *host, int row)
    {
        if (host->findChildren<Button *>().isEmpty()) {
            host->addSubview(makeButton(QRectF(10, 5, 120, 40)));
            host->addSubview(makeButton(QRectF(190, 5, 120, 40)));
        }
        const auto buttons = host->findChildren<Button *>();
        buttons.at(0)->setTitle(QStringLiteral("赞 %1").arg(row));
        buttons.at(1)->setTitle(QStringLiteral("评论 %1").arg(row));
    }

    int numberOfRows(TableView &, int) override { return kRows; }
    TableViewCell *cellForRow(TableView &table, const IndexPath &path) override
    {
        TableViewCell *cell = table.dequeueReusableCell(QStringLiteral("press"));
        if (!cell)
            cell = new TableViewCell(TableViewCell::Style::Default, QStringLiteral("press"));
        fillRow(cell->contentView(), path.row);
        return cell;
    }
    std::optional<qreal> heightForRow(TableView &, const IndexPath &) override { return kRowHeight; }

    int numberOfItems(CollectionView &, int) override { return kRows; }
    CollectionViewCell *cellForItem(CollectionView &view, const IndexPath &path) override
    {
        CollectionViewCell *cell = view.dequeueReusableCell(QStringLiteral("press"), path);
        fillRow(cell->contentView(), path.item());
        return cell;
    }

    int numberOfColumns(GridView &) override { return 1; }
    int numberOfCells(GridView &) override { return kRows; }
    qreal widthForColumn(GridView &, int) override { return 320; }
    qreal heightForRow(GridView &, int) override { return kRowHeight; }
    CollectionViewCell *cellFor(GridView &grid, int row, int) override
    {
        CollectionViewCell *cell = grid.dequeueReusableCell(QStringLiteral("press"), IndexPath{0, row});
        fillRow(cell->contentView(), row);
        return cell;
    }
};

class ScrollingContentPressTest : public testsupport::WindowTest {
protected:
    struct Container {
        const char *name;
        std::function<ScrollView *(PressRows &)> make;
    };
    static QList<Container> containers()
    {
        const QRectF frame(0, 64, 320, 504);
        return {
            {"scroll view",
             [frame](PressRows &rows) {
                 auto *scroll = new ScrollView(frame);
                 scroll->setContentSize(QSizeF(320, PressRows::kRows * PressRows::kRowHeight));
                 for (int row = 0; row < PressRows::kRows; ++row) {
                     auto *line = new View(QRectF(0, row * PressRows::kRowHeight, 320, PressRows::kRowHeight));
                     rows.fillRow(line, row);
                     scroll->addSubview(line);
                 }
                 return scroll;
             }},
            {"table",
             [frame](PressRows &rows) {
                 auto *table = new TableView(frame);
                 table->setDataSource(&rows);
                 table->setDelegate(&rows);
                 table->reloadData();
                 return table;
             }},
            {"collection",
             [frame](PressRows &rows) {
                 auto *collection = new CollectionView(frame);
                 collection->layout().itemSize = {320, PressRows::kRowHeight};
                 collection->layout().minimumLineSpacing = 0;
                 collection->setDataSource(&rows);
                 collection->reloadData();
                 return collection;
             }},
            {"grid",
             [frame](PressRows &rows) {
                 auto *grid = new GridView(frame);
                 grid->setGridDelegate(&rows);
                 grid->reloadData();
                 return grid;
             }},
        };
    }
};

// Once the content starts to scroll, the button the press began on lets go: its highlight is
// off while the finger still moves, and the release neither taps it nor counts as outside.
// That holds for a slow drag up and for a quick flick down from the top, where the content
// follows only halfway and bounces back. A press that stays put, or wobbles less than a
// scroll needs, still taps at once.
TEST_F(ScrollingContentPressTest, APressThatScrollsTheContentCancelsTheButtonAndATapStillActs)
{
    struct Gesture {
        const char *name;
        QPointF step;
        int steps;
        int msPerStep;
        int releaseAfterMs;
        QPointF offsetWhileMoving;
        QPointF offsetAtRest;
    };
    const Gesture gestures[] = {
        {"drag up", QPointF(0, -25), 7, 30, 200, QPointF(0, 175), QPointF(0, 175)},
        {"flick down from the top", QPointF(0, 35), 3, 10, 10, QPointF(0, -52.5), QPointF(0, 0)},
    };
    for (const Container &c : containers()) {
        SCOPED_TRACE(c.name);
        PressRows rows;
        ScrollView *list = c.make(rows);
        window->addSubview(list);
        testsupport::spin();
        const QString titles[] = {QStringLiteral("赞 8"), QStringLiteral("评论 8")};
        for (const QString &title : titles) {
            for (const Gesture &g : gestures) {
                SCOPED_TRACE(title.toStdString() + ", " + g.name);
                list->setContentOffset(QPointF(0, 0));
                testsupport::spin();
                Button *button = UiTrace::findButton(title);
                ASSERT_NE(button, nullptr);
                rows.events.clear();

                const QPointF start = TouchSimulator::centerOf(button);
                TouchSimulator::press(start);
                EXPECT_TRUE(button->isHighlighted());
                for (int step = 1; step <= g.steps; ++step)
                    TouchSimulator::move(start + g.step * step, g.msPerStep);
                EXPECT_EQ(list->contentOffset(), g.offsetWhileMoving);
                EXPECT_FALSE(button->isHighlighted()) << "the scroll took the press";
                TouchSimulator::release(start + g.step * g.steps, g.releaseAfterMs);
                ASSERT_TRUE(testsupport::waitFor([&] { return !list->isDecelerating(); }));
                testsupport::spin();
                EXPECT_EQ(list->contentOffset(), g.offsetAtRest);
                EXPECT_EQ(rows.events, (QStringList{"down " + title, "cancel " + title}));
                EXPECT_FALSE(button->isHighlighted());
            }

            rows.events.clear();
            const QPointF resting = list->contentOffset();
            ASSERT_TRUE(TouchSimulator::tapButton(title));
            const QPointF there = TouchSimulator::centerOf(UiTrace::findButton(title));
            TouchSimulator::press(there);
            TouchSimulator::move(there + QPointF(3, -6), 40);
            TouchSimulator::release(there + QPointF(3, -6), 40);
            EXPECT_EQ(rows.events, (QStringList{"down " + title, "inside " + title, "down " + title, "inside " + title}));
            EXPECT_EQ(list->contentOffset(), resting) << "a tap does not scroll";
        }
        delete list;
        testsupport::spin();
    }
}
