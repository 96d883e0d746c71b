/*
 * Drives the calendar view with real mouse events and checks what its grids and tiles then show. A
 * Chooser plays both delegate and data source: it hands out sizes, tiles and event counts and
 * records the selections and frames reported to it. The fixture puts views into a visible host and
 * waits until the previous, selected and following grids are filled and no slide runs, since pages
 * arrive later than the call that asks for them. Other tests look at a grid, a tile or the weekday
 * bar alone.
 */
#include "widgets/LunarCalendar.h"
#include "widgets/NSDateCalendar.h"
#include "widgets/QNCalendarLogic.h"
#include "widgets/QNMOXLUnitTileView.h"
#include "widgets/QNUnitGridView.h"
#include "widgets/QNUnitView.h"
#include "widgets/QNUnitViewDataSource.h"
#include "widgets/QNUnitViewDelegate.h"
#include "widgets/QNWeekdaysBarView.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"

#include "support/LocalZone.h"
#include "support/TestSupport.h"

#include <QDate>
#include <QFile>
#include <QTest>
#include <QTime>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

QDateTime day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0), Qt::LocalTime); }
QNCalendarDate cd(int y, int m, int d) { return QNCalendarDate::dateWithYearMonthDay(y, m, d); }
// Turns a missing day into "none", so it can be compared and printed without dereferencing an
// empty optional.
QString iso(const std::optional<QNCalendarDate> &d) { return d ? d->toQDate().toString(Qt::ISODate) : QStringLiteral("none"); }

// The date chooser's setup: the app's tiles of 46 x 56 points and event counts per day.
class Chooser : public QNUnitViewDelegate, public QNUnitViewDataSource {
public:
    // When false, the size methods answer nothing and no tile is supplied, which leaves the view
    // to its own defaults.
    bool answerSizes = true;
    std::map<QDate, qint64> events;
    // In order of arrival. The day a view opens on is reported too, so the first entry is the
    // opening day.
    QList<QDate> selections;
    QList<QRectF> updatedFrames;

    std::optional<double> heightOfUnitTileViewsInUnitView(QNUnitView *) override
    {
        return answerSizes ? std::optional(56.0) : std::nullopt;
    }
    std::optional<double> widthOfUnitTileViewsInUnitView(QNUnitView *) override
    {
        return answerSizes ? std::optional(46.0) : std::nullopt;
    }
    void unitViewUpdatedFrameTo(QNUnitView *, const QRectF &frame) override { updatedFrames << frame; }
    QNUnitTileView *unitTileViewInUnitView(QNUnitView *) override
    {
        // A new tile for each call, with no pointer kept here, so the caller takes it over.
        return answerSizes ? new QNMOXLUnitTileView(QRectF(0, 0, 46, 56)) : nullptr;
    }
    void unitViewSelectedDate(QNUnitView *, const QDateTime &date) override { selections << date.date(); }
    bool unitViewNumberOfEventsInCalendarDate(QNUnitView *, const QNCalendarDate &date,
                                              const CountCompletion &completion) override
    {
        const auto found = events.find(date.toQDate());
        // Answers before returning, so counts are known as soon as the view has asked. A day
        // without an entry counts 0.
        completion(found == events.end() ? 0 : found->second);
        return true;
    }
};

