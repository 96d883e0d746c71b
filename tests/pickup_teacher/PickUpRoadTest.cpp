// A teacher's pick-up day against the devserver, through the whole app: today's list on
// the first tab, a day chosen in the day chooser, and a class switch.
#include "app_road/DevServerRoadFixture.h"

#include "core/AppNotifications.h"
#include "pickup/CalendarViewController.h"
#include "pickup/ChildPickUpRecord.h"
#include "pickup/PickUpEvent.h"
#include "pickup/SafePickUpViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TouchSimulator.h"
#include "widgets/QNUnitView.h"

#include <QScopeGuard>
#include "support/StillTap.h"

using namespace std::chrono_literals;
using platform::TouchSimulator;

// Adds two ways of reading the roster to the devserver fixture. Both walk the screen's sections
// and records rather than the table's cells, so rows scrolled out of view are found as well.
class PickUpRoadTest : public DevServerRoadFixture {
protected:
    // Lists the names section by section and, within a section, row by row, so the order follows
    // the sorted keys and not the reply.
    static QStringList rowNames(SafePickUpViewController *screen)
    {
        QStringList out;
        for (int s = 0; s < screen->sections.allKeys.size(); ++s)
            for (int r = 0; r < screen->sections.rowCount(s); ++r)
                out.append(ChildPickUpRecord::name(screen->childAt({s, r})));
        return out;
    }

    // Returns the first record with this name, or an empty map if there is none. The empty map
    // lets a polling condition go on asking while the wanted child is not in the list, instead of
    // having to check for a missing row.
    static QVariantMap childNamed(SafePickUpViewController *screen, const QString &name)
    {
        for (int s = 0; s < screen->sections.allKeys.size(); ++s)
            for (int r = 0; r < screen->sections.rowCount(s); ++r)
                if (ChildPickUpRecord::name(screen->childAt({s, r})) == name)
                    return screen->childAt({s, r});
        return {};
    }
};

TEST_F(PickUpRoadTest, ATeacherSeesTodayAChosenDayAndAnotherClass)
{
    launchLoggedIn(QStringLiteral("13800000001"), "Sun2024go");
    CustomTabBarController *shell = waitForShell();
    ASSERT_NE(shell, nullptr);
    SafePickUpViewController *screen = nullptr;
    // Polls until the first tab holds the pick-up screen. The condition also stores the pointer,
    // and value(0) gives null while there are no tabs yet, so the loop can start before they are
    // set.
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return (screen = qobject_cast<SafePickUpViewController *>(shell->viewControllers().value(0))) != nullptr; },
        8000ms));
    // 大一班: eleven named children of twelve.
    ASSERT_TRUE(testsupport::waitFor([&] { return rowNames(screen).size() == 11; }, 8000ms));
    const QDate today = QDate::currentDate();
    EXPECT_EQ(screen->dateLabel->text(), PickUpEvent::dateLabelText(today));
    EXPECT_EQ(screen->sections.allKeys.constFirst(), QStringLiteral("#"));
    testsupport::spin(300ms);
    platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("pickup-road-today"));

    // 李小宝 is on leave three days ago: choose that day in the chooser.
    auto *button = qobject_cast<platform::Button *>(shell->navigationItem()->titleView()->subviews().value(1));
    // The button is looked up by position: second subview of the title view. A changed layout
    // gives null through value(1) or the cast and stops the test here.
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return button; }));
    // A QPointer turns null when the chooser is deleted, which can happen between two taps once
    // the day is confirmed. The loop below tests it before each use.
    QPointer<CalendarViewController> chooser;
    // The chooser may be presented by the screen, by the tab shell or by the shell's navigation
    // controller, so the first of the three that presents something is used. The chooser itself is
    // the root of a presented navigation controller. The condition also waits for unitView,
    // because the next step calls it.
    ASSERT_TRUE(testsupport::waitFor([&] {
        platform::ViewController *up = screen->presentedViewController();
        for (platform::ViewController *owner : {static_cast<platform::ViewController *>(shell),
                                                static_cast<platform::ViewController *>(shell->navigationController())})
            if (!up && owner)
                up = owner->presentedViewController();
        auto *nav = qobject_cast<platform::NavigationController *>(up);
        chooser = nav ? qobject_cast<CalendarViewController *>(nav->viewControllers().value(0)) : nullptr;
        return chooser && chooser->unitView;
    }, 5000ms));
    const QDate leaveDay = today.addDays(-3);
    chooser->unitView->selectDate(QDateTime(leaveDay, QTime(0, 0)));
    // Waits until the chooser has taken over the day before confirming, so that the tap cannot
    // confirm the day selected before it.
    ASSERT_TRUE(testsupport::waitFor([&] { return chooser->selectDate.date() == leaveDay; }));
    // The chooser may still be sliding in: tap "确定" once it takes the tap.
    auto *confirm = qobject_cast<platform::Button *>(chooser->navigationItem()->rightBarButtonItem()->customView());
    // Each round first looks whether the chooser is gone or no longer presented, and only then
    // taps. The button belongs to the chooser's bar, so it must not be touched after that point.
    // The round returns false even after a tap that worked; the next round sees the dismissal and
    // ends the wait.
    ASSERT_TRUE(testsupport::waitFor([&] {
        if (!chooser || !chooser->navigationController()->presentingViewController())
            return true;
        TouchSimulator::tap(confirm);
        testsupport::spin(100ms);
        return false;
    }, 5000ms));
    // Waits for the label and the record together. The label alone would not show that the records
    // of the chosen day have arrived, and the state alone would not show that the label followed.
    // On a timeout the message prints the label, the requested day string, the names and the
    // number of events found.
    ASSERT_TRUE(testsupport::waitFor([&] {
        return screen->dateLabel && screen->dateLabel->text() == PickUpEvent::dateLabelText(leaveDay)
               && PickUpEvent::state(ChildPickUpRecord::events(childNamed(screen, QStringLiteral("李小宝"))).value(0).toMap())
                      == PickUpEvent::State::OnLeave;
    }, 8000ms)) << screen->dateLabel->text().toStdString() << " " << screen->dateString.toStdString() << " "
                  << rowNames(screen).join(',').toStdString() << " "
                  << ChildPickUpRecord::events(childNamed(screen, QStringLiteral("李小宝"))).size();
    // A chosen past day is requested up to its last second, not at the current time of day.
    EXPECT_EQ(screen->dateString, leaveDay.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59"));
    testsupport::spin(1000ms);
    platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("pickup-road-chosen-day"));

    // The me tab's class switch: 中二班.
    SettingData &data = SettingData::sharedSettingData();
    // The row and the class record are both set before the notification is posted, so that whoever
    // reacts to it finds the new class. They have to describe the same class: row 1 and entry 1 of
    // the list.
    data.selectedRow = 1;
    data.currentClassDict = data.classesArray.value(1).toMap();
    platform::NotificationCenter::defaultCenter().post(AppNotifications::TeacherClassSwitched);
    // Waits for a name rather than for a number of rows, as a count would not tell which class the
    // rows belong to.
    ASSERT_TRUE(testsupport::waitFor([&] { return rowNames(screen).contains(QStringLiteral("李朵朵")); }, 8000ms));
    EXPECT_EQ(rowNames(screen).size(), 12);
}

