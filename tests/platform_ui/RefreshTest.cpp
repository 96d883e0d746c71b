#include "platform/ui/Animation.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Label.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/Window.h"

#include "support/PullBandInk.h"
#include "support/TestSupport.h"
#include "support/WindowTest.h"

#include <QAbstractAnimation>

#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>
#include <memory>
#include <utility>

using namespace platform;

namespace {

class Notices : public TableViewDataSource {
public:
    int count = 30;
    int numberOfRows(TableView &, int) override { return count; }
    TableViewCell *cellForRow(TableView &table, const IndexPath &path) override
    {
        TableViewCell *cell = table.dequeueReusableCell(QStringLiteral("notice"));
        if (!cell)
            cell = new TableViewCell(TableViewCell::Style::Default, QStringLiteral("notice"));
        cell->textLabel()->setText(QStringLiteral("班级通知 %1").arg(path.row + 1));
        return cell;
    }
};

class RefreshTest : public testsupport::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        Animation::setSpeedFactor(0.05);
        table = new TableView(QRectF(0, 64, 320, 504));
        table->setDataSource(&notices);
        window->addSubview(table);
        table->reloadData();
    }
    // Drags the list by `dy` points (positive pulls the content down) and lets go.
    void pull(qreal dy, const std::function<void()> &beforeRelease = {})
    {
        const QPointF start(160, dy > 0 ? 150 : 500);
        TouchSimulator::press(start);
        for (int i = 1; i <= 10; ++i)
            TouchSimulator::move(start + QPointF(0, dy * i / 10), 40);
        if (beforeRelease)
            beforeRelease();
        TouchSimulator::release(start + QPointF(0, dy), 200);
    }
    bool settled() const { return !table->isDecelerating(); }
    // Another list of the notices, in front of the fixture's own.
    TableView *addList()
    {
        auto *list = new TableView(QRectF(0, 64, 320, 504));
        list->setDataSource(&notices);
        window->addSubview(list);
        list->reloadData();
        return list;
    }

    Notices notices;
    TableView *table = nullptr;
};

} // namespace