class CalendarViewTest : public testsupport::SandboxTest {
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        // A static setting that outlasts the test, which is why TearDown puts it back to 1.
        platform::Animation::setSpeedFactor(0.05);
        host = std::make_unique<platform::View>(QRectF(0, 0, 320, 568));
        host->setBackgroundColor(Qt::white);
        host->show();
    }
    void TearDown() override
    {
        // The host goes first, then the loop runs briefly so that work still queued can finish
        // before the base class ends the sandbox.
        host.reset();
        testsupport::spin(std::chrono::milliseconds(50));
        platform::Animation::setSpeedFactor(1);
        SandboxTest::TearDown();
    }

    // Returns a view whose three grids are filled. Tests that build several delete each one before
    // making the next.
    QNUnitView *makeView(int unitType, const QDateTime &selected, int rule = QNAlignmentRuleTop, qreal y = 0)
    {
        auto *view = new QNUnitView(QRectF(0, 0, 320, 400), unitType, selected, rule, &chooser, &chooser);
        // The view sets its own height, so the frame is read back and only its top is moved.
        QRectF f = view->frame();
        f.moveTop(y);
        view->setFrame(f);
        host->addSubview(view);
        // An ASSERT cannot be used in a function that returns a value, so a view that never
        // settles is reported and the test goes on.
        EXPECT_TRUE(settled(view));
        return view;
    }

    // Every grid filled for the day it holds and no slide running.
    static bool settled(QNUnitView *view)
    {
        return testsupport::waitFor([view] {
            if (view->isSliding() || !view->followingUnitGridView()->selectedDate())
                return false;
            for (QNUnitGridView *grid : {view->previousUnitGridView(), view->selectedUnitGridView(), view->followingUnitGridView()}) {
                // A grid knows its selected day before its tiles are filled. It counts as filled
                // once a tile of its unit shows that very day; until then the tiles may be empty
                // or show an older page.
                const auto &selected = grid->selectedDate();
                const auto &days = grid->tileViewsInSelectedUnit();
                const bool holds = selected && std::any_of(days.begin(), days.end(), [&](QNUnitTileView *t) {
                    return t->date()->compare(*selected) == 0;
                });
                if (!holds)
                    return false;
            }
            return true;
        });
    }

    // Searches the neighbours' days on the page as well, skips tiles without a date and returns
    // null when the day is not shown.
    static QNUnitTileView *tile(QNUnitGridView *grid, const QNCalendarDate &date)
    {
        for (QNUnitTileView *t : grid->unitType() == QNUnitTypeWeek ? grid->weekTileViews() : grid->monthTileViews()) {
            if (t->date() && t->date()->compare(date) == 0)
                return t;
        }
        return nullptr;
    }

    // Counts over the whole grid rather than the selected unit, so a selection left behind on some
    // other tile is found too.
    static int selectedTiles(QNUnitGridView *grid)
    {
        const auto &tiles = grid->unitType() == QNUnitTypeWeek ? grid->weekTileViews() : grid->monthTileViews();
        return int(std::count_if(tiles.begin(), tiles.end(), [](QNUnitTileView *t) { return t->selected(); }));
    }

    static void tap(platform::View *view)
    {
        // Returns from tap() only; the calling test continues with the failure recorded.
        ASSERT_TRUE(view);
        QTest::mouseClick(view, Qt::LeftButton, {}, view->rect().center());
    }

    static void swipe(platform::View *view, int dx)
    {
        // The path is centred on the view. With dx = -120 the press is 60 points right of the
        // middle, the move reaches the middle and the release is 60 points left of it.
        const QPoint from = view->rect().center() - QPoint(dx / 2, 0);
        QTest::mousePress(view, Qt::LeftButton, {}, from, 10);
        QTest::mouseMove(view, from + QPoint(dx / 2, 0), 10);
        QTest::mouseRelease(view, Qt::LeftButton, {}, from + QPoint(dx, 0), 10);
    }

    // Views hold pointers to this object, so it stands before host and is destroyed after it.
    Chooser chooser;
    std::unique_ptr<platform::View> host;
};

} // namespace

