/*
 * Checks the day chooser that the pick-up screen opens from its title bar, and the way the chosen
 * day comes back. A year row, a month arrow or a tap on a day changes the chooser's date, its
 * label and its month view together. Confirming closes the chooser and then posts a notification
 * whose name depends on the calendar type; the pick-up screen takes the date from it and asks the
 * server for that day. The tests run on a set clock, so "today" is known, and the fixture records
 * both notifications in `posts` to compare them with what the screen shows and sends.
 */
#include "PickUpScreenFixture.h"

#include "support/LocalZone.h"

#include "pickup/CalendarViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "widgets/QNUnitTileView.h"
#include "widgets/QNUnitView.h"
#include "support/RequestsOver.h"
#include "support/StillTap.h"

using namespace std::chrono_literals;
using platform::TouchSimulator;

namespace {

// Every post of the two day notifications, with whether the chooser was still up then.
struct DayChooserPosts {
    // The three lists grow together, one entry for each post, so the same index in all of them
    // speaks of the same notification.
    QStringList names;
    QList<QDateTime> dates;
    QList<bool> chooserUp;
};

} // namespace

// Listens for both day notifications during the whole test, whichever of them the chooser posts,
// and holds the steps that bring the chooser up.
class DayChooserTest : public PickUpScreenFixture {
protected:
    void SetUp() override
    {
        PickUpScreenFixture::SetUp();
        auto &center = platform::NotificationCenter::defaultCenter();
        // One callback serves both names. It copies `name`, since the loop's own variable is gone
        // by the time a notification is posted.
        for (const QString &name : {CalendarViewController::kSafePickUpDateSelected, CalendarViewController::kBabyPathDateSelected})
            center.addObserver(&observer, name, [this, name](const platform::Notification &note) {
                posts.names.append(name);
                posts.dates.append(note.userInfo.value(QStringLiteral("date")).toDateTime());
                // Asks at the moment of the post, as a later look could not tell whether the
                // chooser closed before it or after. A post that comes with no screen open counts
                // as false.
                posts.chooserUp.append(screen && screen->presentedViewController() != nullptr);
            });
    }

    void TearDown() override
    {
        // The callback writes to `posts`, so it is taken away before the fixture and the screen it
        // looks at are torn down.
        platform::NotificationCenter::defaultCenter().removeObserver(&observer);
        PickUpScreenFixture::TearDown();
    }

    // The pick-up screen with its calendar button tapped.
    CalendarViewController *openChooser()
    {
        // The rows are awaited before the tap, so the screen's first request is over and does not
        // get counted among those that a test looks for later.
        open(dayReply(names({QStringLiteral("王小明")})));
        EXPECT_TRUE(waitForRows({QStringLiteral("w:王小明")}));
        // The calendar button is the second view in the title. `value(1)` gives null when there is
        // none, and the cast passes that on to the check below.
        auto *button = qobject_cast<platform::Button *>(
            screen->navigationItem()->titleView()->subviews().value(1));
        // GoogleTest's ASSERT macros work only in functions that return nothing. This one returns
        // the chooser, so it uses EXPECT and leaves early by hand.
        EXPECT_NE(button, nullptr);
        if (!button || !TouchSimulator::tap(button))
            return nullptr;
        EXPECT_TRUE(testsupport::waitFor([&] { return screen->presentedViewController() != nullptr; }));
        // The chooser is not presented itself: it is the root of a navigation controller of its
        // own, which gives it a bar with the back and confirm buttons.
        auto *presented = qobject_cast<platform::NavigationController *>(screen->presentedViewController());
        auto *chooser = presented ? qobject_cast<CalendarViewController *>(presented->viewControllers().value(0)) : nullptr;
        // Up once the screen under it is covered.
        EXPECT_TRUE(chooser && testsupport::waitFor([&] { return chooser->unitView && !nav->view()->isVisible(); }));
        // May be null after a failure, so callers assert on it before they use it.
        return chooser;
    }