TEST(RefreshHeaderText, TellsWhenTheLastUpdateWas)
{
    const QDateTime now(QDate(2026, 12, 14), QTime(9, 30));
    struct Case {
        QDateTime updated;
        QString text;
    } cases[] = {
        {QDateTime(QDate(2026, 12, 14), QTime(8, 5)), QStringLiteral("最后更新：今天 08:05")},
        {QDateTime(QDate(2026, 12, 13), QTime(23, 59)), QStringLiteral("最后更新：12-13 23:59")},
        {QDateTime(QDate(2025, 12, 14), QTime(8, 5)), QStringLiteral("最后更新：2025-12-14 08:05")},
        {QDateTime(), QStringLiteral("最后更新：无记录")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RefreshHeader::lastUpdatedText(c.updated, now), c.text);
}

TEST_F(RefreshTest, PullingPastTheBandRefreshesUntilEnded)
{
    int refreshes = 0;
    auto *header = new RefreshHeader(table, [&refreshes] { ++refreshes; });
    EXPECT_EQ(header->statusText(), QStringLiteral("下拉可以刷新"));

    pull(60); // content follows at half speed past the edge: not far enough
    ASSERT_TRUE(testsupport::waitFor([&] { return settled(); }));
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(header->state(), RefreshControl::State::Idle);

    QString whilePulled;
    pull(220, [&] { whilePulled = header->statusText(); });
    EXPECT_EQ(whilePulled, QStringLiteral("松开立即刷新"));
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(header->isRefreshing());
    EXPECT_EQ(header->statusText(), QStringLiteral("Brightwick正在为您刷新数据..."));
    ASSERT_TRUE(testsupport::waitFor([&] { return table->contentOffset().y() == -60; }));
    EXPECT_DOUBLE_EQ(table->contentInset().top, 60);
    EXPECT_TRUE(header->isVisibleOnScreen());
    testsupport::screenshot(Screen::main().display(), QStringLiteral("refresh_header"));

    // A second pull while refreshing starts nothing new.
    pull(220);
    EXPECT_EQ(refreshes, 1);

    header->endRefreshing();
    ASSERT_TRUE(testsupport::waitFor([&] { return table->contentOffset().y() == 0; }));
    EXPECT_DOUBLE_EQ(table->contentInset().top, 0);
    EXPECT_EQ(header->statusText(), QStringLiteral("下拉可以刷新"));
    EXPECT_EQ(header->lastUpdatedText(), RefreshHeader::lastUpdatedText(QDateTime::currentDateTime(), QDateTime::currentDateTime()));
}

TEST_F(RefreshTest, BeginRefreshingOpensTheBandFromCode)
{
    int refreshes = 0;
    auto *header = new RefreshHeader(table, [&refreshes] { ++refreshes; });
    header->beginRefreshing();
    header->beginRefreshing();
    EXPECT_EQ(refreshes, 1);
    ASSERT_TRUE(testsupport::waitFor([&] { return table->contentOffset().y() == -60; }));
    header->endRefreshing();
    header->endRefreshing();
    ASSERT_TRUE(testsupport::waitFor([&] { return table->contentOffset().y() == 0; }));
    EXPECT_DOUBLE_EQ(table->contentInset().top, 0);
}

// A refresh that ends as the band's opening slide begins (its reply back at once, or the
// machine slow to draw the first frame) leaves the list at its top, not at the open band.
TEST_F(RefreshTest, ARefreshEndedAsTheBandStartsToOpenLeavesTheListAtItsTop)
{
    auto *header = new RefreshHeader(table, [] {});
    header->beginRefreshing();
    // The slide to the open band starts on the loop's next turn; it has not moved the list yet.
    testsupport::spin();
    ASSERT_EQ(table->contentOffset().y(), 0);
    header->endRefreshing();
    // Every slide of the list and of the band over (an animation goes once it stops).
    ASSERT_TRUE(testsupport::waitFor([this] {
        return Animation::runningCount() == 0 && table->findChildren<QAbstractAnimation *>().isEmpty();
    }));
    EXPECT_EQ(table->contentOffset().y(), 0);
    EXPECT_DOUBLE_EQ(table->contentInset().top, 0);
}

TEST_F(RefreshTest, PullingUpAtTheEndLoadsMore)
{
    int loads = 0;
    auto *footer = new LoadMoreFooter(table, [&] {
        ++loads;
    });
    EXPECT_EQ(footer->statusText(), QStringLiteral("上拉可以加载更多数据"));
    // Away from the end, pulling up only scrolls.
    pull(-150);
    ASSERT_TRUE(testsupport::waitFor([&] { return settled(); }));
    EXPECT_EQ(loads, 0);

    table->scrollToRow({0, notices.count - 1}, TableView::ScrollPosition::Bottom, false);
    QString whilePulled;
    pull(-220, [&] { whilePulled = footer->statusText(); });
    EXPECT_EQ(whilePulled, QStringLiteral("松开立即加载更多数据"));
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(footer->statusText(), QStringLiteral("Brightwick正在为您加载数据..."));
    ASSERT_TRUE(testsupport::waitFor([&] { return table->contentOffset().y() == table->maximumOffset().y(); }));
    EXPECT_DOUBLE_EQ(table->contentInset().bottom, 60);
    EXPECT_TRUE(footer->isVisibleOnScreen());
    testsupport::screenshot(Screen::main().display(), QStringLiteral("load_more_footer"));

    notices.count += 20;
    table->reloadData();
    footer->endRefreshing();
    EXPECT_DOUBLE_EQ(table->contentInset().bottom, 0);
    EXPECT_EQ(footer->frame().top(), table->contentSize().height() - table->contentOffset().y());
}

namespace {

class RowTaps : public TableViewDelegate {
public:
    QList<int> selected;
    void didSelectRow(TableView &, const IndexPath &path) override { selected << path.row; }
};

} // namespace

// A list with no row or a single one takes the pull as a long one does: the band shows, a pull
// down refreshes, a pull up loads more, and each band closes again; a tap still picks the row.
TEST_F(RefreshTest, AShortListIsPulledDownAndUp)
{
    RowTaps taps;
    table->setDelegate(&taps);
    int refreshes = 0;
    int loads = 0;
    auto *header = new RefreshHeader(table, [&refreshes] { ++refreshes; });
    auto *footer = new LoadMoreFooter(table, [&loads] { ++loads; });
    for (int rows : {0, 1}) {
        SCOPED_TRACE(rows);
        notices.count = rows;
        table->reloadData();
        refreshes = loads = 0;

        QString whilePulled;
        pull(220, [&] { whilePulled = header->statusText(); });
        EXPECT_EQ(whilePulled, QStringLiteral("松开立即刷新"));
        EXPECT_EQ(refreshes, 1);
        EXPECT_EQ(loads, 0);
        ASSERT_TRUE(testsupport::waitFor([&] { return table->contentOffset().y() == -60; }));
        EXPECT_TRUE(header->isVisibleOnScreen());
        header->endRefreshing();
        ASSERT_TRUE(testsupport::waitFor([&] { return table->contentOffset().y() == 0; }));

        whilePulled.clear();
        pull(-220, [&] { whilePulled = footer->statusText(); });
        EXPECT_EQ(whilePulled, QStringLiteral("松开立即加载更多数据"));
        EXPECT_EQ(loads, 1);
        EXPECT_EQ(refreshes, 1);
        ASSERT_TRUE(testsupport::waitFor([&] { return settled() && table->contentOffset().y() == 60; }));
        // The loading band shows at the view's bottom edge, under the rows.
        EXPECT_EQ(footer->frame().bottom(), table->height());
        EXPECT_TRUE(footer->isVisibleOnScreen());
        if (rows == 1)
            testsupport::screenshot(Screen::main().display(), QStringLiteral("load_more_footer_short"));
        footer->endRefreshing();
        ASSERT_TRUE(testsupport::waitFor([&] { return table->contentOffset().y() == 0; }));
        EXPECT_EQ(table->contentInset().top, 0);
        EXPECT_EQ(table->contentInset().bottom, 0);
    }
    // The one row still takes a plain tap.
    TouchSimulator::tap(QPointF(160, 64 + 22));
    EXPECT_EQ(taps.selected, QList<int>{0});
}

// Content no taller than its view follows a vertical drag only where a pull view asks for it
// and the view bounces; a pager stays on its page.
TEST_F(RefreshTest, ShortContentFollowsAVerticalDragOnlyWhenItMayBounce)
{
    struct Case {
        const char *name;
        bool pullView;
        bool bounces;
        bool paging;
        bool follows;
    } cases[] = {
        {"list with a pull view", true, true, false, true},
        {"list with a pull view that does not bounce", true, false, false, false},
        {"list without a pull view", false, true, false, false},
        {"pager", false, true, true, false},
    };
    notices.count = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *list = addList();
        if (c.pullView)
            new RefreshHeader(list, {});
        list->setBounces(c.bounces);
        list->setPagingEnabled(c.paging);
        qreal lowest = 0;
        list->onDidScroll = [&lowest](ScrollView *view) { lowest = qMin(lowest, view->contentOffset().y()); };
        pull(100);
        EXPECT_EQ(lowest < -20, c.follows) << lowest;
        ASSERT_TRUE(testsupport::waitFor([&] { return !list->isDecelerating() && list->contentOffset().y() == 0; }));
        delete list;
    }
}