TEST_F(CalendarViewTest, MonthViewHeightFollowsItsWeeks)
{
    // Leading, own and trailing days fill the rows exactly: 0 + 28 + 0 = 4 × 7 for February, 0 +
    // 31 + 4 = 5 × 7 for March and 6 + 31 + 5 = 6 × 7 for August.
    struct Case {
        QDate day;
        int rows, leading, trailing;
        const char *first, *last;
    } cases[] = {
        {QDate(2015, 2, 10), 4, 0, 0, "2015-02-01", "2015-02-28"},
        {QDate(2015, 3, 10), 5, 0, 4, "2015-03-01", "2015-04-04"},
        {QDate(2015, 8, 10), 6, 6, 5, "2015-07-26", "2015-09-05"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
        QNUnitView *view = makeView(QNUnitTypeMonth, QDateTime(c.day, QTime(0, 0), Qt::LocalTime));
        QNUnitGridView *grid = view->selectedUnitGridView();
        // Each row is 56 high and the weekday bar adds 20, so the heights are 244, 300 and 356.
        // The 400 the view was created with does not survive.
        EXPECT_EQ(view->frame(), QRectF(0, 0, 320, c.rows * 56 + 20));
        EXPECT_EQ(grid->frame().height(), c.rows * 56 + 20);
        // A month grid has 42 tiles whatever the month; monthTilesCount() says how many of them
        // are in use.
        EXPECT_EQ(grid->monthTileViews().size(), 42);
        EXPECT_EQ(grid->monthTilesCount(), c.rows * 7);
        EXPECT_EQ(grid->tileViewsInSelectedUnit().size(), c.day.daysInMonth());
        const auto &tiles = grid->monthTileViews();
        EXPECT_EQ(iso(tiles.first()->date()), QString::fromLatin1(c.first));
        EXPECT_EQ(iso(tiles.at(c.rows * 7 - 1)->date()), QString::fromLatin1(c.last));
        EXPECT_EQ(std::count_if(tiles.begin(), tiles.end(), [](auto *t) { return t->previousUnit(); }), c.leading);
        // Only the rows in use are counted, because tiles beyond them are not part of the page.
        EXPECT_EQ(std::count_if(tiles.begin(), tiles.begin() + c.rows * 7, [](auto *t) { return t->nextUnit(); }),
                  c.trailing);
        EXPECT_EQ(iso(grid->selectedUnitTileView()->date()), c.day.toString(Qt::ISODate));
        EXPECT_EQ(selectedTiles(grid), 1);
        // The neighbours are filled in advance for the same day number one month away.
        EXPECT_EQ(iso(view->previousUnitGridView()->selectedDate()), c.day.addMonths(-1).toString(Qt::ISODate));
        EXPECT_EQ(iso(view->followingUnitGridView()->selectedDate()), c.day.addMonths(1).toString(Qt::ISODate));
        delete view;
    }
    // The data source heard of the first day once per view, while each was being made.
    EXPECT_EQ(chooser.selections, (QList<QDate>{QDate(2015, 2, 10), QDate(2015, 3, 10), QDate(2015, 8, 10)}));
}

TEST_F(CalendarViewTest, TilesShowLunarTextsAndEventCounts)
{
    chooser.events = {{QDate(2015, 2, 14), 3}};
    QNUnitView *view = makeView(QNUnitTypeMonth, day(2015, 2, 10));
    QNUnitGridView *grid = view->selectedUnitGridView();
    // The line under the day shows a solar term where there is one, and the lunar day otherwise.
    // 19 February 2015 is the first day of the lunar year and also the term 雨水, and the term wins.
    struct Text {
        QNCalendarDate date;
        const char *day, *lunar;
    } texts[] = {
        {cd(2015, 2, 19), "19", "雨水"}, {cd(2015, 2, 18), "18", "三十"}, {cd(2015, 2, 20), "20", "初二"},
        {cd(2015, 2, 4), "4", "立春"},   {cd(2015, 2, 1), "1", "十三"},
    };
    for (const Text &t : texts) {
        QNUnitTileView *tileView = tile(grid, t.date);
        ASSERT_TRUE(tileView) << t.day;
        EXPECT_EQ(tileView->dayLabel()->text(), QString::fromLatin1(t.day));
        EXPECT_EQ(tileView->lunarLabel()->text(), QString::fromUtf8(t.lunar));
    }
    ASSERT_TRUE(testsupport::waitFor([&] { return tile(grid, cd(2015, 2, 14))->eventsCount() == 3; }));
    EXPECT_EQ(tile(grid, cd(2015, 2, 14))->eventCountLabel()->text(), QStringLiteral("3"));
    // A count of 0 leaves the label empty instead of showing "0".
    EXPECT_EQ(tile(grid, cd(2015, 2, 15))->eventCountLabel()->text(), QString());

    chooser.events[QDate(2015, 2, 15)] = 2;
    // No wait is needed after this, since the Chooser answers within the call.
    view->reloadEventsWithDate(day(2015, 2, 15));
    EXPECT_EQ(tile(grid, cd(2015, 2, 15))->eventCountLabel()->text(), QStringLiteral("2"));
}

TEST_F(CalendarViewTest, DefaultSizesWhenTheDelegateAnswersNothing)
{
    chooser.answerSizes = false;
    for (int unitType : {int(QNUnitTypeMonth), int(QNUnitTypeWeek)}) {
        QNUnitView *view = makeView(unitType, day(2015, 3, 10));
        QNUnitGridView *grid = view->selectedUnitGridView();
        // The default height depends on the unit, 60 for a week and 46 for a month, while the
        // width is 46 for both.
        const double height = unitType == QNUnitTypeWeek ? 60 : 46;
        EXPECT_EQ(grid->unitTileViewWidth(), 46);
        EXPECT_EQ(grid->unitTileViewHeight(), height);
        // The second tile of the last row in use.
        const auto &tiles = unitType == QNUnitTypeWeek ? grid->weekTileViews() : grid->monthTileViews();
        const int lastRow = unitType == QNUnitTypeWeek ? 0 : 4;
        // March 2015 uses five rows, so for the month this is tile 29 at x = 46 and y = 20 + 4 ×
        // 46 = 204. The week has a single row and gives tile 1 at y = 20.
        EXPECT_EQ(tiles.at(lastRow * 7 + 1)->frame(), QRectF(46, 20 + lastRow * height, 46, height));
        EXPECT_EQ(grid->weekdaysBarView()->frame(), QRectF(0, 0, 320, 20));
        EXPECT_EQ(view->frame().height(), (unitType == QNUnitTypeWeek ? 1 : 5) * height + 20);
        delete view;
    }
}

TEST_F(CalendarViewTest, SwipesSlideToTheAssociatedDayAndKeepTheAlignedEdge)
{
    struct Case {
        int unitType, rule;
        QDate start;
        // Negative runs leftwards and brings in the following unit, positive the previous one.
        int dx;
        QDate selected;
        qreal height;
    } cases[] = {
        // 31 January: the following month's associated day is the last of February.
        {QNUnitTypeMonth, QNAlignmentRuleTop, QDate(2015, 1, 31), -120, QDate(2015, 2, 28), 4 * 56 + 20},
        {QNUnitTypeMonth, QNAlignmentRuleBottom, QDate(2015, 1, 31), -120, QDate(2015, 2, 28), 4 * 56 + 20},
        {QNUnitTypeMonth, QNAlignmentRuleBottom, QDate(2015, 3, 31), 120, QDate(2015, 2, 28), 4 * 56 + 20},
        {QNUnitTypeMonth, QNAlignmentRuleTop, QDate(2015, 7, 15), -120, QDate(2015, 8, 15), 6 * 56 + 20},
        {QNUnitTypeWeek, QNAlignmentRuleTop, QDate(2015, 4, 2), -120, QDate(2015, 4, 9), 56 + 20},
        {QNUnitTypeWeek, QNAlignmentRuleBottom, QDate(2015, 11, 28), -120, QDate(2015, 11, 30), 56 + 20},
        {QNUnitTypeWeek, QNAlignmentRuleTop, QDate(2015, 4, 2), 120, QDate(2015, 3, 31), 56 + 20},
    };
    // In weeks, too, the associated day stays within the unit arrived at. From Saturday 28
    // November the next page holds 29 and 30 November, so the 30th is selected. From 2 April
    // backwards comes March's part of the same row, which ends on the 31st.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start.toString(Qt::ISODate).toStdString() + " " + std::to_string(c.dx) + " rule "
                     + std::to_string(c.rule) + " type " + std::to_string(c.unitType));
        // Cleared before the view is made, so entry 0 is the opening day and entry 1 the day the
        // swipe selects.
        chooser.selections.clear();
        QNUnitView *view = makeView(c.unitType, QDateTime(c.start, QTime(0, 0), Qt::LocalTime), c.rule, 100);
        const QRectF start = view->frame();
        // Remembered before the swipe, because the grids change roles: the one that slides in
        // becomes the selected grid itself, and its page is not copied into another.
        QNUnitGridView *incoming = c.dx < 0 ? view->followingUnitGridView() : view->previousUnitGridView();
        swipe(view->calendarView(), c.dx);
        EXPECT_TRUE(view->isSliding());
        ASSERT_TRUE(settled(view));
        EXPECT_EQ(view->selectedUnitGridView(), incoming);
        EXPECT_EQ(view->selectedDate().date(), c.selected);
        // value() gives an invalid date when nothing was reported, so a lost selection fails here
        // and does not stop the run by a bad index.
        EXPECT_EQ(chooser.selections.value(1), c.selected);
        EXPECT_EQ(iso(view->selectedUnitGridView()->selectedUnitTileView()->date()), c.selected.toString(Qt::ISODate));
        EXPECT_EQ(selectedTiles(view->selectedUnitGridView()), 1);
        // Both neighbours hold the new day's associated days, the grid that slid out too.
        const QDateTime selected = view->selectedDate();
        // The expected neighbours are computed from the day selected now, not from the starting
        // day. After 31 January and a swipe to 28 February, the following grid has to hold the
        // associated day of the 28th.
        const bool week = c.unitType == QNUnitTypeWeek;
        const QDateTime before = week ? NSDateCalendar::associateDayOfThePreviousWeek(selected)
                                      : NSDateCalendar::associateDayOfThePreviousMonth(selected);
        const QDateTime after = week ? NSDateCalendar::associateDayOfTheFollowingWeek(selected)
                                     : NSDateCalendar::associateDayOfTheFollowingMonth(selected);
        EXPECT_EQ(iso(view->previousUnitGridView()->selectedDate()), before.date().toString(Qt::ISODate));
        EXPECT_EQ(iso(view->followingUnitGridView()->selectedDate()), after.date().toString(Qt::ISODate));
        EXPECT_EQ(view->frame().height(), c.height);
        // January 2015 has five rows and February four, so the height drops from 300 to 244. With
        // the top at 100, the top rule leaves it there, while the bottom rule moves it to 156 and
        // keeps the bottom at 400.
        if (c.rule == QNAlignmentRuleBottom)
            EXPECT_EQ(view->frame().bottom(), start.bottom());
        else
            EXPECT_EQ(view->frame().top(), start.top());
        // With the roles exchanged, the neighbours must again wait one view width to either side,
        // ready for the next slide.
        EXPECT_EQ(view->selectedUnitGridView()->frame().topLeft(), QPointF(0, 0));
        EXPECT_EQ(view->previousUnitGridView()->frame().x(), -320);
        EXPECT_EQ(view->followingUnitGridView()->frame().x(), 320);
        // The delegate's last report has to match where the view came to rest.
        EXPECT_EQ(chooser.updatedFrames.value(chooser.updatedFrames.size() - 1), view->frame());
        delete view;
    }
}

