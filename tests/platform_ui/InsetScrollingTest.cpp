#include "platform/ui/Animation.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/Window.h"

#include "support/TestSupport.h"
#include "support/WindowTest.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Rows of 44 points, as many as asked.
class InsetRows : public TableViewDataSource {
public:
    int count = 0;
    int numberOfSections(TableView &) override { return 1; }
    int numberOfRows(TableView &, int) override { return count; }
    TableViewCell *cellForRow(TableView &table, const IndexPath &) override
    {
        TableViewCell *cell = table.dequeueReusableCell(QStringLiteral("insetRow"));
        return cell ? cell : new TableViewCell(TableViewCell::Style::Default, QStringLiteral("insetRow"));
    }
};

EdgeInsets insetsOf(qreal top, qreal bottom, qreal right = 0)
{
    EdgeInsets insets;
    insets.top = top;
    insets.bottom = bottom;
    insets.right = right;
    return insets;
}

class InsetScrollingTest : public testsupport::WindowTest {
protected:
    static constexpr qreal kListHeight = 459;
    // A list of `count` rows on the window, laid out.
    TableView *addList(int count)
    {
        rows.count = count;
        auto *table = new TableView(QRectF(0, 0, 320, kListHeight));
        table->setDataSource(&rows);
        window->addSubview(table);
        table->reloadData();
        return table;
    }
    InsetRows rows;
};

} // namespace

// A bar laid over the list's bottom (a keyboard, a voice panel, a grown composer) is its
// bottom inset: a row asked for stands in the part of the list the insets leave clear.
TEST_F(InsetScrollingTest, ScrollsToARowOrARectBringItClearOfTheInsets)
{
    struct Case {
        const char *name;
        int rows;
        qreal top, bottom;
        int row;
        TableView::ScrollPosition position;
        qreal offset;
    } cases[] = {
        {"long list, keyboard: the last row on the bar", 50, 0, 216, 49, TableView::ScrollPosition::Bottom, 50 * 44 - (kListHeight - 216)},
        {"long list, keyboard: a middle row on the bar", 50, 0, 216, 10, TableView::ScrollPosition::Bottom, 11 * 44 - (kListHeight - 216)},
        {"short list, grown text on the keyboard", 4, 0, 371, 3, TableView::ScrollPosition::Bottom, 4 * 44 - (kListHeight - 371)},
        {"short list that fits above the bar stays", 4, 0, 216, 3, TableView::ScrollPosition::Bottom, 0},
        {"a band over the top", 50, 64, 0, 10, TableView::ScrollPosition::Top, 10 * 44 - 64},
        {"middle of what is clear", 50, 0, 216, 20, TableView::ScrollPosition::Middle, 20 * 44 + 22 - (kListHeight - 216) / 2},
        {"just enough to show it, above the bar", 50, 0, 216, 30, TableView::ScrollPosition::None, 31 * 44 - (kListHeight - 216)},
        {"an inset below zero hides nothing", 50, -40, 0, 10, TableView::ScrollPosition::Top, 10 * 44},
    };
    for (const Case &c : cases) {
        TableView *table = addList(c.rows);
        table->setContentInset(insetsOf(c.top, c.bottom));
        table->setContentOffset(QPointF(0, table->minimumOffset().y()));
        table->scrollToRow(IndexPath{0, c.row}, c.position, false);
        EXPECT_DOUBLE_EQ(table->contentOffset().y(), c.offset) << c.name;
        // Seen: the whole row between the insets.
        const QRectF seen = table->rectForRow(IndexPath{0, c.row}).translated(0, -table->contentOffset().y());
        EXPECT_LE(seen.bottom(), kListHeight - c.bottom + 0.01) << c.name;
        EXPECT_GE(seen.top(), std::max<qreal>(0, c.top) - 0.01) << c.name;
        EXPECT_NE(table->cellForRow(IndexPath{0, c.row}), nullptr) << c.name;
        delete table;
    }

    // A plain scroll view does the same for a rectangle, on both axes.
    struct RectCase {
        const char *name;
        EdgeInsets insets;
        QPointF from;
        QRectF rect;
        QPointF offset;
    } rects[] = {
        {"below, under the bottom inset", insetsOf(0, 216), QPointF(), QRectF(0, 1000, 320, 44), QPointF(0, 1044 - (kListHeight - 216))},
        {"above, under a top band", insetsOf(60, 0), QPointF(0, 800), QRectF(0, 300, 320, 44), QPointF(0, 300 - 60)},
        {"right, under the right inset", insetsOf(0, 0, 100), QPointF(), QRectF(500, 0, 80, 44), QPointF(580 - 220, 0)},
    };
    for (const RectCase &c : rects) {
        auto *scroll = new ScrollView(QRectF(0, 0, 320, kListHeight));
        window->addSubview(scroll);
        scroll->setContentSize(QSizeF(1000, 2000));
        scroll->setContentInset(c.insets);
        scroll->setContentOffset(c.from);
        scroll->scrollRectToVisible(c.rect, false);
        EXPECT_EQ(scroll->contentOffset(), c.offset)
            << c.name << ": rests at " << scroll->contentOffset().x() << ", " << scroll->contentOffset().y();
        delete scroll;
    }
}