    // The bar items carry a real button as their custom view, and that is what must be tapped. A
    // missing item gives null.
    static platform::Button *barButton(platform::BarButtonItem *item)
    {
        return item ? qobject_cast<platform::Button *>(item->customView()) : nullptr;
    }

    QObject observer;
    DayChooserPosts posts;
};

TEST_F(DayChooserTest, OpensOnTodayWithTheYearsDownTo1981)
{
    CalendarViewController *chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    auto *title = qobject_cast<platform::Label *>(chooser->navigationItem()->titleView());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("选择日期"));
    EXPECT_EQ(chooser->dateLabel->text(), QStringLiteral("2015年3月9日"));
    EXPECT_EQ(chooser->selectDate, kNow);
    // The years run downwards from the clock's year, so row n stands for 2015 - n.
    EXPECT_EQ(chooser->dateArray.constFirst(), QStringLiteral("2015"));
    EXPECT_EQ(chooser->dateArray.constLast(), QStringLiteral("1981"));
    // Both ends are included: 2015 - 1981 + 1 = 35.
    EXPECT_EQ(chooser->dateArray.size(), 35);
    EXPECT_EQ(chooser->unitView->selectedDate().date(), kNow.date());
    testsupport::spin(200ms);
    platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("pickup-day-chooser-month"));

    // The year list opens and shows "2015年" first.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return chooser->arrowButton; }));
    // The list opens and closes by its height alone: 160 when open, 0 when closed.
    ASSERT_TRUE(testsupport::waitFor([&] { return chooser->dateTable->frame().height() == 160; }));
    EXPECT_TRUE(chooser->arrowButton->isSelected());
    ASSERT_TRUE(testsupport::waitFor([&] { return chooser->dateTable->cellForRow({0, 0}) != nullptr; }));
    EXPECT_EQ(chooser->dateTable->cellForRow({0, 0})->textLabel()->text(), QStringLiteral("2015年"));
    platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("pickup-day-chooser"));

    // 2013 keeps the month and day.
    chooser->dateTable->scrollToRow({2, 0}, platform::TableView::ScrollPosition::None, false);
    // Row 2 is 2015 - 2 = 2013. The row is chosen by a direct call here; a real tap on a year is
    // made in the test of the skipped midnight.
    chooser->chooseYearRow(2);
    EXPECT_EQ(chooser->dateLabel->text(), QStringLiteral("2013年3月9日"));
    EXPECT_EQ(chooser->unitView->selectedDate().date(), QDate(2013, 3, 9));
    ASSERT_TRUE(testsupport::waitFor([&] { return chooser->dateTable->frame().height() == 0; }));
    EXPECT_FALSE(chooser->arrowButton->isSelected());

    // The month arrows move the chosen day with the month.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return chooser->nextButton; }));
    // Waits for the date to change instead of reading it at once, as the month view needs time to
    // move.
    ASSERT_TRUE(testsupport::waitFor([&] { return chooser->selectDate.date() == QDate(2013, 4, 9); }));
    EXPECT_EQ(chooser->dateLabel->text(), QStringLiteral("2013年4月9日"));
}