TEST_F(CalendarViewTest, MovesDuringASlideAreIgnored)
{
    QNUnitView *view = makeView(QNUnitTypeMonth, day(2015, 5, 10));
    // Starts the slide to June. The calls after it arrive while it runs and must neither act nor
    // be queued.
    view->selectorForSwipeLeftGR();
    view->selectorForSwipeLeftGR();
    view->selectorForSwipeRightGR();
    // May is still the selected grid at this moment: its page begins with 26 to 30 April, whereas
    // June's page does not show 30 April.
    tap(tile(view->selectedUnitGridView(), cd(2015, 4, 30)));
    ASSERT_TRUE(settled(view));
    // Gives a move that was wrongly kept back the time to begin.
    testsupport::spin(std::chrono::milliseconds(100));
    EXPECT_EQ(view->selectedDate(), day(2015, 6, 10));
    EXPECT_EQ(chooser.selections, (QList<QDate>{QDate(2015, 5, 10), QDate(2015, 6, 10)}));
    // The arrow actions work again once the slide is over.
    view->selectorForSwipeRightGR();
    ASSERT_TRUE(settled(view));
    EXPECT_EQ(view->selectedDate(), day(2015, 5, 10));
}

TEST_F(CalendarViewTest, TappingDaysSelectsThem)
{
    QNUnitView *view = makeView(QNUnitTypeMonth, day(2015, 8, 10));
    QNUnitGridView *grid = view->selectedUnitGridView();
    // A day of the shown month is selected within the tap, without a slide, so the checks follow
    // at once. The neighbours are refilled for the 20th in the same step.
    tap(tile(grid, cd(2015, 8, 20)));
    EXPECT_EQ(view->selectedDate(), day(2015, 8, 20));
    EXPECT_EQ(iso(grid->selectedUnitTileView()->date()), QStringLiteral("2015-08-20"));
    EXPECT_EQ(selectedTiles(grid), 1);
    EXPECT_EQ(iso(view->previousUnitGridView()->selectedDate()), QStringLiteral("2015-07-20"));
    EXPECT_EQ(iso(view->followingUnitGridView()->selectedDate()), QStringLiteral("2015-09-20"));
    // The selected day again: nobody hears of it.
    tap(tile(grid, cd(2015, 8, 20)));
    EXPECT_EQ(chooser.selections, (QList<QDate>{QDate(2015, 8, 10), QDate(2015, 8, 20)}));

    // A day of the previous month slides there and selects that very day.
    tap(tile(grid, cd(2015, 7, 28)));
    ASSERT_TRUE(settled(view));
    // A swipe would have gone to 10 or 20 July by association; the tap keeps the day that was
    // touched.
    EXPECT_EQ(view->selectedDate(), day(2015, 7, 28));
    EXPECT_EQ(iso(view->selectedUnitGridView()->selectedUnitTileView()->date()), QStringLiteral("2015-07-28"));
    EXPECT_EQ(selectedTiles(view->selectedUnitGridView()), 1);
    // And one of the following month.
    QNUnitTileView *first = tile(view->selectedUnitGridView(), cd(2015, 8, 1));
    // 1 August is the only trailing day on July's page, as 3 + 31 + 1 fills five rows.
    ASSERT_TRUE(first && first->nextUnit());
    tap(first);
    ASSERT_TRUE(settled(view));
    EXPECT_EQ(view->selectedDate(), day(2015, 8, 1));
    EXPECT_EQ(iso(view->selectedUnitGridView()->selectedUnitTileView()->date()), QStringLiteral("2015-08-01"));
    EXPECT_EQ(iso(view->previousUnitGridView()->selectedDate()), QStringLiteral("2015-07-01"));
}

