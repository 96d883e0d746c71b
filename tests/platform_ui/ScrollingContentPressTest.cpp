#include "QtPrinters.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/GridView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/UiTrace.h"
#include "platform/ui/Window.h"

#include "support/TestSupport.h"
#include "support/WindowTest.h"
#include "support/StillTap.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <functional>

using namespace platform;

// Forty rows of 50 points, each with a 赞 button on the left and a 评论 button on the right,
// as a list of class moments shows them, and between them a voice clip that plays on a tap
// (tag 1000 + row); every button event, clip tap and row choice is written down with the
// button's title or the row.
class PressRows : public TableViewDataSource, public TableViewDelegate, public CollectionViewDataSource,
                  public CollectionViewDelegate, public GridViewDelegate {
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
    // The row's two buttons and clip in `host`, made on its first use and marked for `row`.
    void fillRow(View *host, int row)
    {
        if (host->findChildren<Button *>().isEmpty()) {
            host->addSubview(makeButton(QRectF(10, 5, 120, 40)));
            host->addSubview(makeButton(QRectF(190, 5, 120, 40)));
            auto *clip = new View(QRectF(135, 5, 50, 20));
            clip->addGestureRecognizer(new TapGestureRecognizer([this, clip](GestureRecognizer *) {
                events << QStringLiteral("play %1").arg(clip->tag() - 1000);
            }));
            host->addSubview(clip);
        }
        const auto buttons = host->findChildren<Button *>();
        buttons.at(0)->setTitle(QStringLiteral("赞 %1").arg(row));
        buttons.at(1)->setTitle(QStringLiteral("评论 %1").arg(row));
        host->findChildren<View *>(Qt::FindDirectChildrenOnly).last()->setTag(1000 + row);
    }
    void chose(int row) { events << QStringLiteral("row %1").arg(row); }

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
    void didSelectRow(TableView &, const IndexPath &path) override { chose(path.row); }
    void didSelectItem(CollectionView &, const IndexPath &path) override { chose(path.item()); }
    void didSelect(GridView &, int row, int) override { chose(row); }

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
        // Whether a tap on a row (off its buttons and clip) chooses it.
        bool choosesRows = true;
    };
    // The list of `c` on screen, filled from `rows`.
    ScrollView *showList(const Container &c, PressRows &rows)
    {
        ScrollView *list = c.make(rows);
        window->addSubview(list);
        testsupport::spin();
        return list;
    }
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
             },
             false},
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
                 collection->setDelegate(&rows);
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
        ScrollView *list = showList(c, rows);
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
            ASSERT_TRUE(testsupport::tapButtonWhenStill(title));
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

// A view's own tap recogniser takes the tap: the clip plays and the row under it is not
// chosen, while a tap on the row beside the clip chooses the row.
TEST_F(ScrollingContentPressTest, ATapTakenByARecogniserInsideARowDoesNotChooseTheRow)
{
    for (const Container &c : containers()) {
        SCOPED_TRACE(c.name);
        PressRows rows;
        ScrollView *list = showList(c, rows);

        ASSERT_TRUE(testsupport::tapTagWhenStill(1003));
        EXPECT_EQ(rows.events, QStringList{"play 3"});
        if (auto *table = qobject_cast<TableView *>(list)) {
            EXPECT_FALSE(table->indexPathForSelectedRow().has_value());
        }

        rows.events.clear();
        TouchSimulator::tap(TouchSimulator::centerOf(UiTrace::findView(1003)) + QPointF(0, 20));
        EXPECT_EQ(rows.events, c.choosesRows ? QStringList{"row 3"} : QStringList{});
        delete list;
        testsupport::spin();
    }
}

namespace {

// The screen point of what a case presses in the row that is under the middle of `list`
// now, and what it writes down when it acts.
struct PressTarget {
    const char *name;
    std::function<std::pair<QPointF, QString>(ScrollView *, int row)> locate;
    bool needsRows = false;
};

// Off screen (nothing there) when the row's view is not shown.
std::pair<QPointF, QString> centreOf(const View *view, const char *acted, int row)
{
    return {view ? TouchSimulator::centerOf(view) : QPointF(-100, -100), QString::fromUtf8(acted).arg(row)};
}

int rowUnderTheMiddle(ScrollView *list)
{
    return int((list->contentOffset().y() + list->height() / 2) / PressRows::kRowHeight);
}

} // namespace