// The drag's range is the one the offset may rest in: content shorter than the view still
// moves when its insets make it longer, as a short list under a raised bar does.
TEST_F(InsetScrollingTest, ADragMovesContentThatOnlyItsInsetsMakeLongerThanTheView)
{
    struct Case {
        const char *name;
        QSizeF content;
        EdgeInsets insets;
        QPointF finger;   // how far the finger moves
        QPointF offset;   // where the content rests after the slow drag
    } cases[] = {
        {"short, no inset: stays", QSizeF(320, 200), insetsOf(0, 0), QPointF(0, -50), QPointF(0, 0)},
        {"short under a bar: follows the finger", QSizeF(320, 200), insetsOf(0, 160), QPointF(0, -50), QPointF(0, 50)},
        {"short under a bar: stops at its end", QSizeF(320, 200), insetsOf(0, 160), QPointF(0, -150), QPointF(0, 200 + 160 - 300)},
        {"under a top band", QSizeF(320, 280), insetsOf(64, 0), QPointF(0, -30), QPointF(0, -64 + 30)},
        {"insets that still fit: stays", QSizeF(320, 200), insetsOf(40, 40), QPointF(0, -50), QPointF(0, -40)},
        {"narrow, with a right inset", QSizeF(320, 300), insetsOf(0, 0, 100), QPointF(-60, 0), QPointF(60, 0)},
        // A finger between pixels: on a 2x screen a point is two of them.
        {"short under a bar, by half a point", QSizeF(320, 200), insetsOf(0, 160), QPointF(0, -37.5), QPointF(0, 37.5)},
        {"short under a bar, by a quarter point", QSizeF(320, 200), insetsOf(0, 160), QPointF(0, -20.25), QPointF(0, 20.25)},
    };
    for (const Case &c : cases) {
        auto *scroll = new ScrollView(QRectF(0, 0, 320, 300));
        window->addSubview(scroll);
        scroll->setContentSize(c.content);
        scroll->setContentInset(c.insets);
        scroll->setContentOffset(scroll->minimumOffset());
        // A slow drag, so the content rests where the finger stops.
        const QPointF start(160, 200);
        TouchSimulator::press(start);
        for (int step = 1; step <= 10; ++step)
            TouchSimulator::move(start + c.finger * step / 10.0, 50);
        TouchSimulator::release(start + c.finger, 300);
        ASSERT_TRUE(testsupport::waitFor([&] { return !scroll->isDecelerating(); })) << c.name;
        EXPECT_EQ(scroll->contentOffset(), c.offset)
            << c.name << ": rests at " << scroll->contentOffset().x() << ", " << scroll->contentOffset().y();
        delete scroll;
    }
}

namespace {

// Sections "a" to "e" of 44-point rows behind an index of their letters.
class InsetSections : public TableViewDataSource {
public:
    QList<int> counts;
    int numberOfSections(TableView &) override { return int(counts.size()); }
    int numberOfRows(TableView &, int section) override { return counts.value(section); }
    TableViewCell *cellForRow(TableView &table, const IndexPath &) override
    {
        TableViewCell *cell = table.dequeueReusableCell(QStringLiteral("insetSectionRow"));
        return cell ? cell : new TableViewCell(TableViewCell::Style::Default, QStringLiteral("insetSectionRow"));
    }
    QString titleForHeader(TableView &, int section) override { return QString(QLatin1Char(char('a' + section))); }
    QStringList sectionIndexTitles(TableView &) override { return {"a", "b", "c", "d", "e"}; }
    int sectionForSectionIndexTitle(TableView &, const QString &, int index) override { return index; }
};

} // namespace