// The chooser's bar has no hairline under it, and its year list shows its green border all
// round, over the rows that fill it.
TEST_F(DayChooserTest, TheYearListShowsItsBorderAndTheBarNoHairline)
{
    CalendarViewController *chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    auto *presented = qobject_cast<platform::NavigationController *>(screen->presentedViewController());
    ASSERT_NE(presented, nullptr);
    EXPECT_FALSE(presented->navigationBar()->showsShadow());
    EXPECT_FALSE(presented->navigationBar()->backgroundImage().isNull());

    ASSERT_TRUE(testsupport::tapWhenStill([&] { return chooser->arrowButton; }));
    ASSERT_TRUE(testsupport::waitFor([&] { return chooser->dateTable->frame().height() == 160; }));
    // The fourth row must be there before the picture is taken. The border is to be seen over the
    // rows, and a list still empty would not show whether they cover it.
    ASSERT_TRUE(testsupport::waitFor([&] { return chooser->dateTable->cellForRow({0, 3}) != nullptr; }));
    // A picture taken while the list is still growing would have the wrong height and a border
    // halfway.
    ASSERT_TRUE(testsupport::waitFor([] { return platform::Animation::runningCount() == 0; }));
    const QImage shot = chooser->dateTable->snapshot(1.0);
    // At scale 1.0 a pixel is a point, so this is also the list's size on screen. It is asserted
    // because the reads below go as far as column 209 and row 159.
    ASSERT_EQ(shot.size(), QSize(210, 160));
    const QColor green(70, 163, 16);
    // Each side, over the rows and between them.
    for (int at : {5, 20, 39, 40, 100, 150}) {
        EXPECT_EQ(shot.pixelColor(0, at), green) << "left " << at;
        EXPECT_EQ(shot.pixelColor(1, at), green) << "left " << at;
        EXPECT_EQ(shot.pixelColor(209, at), green) << "right " << at;
    }
    for (int at : {5, 105, 204}) {
        EXPECT_EQ(shot.pixelColor(at, 0), green) << "top " << at;
        EXPECT_EQ(shot.pixelColor(at, 159), green) << "bottom " << at;
    }
    platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("pickup-day-chooser-year-list"));
}

TEST_F(DayChooserTest, TheMonthShowsItsWeekdayRowAboveTheDays)
{
    CalendarViewController *chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(testsupport::waitFor([] { return platform::Animation::runningCount() == 0; }));
    QNUnitGridView *grid = chooser->unitView->selectedUnitGridView();
    auto *bar = qobject_cast<platform::ImageView *>(grid->weekdaysBarView());
    ASSERT_NE(bar, nullptr);
    // The row is as big as its picture, on screen at the grid's top, and the days start under it.
    const QSizeF picture = platform::Image::named(QStringLiteral("weekdaysBarView")).size();
    // If the picture were not found its height would be 0, and the position and height checks
    // below could pass without any weekday row.
    ASSERT_GT(picture.height(), 0);
    EXPECT_EQ(bar->frame(), QRectF(QPointF(), picture));
    EXPECT_TRUE(bar->isVisibleOnScreen());
    EXPECT_EQ(grid->monthTileViews().constFirst()->frame().y(), picture.height());
    // 1 March 2015 is a Sunday. With weeks that begin on Sunday its 31 days fill five rows of 56
    // points, 280 in all, and the weekday row comes on top of that.
    EXPECT_EQ(chooser->unitView->frame().height(), 5 * 56 + picture.height()) << "March 2015 spans five weeks";

    // What a person sees: over each of the seven day columns, the row's green with a light
    // weekday character on it.
    const QImage shot = chooser->unitView->snapshot(2.0);
    for (int column = 0; column < 7; ++column) {
        SCOPED_TRACE(column);
        // The picture is taken at scale 2.0, so each position in points is doubled. Columns are 46
        // points wide: for column 3 the point (141, 3) is read at pixel (282, 6), near the
        // column's left edge and clear of the character.
        const QColor ground = shot.pixelColor(2 * (column * 46 + 3), 2 * 3);
        // The three differences are added up and must stay below 12, which leaves room for small
        // changes of shade in the picture.
        EXPECT_LT(std::abs(ground.red() - 0x46) + std::abs(ground.green() - 0xa3) + std::abs(ground.blue() - 0x10), 12)
            << ground.name().toStdString();
        int light = 0;
        // Looks at a box in the middle of the column, for column 0 the points 15 to 30 across and
        // 2 to 17 down, and counts its light pixels. The green has a grey value of about 108, so
        // only the character can pass 200.
        for (int y = 2 * 2; y < 2 * 18; ++y) {
            for (int x = 2 * (column * 46 + 15); x < 2 * std::min(column * 46 + 31, 320); ++x)
                light += qGray(shot.pixel(x, y)) > 200 ? 1 : 0;
        }
        EXPECT_GT(light, 10);
    }
}