// On gliding content (after a flick, or bouncing back from a pull past the top) the first
// press only stops it where it is: no button, clip or row acts, and a pull past the edge
// goes back to it on the release. Once the content rests, the same tap acts.
TEST_F(ScrollingContentPressTest, APressOnGlidingContentOnlyStopsItAndTheNextTapActs)
{
    const PressTarget targets[] = {
        {"button",
         [](ScrollView *, int row) { return centreOf(UiTrace::findButton(QStringLiteral("赞 %1").arg(row)), "inside 赞 %1", row); }},
        {"clip",
         [](ScrollView *, int row) { return centreOf(UiTrace::findView(1000 + row), "play %1", row); }},
        {"row",
         [](ScrollView *list, int row) {
             const QPointF inRow(160, row * PressRows::kRowHeight + 42 - list->contentOffset().y());
             return std::make_pair(QPointF(list->mapTo(Screen::main().display(), inRow.toPoint())), QStringLiteral("row %1").arg(row));
         },
         true},
    };
    struct Glide {
        const char *name;
        QPointF from, to;
        int ms;
    };
    const Glide glides[] = {
        {"after a flick up", QPointF(160, 500), QPointF(160, 300), 80},
        {"bouncing back from a pull down", QPointF(160, 150), QPointF(160, 350), 2000},
    };
    // Slow glides: a loaded machine still finds them under way when the press comes.
    Animation::setSpeedFactor(2);
    for (const Container &c : containers()) {
        for (const PressTarget &target : targets) {
            if (target.needsRows && !c.choosesRows)
                continue;
            for (const Glide &glide : glides) {
                SCOPED_TRACE(std::string(c.name) + ", " + target.name + ", " + glide.name);
                PressRows rows;
                ScrollView *list = showList(c, rows);

                TouchSimulator::drag(glide.from, glide.to, glide.ms, 10);
                testsupport::spin(std::chrono::milliseconds(60));
                ASSERT_TRUE(list->isDecelerating());
                rows.events.clear();
                const int row = rowUnderTheMiddle(list);
                const auto [point, acted] = target.locate(list, row);
                TouchSimulator::press(point);
                EXPECT_FALSE(list->isDecelerating());
                const QPointF held = list->contentOffset();
                testsupport::spin(std::chrono::milliseconds(80));
                EXPECT_EQ(list->contentOffset(), held) << "the press holds the content";
                TouchSimulator::release(point, 60);
                ASSERT_TRUE(testsupport::waitFor([&] { return !list->isDecelerating(); }));
                EXPECT_EQ(list->contentOffset().y(), std::max(held.y(), 0.0)) << "it rests where it was stopped";
                EXPECT_EQ(rows.events, QStringList{}) << "the press only stopped the glide";

                const auto [again, _] = target.locate(list, row);
                TouchSimulator::tap(again);
                EXPECT_EQ(rows.events.filter(QRegularExpression("^(inside|play|row) ")), QStringList{acted});
                delete list;
                testsupport::spin();
            }
        }
    }
}

// A slider or a date wheel in scrolling content lets go of a press whose drag moves the
// content: the thumb goes back, the wheel keeps its day, and the release does nothing.
TEST_F(ScrollingContentPressTest, ADragThatScrollsTheContentCancelsASliderOrADateWheel)
{
    struct Case {
        const char *name;
        std::function<Control *()> make;
        std::function<QString(Control *)> state;
        // Where the press starts, in the control.
        QPointF at;
    };
    const Case cases[] = {
        {"slider",
         [] {
             auto *slider = new Slider(QRectF(20, 100, 280, 44));
             slider->setValue(0.5f);
             return slider;
         },
         [](Control *c) { return QString::number(static_cast<Slider *>(c)->value()); }, QPointF(30, 22)},
        {"date wheel",
         [] {
             auto *picker = new DatePicker(QRectF(0, 100, 320, 200));
             picker->setDate(QDate(2015, 3, 9));
             return picker;
         },
         [](Control *c) { return static_cast<DatePicker *>(c)->date().toString(Qt::ISODate); }, QPointF(280, 100)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *scroll = new ScrollView(QRectF(0, 64, 320, 504));
        scroll->setContentSize(QSizeF(320, 2000));
        Control *control = c.make();
        scroll->addSubview(control);
        window->addSubview(scroll);
        testsupport::spin();
        QStringList events;
        const auto note = [&events](const QString &what) { return [&events, what](Control *) { events << what; }; };
        control->addTarget(Control::Event::TouchUpInside, note("inside"));
        control->addTarget(Control::Event::TouchUpOutside, note("outside"));
        control->addTarget(Control::Event::TouchCancel, note("cancel"));
        const QString before = c.state(control);

        const QPointF start(control->mapTo(Screen::main().display(), c.at.toPoint()));
        TouchSimulator::press(start);
        for (int step = 1; step <= 6; ++step)
            TouchSimulator::move(start - QPointF(0, 20 * step), 30);
        EXPECT_GT(scroll->contentOffset().y(), 0) << "the drag scrolls the content";
        TouchSimulator::release(start - QPointF(0, 120), 200);
        testsupport::spin();
        EXPECT_EQ(c.state(control), before);
        EXPECT_EQ(events, QStringList{"cancel"});
        delete scroll;
        testsupport::spin();
    }
}