// A day whose midnight the clock skips, in the zones that skip one, and in Asia/Shanghai: the
// view opens on it, or a tap on it from the day after selects it, as its first moment.
TEST_F(CalendarViewTest, ADayWhoseMidnightTheClockSkipsOpensAndATapSelectsIt)
{
    QList<testsupport::LocalZone::SkippedMidnight> rows = testsupport::LocalZone::skippedMidnights2026();
    // Shanghai has an ordinary midnight on this day, so the same checks also run where no hour is
    // missing.
    rows.append({"Asia/Shanghai", QDate(2026, 9, 6)});
    for (const auto &row : rows) {
        for (const int unitType : {QNUnitTypeMonth, QNUnitTypeWeek}) {
            for (const bool tapped : {false, true}) {
                SCOPED_TRACE(row.zone.toStdString() + (unitType == QNUnitTypeWeek ? " week" : " month")
                             + (tapped ? " tapped" : " opened"));
                // Must exist before the times below are built, because they are read as local
                // time. The zone lasts until the end of this pass.
                const testsupport::LocalZone zone(row.zone);
                const QDateTime dayStart = zone.moment(row.day, QTime(0, 0));
                ASSERT_TRUE(dayStart.isValid());
                chooser.selections.clear();
                const auto skipped = QNCalendarDate::dateFromQDate(row.day);
                // The tap case opens on noon of the next day, an hour that does not depend on
                // midnight, and reaches the day itself only through its tile.
                QNUnitView *view = makeView(unitType, tapped ? QDateTime(row.day.addDays(1), QTime(12, 0), Qt::LocalTime)
                                                             : skipped.nsDate());
                if (tapped) {
                    tap(tile(view->selectedUnitGridView(), skipped));
                    ASSERT_TRUE(settled(view));
                }
                EXPECT_EQ(testsupport::LocalZone::shown(view->selectedDate()), testsupport::LocalZone::shown(dayStart));
                // The last entry is the one that counts, since opening on the next day has already
                // reported a selection in the tap case.
                EXPECT_EQ(chooser.selections.value(chooser.selections.size() - 1), row.day);
                QNUnitTileView *selectedTile = view->selectedUnitGridView()->selectedUnitTileView();
                EXPECT_TRUE(selectedTile && selectedTile->date()->compare(skipped) == 0);
                delete view;
                // Lets work left over from the deleted view run while the zone is still set.
                testsupport::spin();
            }
        }
    }
}