TEST_F(DayChooserTest, ADayTheMonthLacksInTheChosenYearCarriesOver)
{
    struct Case {
        QDate from;
        int year;
        QDate to;
    };
    // 29 February is the only day that another year can lack. 2015 has none, so it becomes 1
    // March; 2012 is a leap year and keeps it. The last two cases show that other days stay as
    // they are, down to the earliest year in the list.
    const Case cases[] = {
        {QDate(2016, 2, 29), 2015, QDate(2015, 3, 1)},
        {QDate(2016, 2, 29), 2012, QDate(2012, 2, 29)},
        {QDate(2015, 3, 9), 2013, QDate(2013, 3, 9)},
        {QDate(2014, 12, 31), 1981, QDate(1981, 12, 31)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CalendarViewController::sameDayInYear(c.from, c.year), c.to) << c.from.toString().toStdString();

    CalendarViewController *chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    // The date is set directly because 2016 lies after the clock's 2015 and is not in the year
    // list. Row 0 then takes 29 February to 2015, the same step as the first case above.
    chooser->selectDate = QDateTime(QDate(2016, 2, 29), QTime(9, 0));
    chooser->chooseYearRow(0);
    EXPECT_EQ(chooser->dateLabel->text(), QStringLiteral("2015年3月1日"));
}

TEST_F(DayChooserTest, ConfirmingPostsTheDayAfterTheDismissalAndTheScreenShowsIt)
{
    CalendarViewController *chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    chooser->chooseYearRow(0);  // today's month and day, at the start of the day
    chooser->unitView->selectDate(QDateTime(QDate(2015, 3, 1), QTime(0, 0)));
    ASSERT_TRUE(testsupport::waitFor([&] { return chooser->dateLabel->text() == QStringLiteral("2015年3月1日"); }));
    // Counted before confirming, so that the requests at `before` and `before + 1` are the two
    // that the confirmation sets off.
    const int before = first.requestCount();
    first.on("POST", kPath, dayReply(names({QStringLiteral("alice")})));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return barButton(chooser->navigationItem()->rightBarButtonItem()); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return posts.names.size() == 1; }));
    EXPECT_EQ(posts.names.at(0), CalendarViewController::kSafePickUpDateSelected);
    EXPECT_EQ(posts.dates.at(0).date(), QDate(2015, 3, 1));
    // The notification comes only after the chooser has closed.
    EXPECT_FALSE(posts.chooserUp.at(0));

    // The screen came back (today asked for), then took the chosen day. The two go out on
    // connections of their own, so the server may hear them in either order; the rows below
    // show which one the screen kept.
    ASSERT_TRUE(first.waitForRequests(before + 2));
    const auto requests = first.requests();
    QStringList asked{field(requests.at(before), "data"), field(requests.at(before + 1), "data")};
    // Sorting makes the comparison independent of the order of arrival. The chosen day is asked
    // for up to its last second, 23:59:59, while today is asked for with the clock's time,
    // 14:07:52.
    asked.sort();
    EXPECT_EQ(asked, QStringList({QStringLiteral("2015-03-01 23:59:59"), QStringLiteral("2015-03-09 14:07:52")}));
    ASSERT_TRUE(waitForRows({QStringLiteral("a:alice")}));
    EXPECT_EQ(screen->dateLabel->text(), QStringLiteral("2015-3-1"));
    EXPECT_TRUE(nav->view()->isVisible());
    testsupport::screenshot(window.get(), QStringLiteral("pickup-teacher-chosen-day"));
}