// A title of the index brings its section's header to the top of what the insets leave clear,
// and the list's end with a keyboard over it lies as far down as its bottom inset lets it.
TEST_F(InsetScrollingTest, AnIndexTitleBringsItsSectionUpClearOfTheInsets)
{
    InsetSections sections;
    sections.counts = {10, 10, 10, 10, 2};
    struct Case {
        const char *name;
        qreal top, bottom;
        QString title;
    } cases[] = {
        {"no insets: the header at the top", 0, 0, "c"},
        {"a band over the top: the header below it", 64, 0, "c"},
        {"a keyboard: the last section comes up as far as the inset lets it", 0, 216, "e"},
        {"no insets: the last section stops at the list's end", 0, 0, "e"},
    };
    for (const Case &c : cases) {
        auto *table = new TableView(QRectF(0, 0, 320, kListHeight));
        table->setDataSource(&sections);
        window->addSubview(table);
        table->reloadData();
        table->setContentInset(insetsOf(c.top, c.bottom));
        table->scrollToSectionIndexTitle(c.title);
        const qreal header = table->rectForHeader(int(c.title.at(0).unicode() - 'a')).top();
        const qreal end = table->contentSize().height() + c.bottom - kListHeight;
        EXPECT_DOUBLE_EQ(table->contentOffset().y(), std::min(header - c.top, end)) << c.name;
        delete table;
    }
}

// A bar over the list's bottom that comes down (the keyboard or the voice panel going) shrinks
// the bottom inset: a list that stood past its new end comes back to it, as far as it must and
// no further, and nothing else moves it.
TEST_F(InsetScrollingTest, AShrinkingInsetBringsContentPastItsNewEndBackToIt)
{
    enum class From { Top, End, Middle };
    struct Case {
        const char *name;
        int rows;
        EdgeInsets before;
        From from;
        EdgeInsets after;
        qreal offset;
    } cases[] = {
        {"long list at its end, the keyboard goes", 50, insetsOf(0, 216), From::End, insetsOf(0, 0), 50 * 44 - kListHeight},
        {"long list at its end, the bar comes part of the way", 50, insetsOf(0, 216), From::End, insetsOf(0, 100),
         50 * 44 + 100 - kListHeight},
        {"long list scrolled up: stays", 50, insetsOf(0, 216), From::Middle, insetsOf(0, 0), 1000},
        {"list that fits only without the bar: back at its top", 8, insetsOf(0, 216), From::End, insetsOf(0, 0), 0},
        {"list that fits above the bar: stays at its top", 4, insetsOf(0, 216), From::Top, insetsOf(0, 0), 0},
        {"a top inset below zero counts for nothing here", 50, insetsOf(-40, 216), From::End, insetsOf(-40, 0),
         50 * 44 - kListHeight},
        {"a bar that rises moves nothing", 50, insetsOf(0, 0), From::End, insetsOf(0, 216), 50 * 44 - kListHeight},
        {"a band opening over the top moves nothing", 4, insetsOf(0, 0), From::Top, insetsOf(60, 0), 0},
    };
    for (const Case &c : cases) {
        TableView *table = addList(c.rows);
        table->setContentInset(c.before);
        table->setContentOffset(QPointF(0, c.from == From::End      ? table->maximumOffset().y()
                                           : c.from == From::Middle ? 1000
                                                                    : table->minimumOffset().y()));
        table->setContentInset(c.after);
        EXPECT_DOUBLE_EQ(table->contentOffset().y(), c.offset) << c.name;
        delete table;
    }

    // Across, a right inset does the same.
    auto *scroll = new ScrollView(QRectF(0, 0, 320, kListHeight));
    window->addSubview(scroll);
    scroll->setContentSize(QSizeF(1000, kListHeight));
    scroll->setContentInset(insetsOf(0, 0, 100));
    scroll->setContentOffset(scroll->maximumOffset());
    scroll->setContentInset(insetsOf(0, 0, 0));
    EXPECT_EQ(scroll->contentOffset(), QPointF(1000 - 320, 0));
    delete scroll;
}

