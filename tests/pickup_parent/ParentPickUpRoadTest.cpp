// The parent's pick-up tab against the devserver: parent 13800000002 sees 李小宝's day and
// pick-up persons, deletes one, chooses another day and switches to 李朵朵.
#include "support/DevServerWindowTest.h"
#include "support/StillTap.h"

#include "core/AppNotifications.h"
#include "core/Palette.h"
#include "core/SettingData.h"
#include "pickup/CustmoasButton.h"
#include "pickup/HeaderCell.h"
#include "pickup/ParentPickUpReply.h"
#include "pickup/ParentsSafePickCell.h"
#include "pickup/PickChildrenViewController.h"
#include "pickup/RecognizeImagesCell.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/Window.h"
#include "tools/devserver/RecognizeStore.h"

using platform::ProgressHUD;

// Shows the parent's pick-up screen in the test window and takes it through four states: the
// loaded day, one person fewer, an earlier day and the other child. SetUp logs in a parent with
// two children, the first of them current. The date and the child are changed by posting
// notifications, and the screen loads its data anew from the devserver. Each step therefore waits
// on the screen's listArray and dataArray before the next one starts.
class ParentPickUpRoadTest : public testsupport::DevServerWindowTest {
protected:
    void SetUp() override
    {
        DevServerWindowTest::SetUp();
        // Used twice: as the current child and as entry 0 of the children, so both describe the
        // same child.
        const QVariantMap first{{"classId", "61001"}, {"classRoleId", "71001"}, {"name", "李小宝"}};
        logInAs(QStringLiteral("10002$11000000"), UserTypeParent, QString(), first).classesArray
            = {first, QVariantMap{{"classId", "61002"}, {"classRoleId", "71002"}, {"name", "李朵朵"}}};
    }
};

TEST_F(ParentPickUpRoadTest, AParentSeesTheDayDeletesAPersonAndSwitchesTheChild)
{
    auto *screen = new PickChildrenViewController;
    auto *nav = new platform::NavigationController(screen);
    nav->navigationBar()->setBackgroundImage(platform::Image::named(Palette::navigationBarImage()));
    window->setRootViewController(nav);
    // The day's entries and the persons are held in two separate arrays, so having one does not
    // mean the other has arrived.
    ASSERT_TRUE(testsupport::waitFor([&] { return screen->listArray.size() == 4 && !screen->dataArray.isEmpty(); }));
    testsupport::spin(std::chrono::milliseconds(500));
    ProgressHUD::dismiss();
    testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("parent-pickup-road"));
    const int persons = int(RecognizeChildReply::persons(screen->dataArray).size());
    // With two or more, at least one person is left after the deletion.
    ASSERT_GE(persons, 2);

    // The cell is null while the row is out of view; it is then scrolled in and fetched a second
    // time.
    auto *row = qobject_cast<RecognizeImagesCell *>(screen->tableSection->cellForRow(platform::IndexPath{2, 0}));
    if (!row) {
        screen->tableSection->scrollRectToVisible(screen->tableSection->rectForRow(platform::IndexPath{2, 0}), false);
        testsupport::spin();
        row = qobject_cast<RecognizeImagesCell *>(screen->tableSection->cellForRow(platform::IndexPath{2, 0}));
    }
    ASSERT_NE(row, nullptr);
    // Scrolls to the bottom. Content 900 high in a frame of 600 gives an offset of 300; content of
    // 500 would give -100, which the max turns into 0.
    screen->tableSection->setContentOffset(
        QPointF(0, std::max<qreal>(0, screen->tableSection->contentSize().height() - screen->tableSection->frame().height())));
    testsupport::spin(std::chrono::milliseconds(300));
    testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("parent-pickup-road-persons"));
    // Sends the action straight to the first picture, so it does not matter whether a touch would
    // reach it at this scroll position.
    row->pictureImageViews.at(0)->sendActions(platform::Control::Event::TouchUpInside);
    ASSERT_TRUE(testsupport::waitFor([] { return !platform::AlertView::visibleAlerts().isEmpty(); }));
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("确定")));
    ASSERT_TRUE(testsupport::waitFor([&] { return int(RecognizeChildReply::persons(screen->dataArray).size()) == persons - 1; }));
    // Asks the server's own store as well, so a person who only vanished from the screen would not
    // pass.
    EXPECT_EQ(s_server->recognize().persons(QStringLiteral("71001")).size(), persons - 1);

    // The day is posted as midnight, while the screen is expected to hold the end of that day.
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("Notification_For_SafePickUp_DateSelected"), nullptr,
                                                       {{"date", QDateTime(QDate::currentDate().addDays(-3), QTime(0, 0))}});
    ASSERT_TRUE(testsupport::waitFor([&] { return screen->dateString.endsWith(QStringLiteral("23:59:59")); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return screen->listArray.size() == 4; }));

    // Has to be set before the post, which only announces the switch and carries no child. Row 1
    // is 李朵朵 in classesArray.
    SettingData::sharedSettingData().selectedRow = 1;
    platform::NotificationCenter::defaultCenter().post(AppNotifications::ParentsBabySwitched);
    // Both arrays must name the new child, as one may still hold the old child's data. The size
    // check comes first so that first() is not called on an empty list.
    ASSERT_TRUE(testsupport::waitFor([&] {
        return screen->listArray.size() == 4 && screen->listArray.first().toMap().value("name").toString() == QStringLiteral("李朵朵") &&
               RecognizeChildReply::child(screen->dataArray).value("name").toString() == QStringLiteral("李朵朵");
    }));
    testsupport::spin(std::chrono::milliseconds(500));
    ProgressHUD::dismiss();
    testsupport::screenshot(platform::Screen::main().display(), QStringLiteral("parent-pickup-road-child2"));
}