// 发现 or 我的, then 接送, then the calendar icon: the day chooser slides up over the roster,
// whose bar shows the day all the while, never the title of the tab shown before it.
TEST_F(PickUpRoadTest, TheDayChooserSlidesInOverTheRostersDayNotTheTabBefore)
{
    launchLoggedIn(QStringLiteral("13800000001"), "Sun2024go");
    CustomTabBarController *shell = waitForShell();
    ASSERT_NE(shell, nullptr);
    platform::NavigationBar *bar = shell->navigationController()->navigationBar();
    // What a person reads on the bar: its title view's labels, else its title.
    const auto barReads = [bar] {
        if (platform::View *view = bar->shownTitleView()) {
            QStringList texts;
            for (platform::Label *label : view->findChildren<platform::Label *>())
                texts << label->text();
            return texts.join(QLatin1Char(' '));
        }
        return bar->shownTitle();
    };
    const QString today = PickUpEvent::dateLabelText(QDate::currentDate());
    // A failed ASSERT leaves the test body at once and would skip the reset inside the loop. The
    // speed factor is shared, so without this guard the tests that follow would run slowed down.
    const auto realSpeed = qScopeGuard([] { platform::Animation::setSpeedFactor(1); });
    // Runs the whole trip once from each of the two tabs. Each round has to end with nothing
    // presented and normal speed, because the next one starts from there.
    for (int before : {2, 3}) {
        SCOPED_TRACE(before);
        shell->tapTab(before);
        testsupport::spin(100ms);
        // Makes sure that the bar has really left the day. If it still showed today, the checks
        // during the slide would pass without proving anything.
        ASSERT_NE(barReads(), today);
        shell->tapTab(0);
        auto *screen = qobject_cast<SafePickUpViewController *>(shell->selectedViewController());
        ASSERT_NE(screen, nullptr);
        // The day has to be back on the bar before the slide starts, so that a different text
        // later can be put down to the slide.
        ASSERT_TRUE(testsupport::waitFor([&] { return barReads() == today; }));

        // The slide, slowed down so that its start lasts: the bar as it begins.
        platform::Animation::setSpeedFactor(6);
        auto *calendar = qobject_cast<platform::Button *>(shell->navigationItem()->titleView()->subviews().value(1));
        ASSERT_NE(calendar, nullptr);
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return calendar; }));
        // Shows that an animation is running right after the tap. Without this, the bar might be
        // read before or after the slide, and the two checks below would say nothing about it.
        ASSERT_GT(platform::Animation::runningCount(), 0);
        EXPECT_EQ(barReads().toStdString(), today.toStdString());
        // Reads the bar a second time, half a second into the slowed slide, to catch a title that
        // changes on the way.
        testsupport::spin(500ms);
        EXPECT_EQ(barReads().toStdString(), today.toStdString());
        platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(),
                                              QStringLiteral("pickup-day-chooser-sliding-%1").arg(before));
        platform::Animation::setSpeedFactor(1);

        // Back without a day, once the chooser stands.
        ASSERT_TRUE(testsupport::waitFor([] { return platform::Animation::runningCount() == 0; }, 8000ms));
        // Looks the presented controller up again on each call, in the same three places as the
        // first test. One lookup serves both to dismiss the chooser and to see that it has gone.
        const auto presented = [&] {
            platform::ViewController *up = screen->presentedViewController();
            for (platform::ViewController *owner : {static_cast<platform::ViewController *>(shell),
                                                    static_cast<platform::ViewController *>(shell->navigationController())})
                if (!up && owner)
                    up = owner->presentedViewController();
            return up;
        };
        ASSERT_NE(presented(), nullptr);
        presented()->dismissViewController(false);
        // The next round taps the tabs of the shell, so no chooser may still lie over them.
        ASSERT_TRUE(testsupport::waitFor([&] { return presented() == nullptr; }));
    }
}