// A finger that holds the list keeps it where it is; let go, the list settles at the new end.
// A slide under way to the old end (a scroll to the last row) ends at the new one; one cut
// short before the inset shrinks no longer counts.
TEST_F(InsetScrollingTest, ContentHeldOrSlidingPastTheNewEndEndsThere)
{
    const qreal end = 50 * 44 - kListHeight;
    TableView *table = addList(50);
    table->setContentInset(insetsOf(0, 216));
    table->setContentOffset(table->maximumOffset());

    const QPointF start(160, 200);
    TouchSimulator::press(start);
    TouchSimulator::move(start + QPointF(0, 20), 50);
    TouchSimulator::move(start + QPointF(0, 40), 50);
    const qreal held = table->contentOffset().y();
    ASSERT_GT(held, end);
    table->setContentInset(insetsOf(0, 0));
    EXPECT_EQ(table->contentOffset().y(), held);
    TouchSimulator::release(start + QPointF(0, 40), 300);
    ASSERT_TRUE(testsupport::waitFor([&] { return !table->isDecelerating() && table->contentOffset().y() == end; }))
        << "rests at " << table->contentOffset().y();

    table->setContentInset(insetsOf(0, 216));
    table->setContentOffset(QPointF(0, 0));
    Animation::setSpeedFactor(1);
    table->scrollToRow(IndexPath{0, 49}, TableView::ScrollPosition::Bottom, true);
    table->setContentInset(insetsOf(0, 0));
    EXPECT_TRUE(testsupport::waitFor([&] { return Animation::runningCount() == 0 && table->contentOffset().y() == end; }))
        << "rests at " << table->contentOffset().y();

    // A slide to the old end that a scroll to a place has cut short heads nowhere any more.
    table->setContentInset(insetsOf(0, 216));
    table->setContentOffset(QPointF(0, 0));
    table->scrollToRow(IndexPath{0, 49}, TableView::ScrollPosition::Bottom, true);
    table->setContentOffset(QPointF(0, 1000));
    table->setContentInset(insetsOf(0, 0));
    // Past the slide's own time: had it still headed somewhere, it would have got there.
    testsupport::spin(std::chrono::milliseconds(500));
    EXPECT_TRUE(testsupport::waitFor([&] { return Animation::runningCount() == 0 && !table->isDecelerating(); }));
    Animation::setSpeedFactor(0);
    EXPECT_EQ(table->contentOffset().y(), 1000);
    delete table;
}

// Shrunk inside an animation block (the keyboard's slide), the inset takes the content back
// with the block: frame by frame the list has come as far as the bar that the block lowers,
// and both have arrived when the block completes.
TEST_F(InsetScrollingTest, ContentComesBackWithTheBlockThatShrankTheInset)
{
    TableView *table = addList(50);
    auto *bar = new View(QRectF(0, kListHeight - 216 - 45, 320, 45));
    window->addSubview(bar);
    const qreal end = 50 * 44 + 45 - kListHeight;

    // A loaded machine may give the quarter second's slide too few frames to look at in
    // between: then the slide is made again from the start.
    int frames = 0;
    for (int attempt = 0; attempt < 20 && frames <= 3; ++attempt) {
        Animation::setSpeedFactor(0);
        bar->setFrame(QRectF(0, kListHeight - 216 - 45, 320, 45));
        table->setContentInset(insetsOf(0, 216 + 45));
        table->setContentOffset(table->maximumOffset());
        const qreal from = table->contentOffset().y();

        Animation::setSpeedFactor(1);
        bool completed = false;
        qreal atCompletion = -1;
        Animation::animate(0.25, [&] {
            bar->setFrame(QRectF(0, kListHeight - 45, 320, 45));
            table->setContentInset(insetsOf(0, 45));
        }, [&](bool finished) {
            completed = finished;
            atCompletion = table->contentOffset().y();
        });
        EXPECT_EQ(table->contentOffset().y(), from) << "moved before the block's first frame";
        frames = 0;
        while (!completed && testsupport::waitFor([&] { return completed || table->contentOffset().y() != from; })) {
            const qreal barWay = (bar->geometry().top() - (kListHeight - 216 - 45)) / 216.0;
            const qreal listWay = (from - table->contentOffset().y()) / (from - end);
            EXPECT_NEAR(listWay, barWay, 0.02) << "frame " << frames;
            ++frames;
            testsupport::spin(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(testsupport::waitFor([&] { return completed; }));
        EXPECT_EQ(atCompletion, end);
    }
    Animation::setSpeedFactor(0);
    EXPECT_GT(frames, 3);
    delete table;
    delete bar;
}