// A first idle text set on a pull view stays through drags that stop short of its band, and
// gives way to the view's own texts once it has been pulled past the band.
TEST_F(RefreshTest, AFirstIdleTextLastsUntilTheFirstPullPastTheBand)
{
    struct Case {
        const char *name;
        bool header;
        QString ownIdle;
    } cases[] = {
        {"header", true, QStringLiteral("下拉可以刷新")},
        {"footer", false, QStringLiteral("上拉可以加载更多数据")},
    };
    const QString first = QStringLiteral("下拉可以加载更多数据");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *list = addList();
        RefreshControl *control = c.header ? static_cast<RefreshControl *>(new RefreshHeader(list, {}))
                                           : static_cast<RefreshControl *>(new LoadMoreFooter(list, {}));
        control->setFirstIdleText(first);
        const qreal sign = c.header ? 1 : -1;
        const auto toEdge = [&] {
            list->setContentOffset(c.header ? list->minimumOffset() : list->maximumOffset());
        };
        // What the status says halfway through a drag of `dy` and once the list rests again.
        const auto dragged = [&](qreal dy) {
            toEdge();
            QString during;
            const QPointF start(160, c.header ? 150 : 500);
            TouchSimulator::press(start);
            for (int i = 1; i <= 10; ++i) {
                TouchSimulator::move(start + QPointF(0, sign * dy * i / 10), 40);
                if (i == 5)
                    during = control->statusText();
            }
            TouchSimulator::release(start + QPointF(0, sign * dy), 200);
            EXPECT_TRUE(testsupport::waitFor([&] { return !list->isDecelerating(); }));
            return std::pair(during, control->statusText());
        };

        EXPECT_EQ(control->statusText(), first);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(dragged(60), std::pair(first, first)); // short of the band, twice

        dragged(220);
        EXPECT_TRUE(control->isRefreshing());
        control->endRefreshing();
        EXPECT_TRUE(testsupport::waitFor([&] { return !list->isDecelerating(); }));
        EXPECT_EQ(control->statusText(), c.ownIdle);
        EXPECT_EQ(dragged(60), std::pair(c.ownIdle, c.ownIdle));
        // Set again after that pull, it changes nothing.
        control->setFirstIdleText(first);
        EXPECT_EQ(control->statusText(), c.ownIdle);
        delete list;
    }
}