TEST_F(DayChooserTest, BackAndAPushTapCloseWithoutADay)
{
    // Both ways of closing go through the same checks. `openChooser` opens the pick-up screen
    // afresh each time, so the second pass does not depend on the first.
    for (const bool pushTap : {false, true}) {
        SCOPED_TRACE(pushTap ? "push tap" : "back");
        CalendarViewController *chooser = openChooser();
        ASSERT_NE(chooser, nullptr);
        if (pushTap)
            platform::NotificationCenter::defaultCenter().post(QStringLiteral("NotificationTouchAPNStatusBar"));
        else
            ASSERT_TRUE(testsupport::tapWhenStill([&] { return barButton(chooser->navigationItem()->leftBarButtonItem()); }));
        ASSERT_TRUE(testsupport::waitFor([&] { return screen->presentedViewController() == nullptr; }));
        // Confirming posts only after the chooser has closed, so a wrong post could come late. The
        // short wait gives it time to show up before the list is found empty.
        testsupport::spin(20ms);
        EXPECT_TRUE(posts.names.isEmpty());
    }
}

TEST_F(DayChooserTest, AnotherTypePostsTheOtherNameAndThePickUpScreenStaysOnToday)
{
    CalendarViewController *chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    // Type 1 makes the chooser post the other notification name. The pick-up screen does not act
    // on that one, so it must stay on today although 2 March was chosen.
    chooser->setCalendarType(1);
    chooser->unitView->selectDate(QDateTime(QDate(2015, 3, 2), QTime(0, 0)));
    const int before = first.requestCount();
    chooser->confirmButtonAction();
    ASSERT_TRUE(testsupport::waitFor([&] { return posts.names.size() == 1; }));
    EXPECT_EQ(posts.names.at(0), CalendarViewController::kBabyPathDateSelected);
    testsupport::waitForRequestsToEnd();
    EXPECT_EQ(screen->dateLabel->text(), QStringLiteral("2015-3-9"));
    // Each request sent since the confirmation must be for today; a single one for 2 March would
    // mean that the screen had listened to the wrong name.
    for (int i = before; i < first.requestCount(); ++i)
        EXPECT_EQ(field(first.requests().at(i), "data"), QStringLiteral("2015-03-09 14:07:52"));
}

