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
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TouchSimulator.h"
#include "widgets/QNUnitView.h"

using namespace std::chrono_literals;
using platform::TouchSimulator;

class PickUpRoadTest : public DevServerRoadFixture {
protected:
    static QStringList rowNames(SafePickUpViewController *screen)
    {
        QStringList out;
        for (int s = 0; s < screen->sections.allKeys.size(); ++s)
            for (int r = 0; r < screen->sections.rowCount(s); ++r)
                out.append(ChildPickUpRecord::name(screen->childAt({s, r})));
        return out;
    }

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
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(TouchSimulator::tap(button));
    QPointer<CalendarViewController> chooser;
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
    ASSERT_TRUE(testsupport::waitFor([&] { return chooser->selectDate.date() == leaveDay; }));
    // The chooser may still be sliding in: tap "确定" once it takes the tap.
    auto *confirm = qobject_cast<platform::Button *>(chooser->navigationItem()->rightBarButtonItem()->customView());
    ASSERT_TRUE(testsupport::waitFor([&] {
        if (!chooser || !chooser->navigationController()->presentingViewController())
            return true;
        TouchSimulator::tap(confirm);
        testsupport::spin(100ms);
        return false;
    }, 5000ms));
    ASSERT_TRUE(testsupport::waitFor([&] {
        return screen->dateLabel && screen->dateLabel->text() == PickUpEvent::dateLabelText(leaveDay)
               && PickUpEvent::state(ChildPickUpRecord::events(childNamed(screen, QStringLiteral("李小宝"))).value(0).toMap())
                      == PickUpEvent::State::OnLeave;
    }, 8000ms)) << screen->dateLabel->text().toStdString() << " " << screen->dateString.toStdString() << " "
                  << rowNames(screen).join(',').toStdString() << " "
                  << ChildPickUpRecord::events(childNamed(screen, QStringLiteral("李小宝"))).size();
    EXPECT_EQ(screen->dateString, leaveDay.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59"));
    testsupport::spin(1000ms);
    platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("pickup-road-chosen-day"));

    // The me tab's class switch: 中二班.
    SettingData &data = SettingData::sharedSettingData();
    data.selectedRow = 1;
    data.currentClassDict = data.classesArray.value(1).toMap();
    platform::NotificationCenter::defaultCenter().post(AppNotifications::TeacherClassSwitched);
    ASSERT_TRUE(testsupport::waitFor([&] { return rowNames(screen).contains(QStringLiteral("李朵朵")); }, 8000ms));
    EXPECT_EQ(rowNames(screen).size(), 12);
}