// Closing the load-more band puts a list that was shorter than its view back at its top, as
// it stood before the pull, whatever rows came meanwhile; a longer list stays on the rows
// the band uncovered.
TEST_F(RefreshTest, ClosingTheFooterPutsAShortListBackAtItsTop)
{
    struct Case {
        int rowsBefore;
        int rowsAfter;
        bool backAtTop;
    } cases[] = {
        {0, 30, true},
        {2, 30, true},
        {2, 2, true},
        {30, 50, false},
    };
    auto *footer = new LoadMoreFooter(table, {});
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rowsBefore << " rows, then " << c.rowsAfter);
        notices.count = c.rowsBefore;
        table->reloadData();
        table->setContentOffset(QPointF(0, std::max(table->maximumOffset().y(), table->minimumOffset().y())));
        pull(-220);
        ASSERT_TRUE(footer->isRefreshing());
        ASSERT_TRUE(testsupport::waitFor([&] { return settled(); }));
        testsupport::spin(std::chrono::milliseconds(400));
        const qreal band = table->contentOffset().y();
        EXPECT_EQ(band, table->maximumOffset().y());
        notices.count = c.rowsAfter;
        table->reloadData();
        footer->endRefreshing();
        ASSERT_TRUE(testsupport::waitFor([&] { return settled() && !table->isDragging(); }));
        testsupport::spin(std::chrono::milliseconds(400));
        EXPECT_EQ(table->contentOffset().y(), c.backAtTop ? 0 : band);
        EXPECT_EQ(table->contentInset().bottom, 0);
    }
}

// The arrow and the spinner stand left of the band's longest line whatever its lines say: in
// each state of the header and the footer, with a first idle text short or long, and before
// and after the header's last-update line changes with a refresh.
TEST_F(RefreshTest, TheArrowAndTheSpinnerStandLeftOfTheLongestLine)
{
    struct Case {
        const char *name;
        bool header;
        QString firstIdle;
    } cases[] = {
        {"header", true, {}},
        {"header, short first text", true, QStringLiteral("刷新")},
        {"header, the notices' first text", true, QStringLiteral("下拉可以加载更多数据")},
        {"header, long first text", true, QStringLiteral("下拉可以加载更多数据，松开立即加载更多数据")},
        {"footer", false, {}},
        {"footer, short first text", false, QStringLiteral("加载")},
        {"footer, long first text", false, QStringLiteral("上拉可以加载更多数据，松开立即加载更多数据")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *list = addList();
        RefreshControl *control = c.header ? static_cast<RefreshControl *>(new RefreshHeader(list, {}))
                                           : static_cast<RefreshControl *>(new LoadMoreFooter(list, {}));
        if (!c.firstIdle.isEmpty())
            control->setFirstIdleText(c.firstIdle);
        QStringList seen;
        const auto clearOfTheText = [&](const char *moment) {
            EXPECT_TRUE(testsupport::indicatorLeftOfTheText(control, &seen)) << moment;
        };
        clearOfTheText("idle");
        const qreal sign = c.header ? 1 : -1;
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            list->setContentOffset(c.header ? list->minimumOffset() : list->maximumOffset());
            const QPointF start(160, c.header ? 150 : 500);
            TouchSimulator::press(start);
            for (int i = 1; i <= 10; ++i)
                TouchSimulator::move(start + QPointF(0, sign * 220 * i / 10), 40);
            EXPECT_EQ(control->state(), RefreshControl::State::Pulling);
            clearOfTheText("pulled past the band");
            TouchSimulator::release(start + QPointF(0, sign * 220), 200);
            ASSERT_TRUE(control->isRefreshing());
            clearOfTheText("refreshing");
            control->endRefreshing();
            ASSERT_TRUE(testsupport::waitFor([&] { return !list->isDecelerating(); }));
            clearOfTheText("idle again");
        }
        testsupport::screenshot(control, QStringLiteral("pull-band-%1").arg(QString::fromUtf8(c.name)));
        // Every text the band showed was looked at.
        EXPECT_GE(QSet<QString>(seen.begin(), seen.end()).size(), c.header ? 4 : 3) << seen.join(QLatin1String(" | ")).toStdString();
        delete list;
    }
}