TEST_F(CalendarViewTest, LongPressSelectsOnceThroughTheTapPath)
{
    QNUnitView *view = makeView(QNUnitTypeMonth, day(2015, 8, 10));
    QNUnitGridView *grid = view->selectedUnitGridView();
    QNUnitTileView *pressed = tile(grid, cd(2015, 8, 12));
    const QPoint centre = pressed->rect().center();
    // Press, hold, small moves and release form one gesture. The hold selects the day, and neither
    // the moves nor the release may report it a second time.
    QTest::mousePress(pressed, Qt::LeftButton, {}, centre);
    testsupport::spin(std::chrono::milliseconds(700));
    QTest::mouseMove(pressed, centre + QPoint(2, 0));
    QTest::mouseMove(pressed, centre + QPoint(3, 1));
    QTest::mouseRelease(pressed, Qt::LeftButton, {}, centre + QPoint(3, 1));
    EXPECT_TRUE(pressed->selected());
    EXPECT_EQ(selectedTiles(grid), 1);
    EXPECT_EQ(view->selectedDate(), day(2015, 8, 12));
    EXPECT_EQ(chooser.selections, (QList<QDate>{QDate(2015, 8, 10), QDate(2015, 8, 12)}));

    // A long press on a day of another month does nothing.
    QNUnitTileView *other = tile(grid, cd(2015, 7, 30));
    QTest::mousePress(other, Qt::LeftButton, {}, other->rect().center());
    testsupport::spin(std::chrono::milliseconds(700));
    // Checked while the button is still down, so it is the hold alone that is seen to do nothing.
    EXPECT_FALSE(other->selected());
    EXPECT_FALSE(view->isSliding());
    QTest::mouseRelease(other, Qt::LeftButton, {}, other->rect().center());
}

TEST_F(CalendarViewTest, SelectDateRefillsForAnotherYear)
{
    QNUnitView *view = makeView(QNUnitTypeMonth, day(2015, 3, 10));
    // The day is already selected, so only the opening entry remains in the list.
    view->selectDate(day(2015, 3, 10));
    EXPECT_EQ(chooser.selections.size(), 1);
    // Same day and month, different year: comparing month or day numbers alone would take the page
    // for the right one.
    view->selectDate(day(2016, 3, 10));
    ASSERT_TRUE(settled(view));
    // Both Marches use five rows, so the height stays at 300, and still one frame is reported.
    ASSERT_TRUE(testsupport::waitFor([&] { return chooser.updatedFrames.size() == 1; }));
    for (QNUnitGridView *grid : {view->previousUnitGridView(), view->selectedUnitGridView(), view->followingUnitGridView()})
        EXPECT_EQ(grid->tileViewsInSelectedUnit().first()->date()->year(), 2016);
    // March 2016 begins on a Tuesday and spans 5 rows.
    EXPECT_EQ(iso(view->selectedUnitGridView()->monthTileViews().first()->date()), QStringLiteral("2016-02-28"));
    EXPECT_EQ(view->frame().height(), 5 * 56 + 20);
    EXPECT_EQ(chooser.selections.last(), QDate(2016, 3, 10));
}