// In Santiago summer time starts at midnight on Sunday 6 September 2026: the clock goes from
// 23:59:59 on to 01:00. That day is chosen as any other, by a tap on its tile or by taking its
// year in the year list, and "确定" gives the screen that day.
TEST_F(DayChooserTest, ADayWhoseMidnightTheClockSkipsIsChosenAsAnyOther)
{
    const testsupport::LocalZone santiago("America/Santiago");
    const QDate skipped(2026, 9, 6);
    // Checks the ground the test stands on: if the zone data had no gap on that day, the rest
    // would pass without proving anything.
    ASSERT_FALSE(QDateTime(skipped, QTime(0, 0), Qt::LocalTime).isValid()) << "the clock skips its midnight";
    // Finds the tile of a day in the month now shown. Tiles without a date are passed over, and
    // null means that the day is not there yet, which lets the callers wait for it.
    const auto tileOf = [](CalendarViewController *chooser, const QDate &day) -> QNUnitTileView * {
        for (QNUnitTileView *tile : chooser->unitView->selectedUnitGridView()->tileViewsInSelectedUnit()) {
            if (tile->date() && tile->date()->toQDate() == day)
                return tile;
        }
        return nullptr;
    };
    struct Road {
        const char *how;
        QDate today;
        std::function<void(CalendarViewController *)> choose;
    };
    // Both ways must end on 6 September 2026. In the first, today is two days later, so the tile
    // is in the month that opens. In the second, today is the same day of 2027, and taking 2026
    // keeps month and day.
    const Road roads[] = {
        {"a tap on the day", QDate(2026, 9, 8),
         [&](CalendarViewController *chooser) {
             QNUnitTileView *tile = nullptr;
             // The condition also stores the tile it finds, so the tap below goes to the one that
             // ended the wait.
             ASSERT_TRUE(testsupport::waitFor([&] { return (tile = tileOf(chooser, skipped)) != nullptr; }));
             ASSERT_TRUE(testsupport::tapWhenStill([&] { return tile; }));
         }},
        {"the year before in the year list", QDate(2027, 9, 6),
         [&](CalendarViewController *chooser) {
             ASSERT_TRUE(testsupport::tapWhenStill([&] { return chooser->arrowButton; }));
             ASSERT_TRUE(testsupport::waitFor([&] { return chooser->dateTable->cellForRow({0, 1}) != nullptr; }));
             platform::TableViewCell *row = chooser->dateTable->cellForRow({0, 1});
             // The list starts with the clock's year, 2027, which makes the second row 2026.
             ASSERT_EQ(row->textLabel()->text(), QStringLiteral("2026年"));
             ASSERT_TRUE(testsupport::tapWhenStill([&] { return row; }));
         }},
    };
    for (const Road &road : roads) {
        SCOPED_TRACE(road.how);
        const QDateTime now(road.today, QTime(10, 0), Qt::LocalTime);
        // Must be set before the chooser opens, as that is when it takes today's date.
        platform::Application::shared().setClock(
            {[now] { return now; }, [] { return qint64(0); }, [] { return QByteArray("America/Santiago"); }});
        // Without this the second pass would find the first one's post still there and would read
        // the old date.
        posts = {};
        CalendarViewController *chooser = openChooser();
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->dateLabel->text(), CalendarViewController::dateLabelText(road.today));
        road.choose(chooser);
        ASSERT_TRUE(testsupport::waitFor([&] { return chooser->dateLabel->text() == QStringLiteral("2026年9月6日"); }))
            << chooser->dateLabel->text().toStdString();
        // The day has no 00:00 in this zone. A date and time built from its midnight would be
        // invalid, even though the label above could still look right.
        EXPECT_TRUE(chooser->selectDate.isValid());
        // A new month view comes with a year taken; its days fill in after it.
        QNUnitTileView *tile = nullptr;
        ASSERT_TRUE(testsupport::waitFor([&] { return (tile = tileOf(chooser, skipped)) != nullptr; }));
        EXPECT_TRUE(tile->selected());
        EXPECT_EQ(chooser->unitView->selectedDate().date(), skipped);
        // The distance from the start of the table is the case's index, 0 or 1, so each pass keeps
        // a screenshot of its own.
        platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(),
                                              QStringLiteral("pickup-day-chooser-skipped-midnight-%1").arg(&road - roads));

        const int before = first.requestCount();
        first.on("POST", kPath, dayReply(names({QStringLiteral("alice")})));
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return barButton(chooser->navigationItem()->rightBarButtonItem()); }));
        ASSERT_TRUE(testsupport::waitFor([&] { return posts.names.size() == 1; }));
        // A date sent as the skipped midnight would arrive invalid, so this is checked apart from
        // the day itself.
        EXPECT_TRUE(posts.dates.at(0).isValid());
        EXPECT_EQ(posts.dates.at(0).date(), skipped);
        ASSERT_TRUE(testsupport::waitFor([&] { return screen->dateLabel->text() == QStringLiteral("2026-9-6"); }));
        // The screen asks for today as it comes back, and for the chosen day.
        QStringList asked;
        EXPECT_TRUE(testsupport::waitFor([&] {
            // The condition is tried again and again and gathers all requests anew each time;
            // without clearing, the same ones would pile up in the text shown on failure.
            asked.clear();
            for (int i = before; i < first.requestCount(); ++i)
                asked << field(first.requests().at(i), "data");
            // Looks for the chosen day anywhere among the requests, since the one for today may
            // arrive before or after it.
            return asked.contains(QStringLiteral("2026-09-06 23:59:59"));
        })) << asked.join(',').toStdString();
        ASSERT_TRUE(waitForRows({QStringLiteral("a:alice")}));
    }
}