TEST_F(CalendarViewTest, StaleFillsAreDropped)
{
    // November comes from its cache file at once; the months asked before it must be computed
    // and answer later.
    {
        // This logic only prepares November's file. Waiting for the file ensures the grid below
        // finds it.
        QNCalendarLogic writer;
        bool written = false;
        writer.getMonthCalendarDataByDate(day(2015, 11, 1), [&](auto &&...) { written = true; });
        ASSERT_TRUE(testsupport::waitFor([&] { return written && QFile::exists(QNCalendarLogic::monthFilePath(QDate(2015, 11, 1))); }));
    }
    QNUnitGridView grid(QRectF(0, 0, 322, 400), QNUnitTypeMonth);
    // Eleven requests without running the event loop in between, so ten of them are outdated
    // before their answers can be used.
    for (int month = 1; month <= 11; ++month)
        grid.setSelectedDate(cd(2015, month, 10));
    // Each request takes the next number, and the outdated ones count as well.
    EXPECT_EQ(grid.fillGeneration(), 11u);
    // Ten files on disk mean the slow months have been computed, so their late pages had the
    // chance to overwrite November.
    ASSERT_TRUE(testsupport::waitFor([] {
        for (int month = 1; month <= 10; ++month) {
            if (!QFile::exists(QNCalendarLogic::monthFilePath(QDate(2015, month, 1))))
                return false;
        }
        return true;
    }));
    // The page of the month arrives a turn after its file.
    ASSERT_TRUE(testsupport::waitFor([&] {
        return !grid.tileViewsInSelectedUnit().isEmpty() && iso(grid.tileViewsInSelectedUnit().first()->date()) == QStringLiteral("2015-11-01");
    }));
    ASSERT_TRUE(grid.selectedUnitTileView());
    EXPECT_EQ(iso(grid.selectedUnitTileView()->date()), QStringLiteral("2015-11-10"));
    // November 2015 begins on a Sunday, so 30 days and 5 of December fill five rows.
    EXPECT_EQ(grid.monthTilesCount(), 35);
}

TEST(CalendarTiles, AppTileLayoutAndColours)
{
    QNMOXLUnitTileView tileView(QRectF(0, 0, 46, 56));
    // The lunar text takes the bottom fifth of the tile: 56 × 0.8 = 44.8 and 56 × 0.2 = 11.2. The
    // event count sits in the top right corner, at 46 - 20 = 26.
    EXPECT_EQ(tileView.lunarLabel()->frame(), QRectF(0, 44.8, 46, 11.2));
    EXPECT_EQ(tileView.eventCountLabel()->frame(), QRectF(26, 0, 20, 10));
    EXPECT_FALSE(tileView.lunarLabel()->hidden());
    EXPECT_FALSE(tileView.eventCountLabel()->hidden());

    // The rows fix the order of precedence: belonging to another unit beats being selected, which
    // beats being today.
    struct State {
        bool other, selected, today;
        QColor colour;
    } states[] = {
        {true, true, true, QNMOXLUnitTileView::otherUnitColor()},  {true, false, false, QNMOXLUnitTileView::otherUnitColor()},
        {false, true, true, QNMOXLUnitTileView::selectedColor()},  {false, false, true, QNMOXLUnitTileView::todayColor()},
        {false, false, false, QNMOXLUnitTileView::dayColor()},
    };
    for (const State &s : states) {
        tileView.updateUnitTileViewShowing(s.other, s.selected, s.today, 0);
        EXPECT_EQ(tileView.dayLabel()->textColor(), s.colour);
        EXPECT_EQ(tileView.lunarLabel()->textColor(), s.colour);
    }
    // If these two were equal, the table above could not tell a selected day from today.
    EXPECT_NE(QNMOXLUnitTileView::selectedColor(), QNMOXLUnitTileView::todayColor());

    // Today, through the tile's own state.
    tileView.setDate(QNCalendarDate::dateFromQDate(QDate::currentDate()));
    tileView.setSelected(false);
    tileView.updateShowing();
    EXPECT_EQ(tileView.dayLabel()->textColor(), QNMOXLUnitTileView::todayColor());
    // Today shown on a neighbouring month's page takes the other unit's colour.
    tileView.setNextUnit(true);
    tileView.updateShowing();
    EXPECT_EQ(tileView.dayLabel()->textColor(), QNMOXLUnitTileView::otherUnitColor());

    // The same day again leaves the labels alone.
    tileView.setDate(cd(2015, 2, 19));
    // The "x" is a marker: had the second setDate() written the label again, it would read "19".
    tileView.dayLabel()->setText("x");
    tileView.setDate(cd(2015, 2, 19));
    EXPECT_EQ(tileView.dayLabel()->text(), QStringLiteral("x"));
    // For this year there is no lunar text, and the day number is shown all the same.
    tileView.setDate(cd(1899, 5, 1));
    EXPECT_EQ(tileView.dayLabel()->text(), QStringLiteral("1"));
    EXPECT_EQ(tileView.lunarLabel()->text(), QString());
}

TEST(CalendarTiles, WeekdayBarStartsOnSunday)
{
    QNWeekdaysBarView bar(QRectF(0, 0, 322, 30));
    // Asserted first, because the loop below indexes the labels.
    ASSERT_EQ(bar.weekdayLabels().size(), 7);
    EXPECT_EQ(bar.weekdays(), (QStringList{"周日", "周一", "周二", "周三", "周四", "周五", "周六"}));
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(bar.weekdayLabels().at(i)->text(), bar.weekdays().at(i));
        // 322 points divide into seven columns of 46, matching the tile width. The labels are 20
        // high although the bar was given 30.
        EXPECT_EQ(bar.weekdayLabels().at(i)->frame(), QRectF(i * 46, 0, 46, 20));
    }
}

TEST_F(CalendarViewTest, Screenshots)
{
    chooser.events = {{QDate(2015, 2, 14), 2}, {QDate(2015, 2, 26), 1}};
    QNUnitView *month = makeView(QNUnitTypeMonth, day(2015, 2, 19));
    // February 2015 needs four rows and is 244 high, so a week view at 300 does not overlap it.
    QNUnitView *week = makeView(QNUnitTypeWeek, day(2015, 4, 2), QNAlignmentRuleTop, 300);
    // The counts must have reached the tiles before the pictures are taken.
    ASSERT_TRUE(testsupport::waitFor([&] { return tile(month->selectedUnitGridView(), cd(2015, 2, 14))->eventsCount() == 2; }));
    EXPECT_EQ(week->frame().top(), 300);
    testsupport::screenshot(host.get(), QStringLiteral("calendar_month_and_week"));
    testsupport::screenshot(month, QStringLiteral("calendar_month"));
    testsupport::screenshot(week, QStringLiteral("calendar_week"));
}

TEST_F(CalendarViewTest, WeekStripMarksTheDaysOfOtherMonths)
{
    struct Case {
        QDate day;
        const char *flags; // per column: p previous unit, s the unit itself, n next unit
    } cases[] = {
        {QDate(2015, 4, 2), "pppssss"},
        {QDate(2015, 3, 31), "sssnnnn"},
        {QDate(2015, 3, 10), "sssssss"},
    };
    for (const Case &c : cases) {
        QNUnitView *view = makeView(QNUnitTypeWeek, QDateTime(c.day, QTime(0, 0), Qt::LocalTime));
        QString flags;
        // Turns the seven flags into one text. The row of 29 March to 4 April gives three 'p' and
        // four 's' when opened for 2 April, but three 's' and four 'n' for 31 March.
        for (QNUnitTileView *t : view->selectedUnitGridView()->weekTileViews())
            flags += t->previousUnit() ? 'p' : t->nextUnit() ? 'n' : 's';
        EXPECT_EQ(flags, QString::fromLatin1(c.flags)) << c.day.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(view->selectedUnitGridView()->weekTilesCount(), 7);
        EXPECT_EQ(view->frame().height(), 56 + 20);
        delete view;
    }
}

TEST_F(CalendarViewTest, GridOfAnUnknownUnitTypeStaysEmpty)
{
    // 7 is neither the month nor the week type.
    QNUnitGridView grid(QRectF(0, 0, 322, 100), 7);
    grid.setSelectedDate(cd(2015, 3, 10));
    // Leaves time for a fill that should not come.
    testsupport::spin(std::chrono::milliseconds(50));
    EXPECT_TRUE(grid.monthTileViews().isEmpty());
    EXPECT_TRUE(grid.weekTileViews().isEmpty());
    // Without rows there is nothing to compute a height from, so the given 100 stays. The date is
    // stored even so.
    EXPECT_EQ(grid.frame().height(), 100);
    EXPECT_EQ(iso(grid.selectedDate()), QStringLiteral("2015-03-10"));
}
