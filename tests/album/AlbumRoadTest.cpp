#include "support/SharedDevServerTest.h"

#include "album/BabyPhotoViewController.h"
#include "app/BrightwickClassRoomViewController.h"
#include "app/MainNavigationController.h"
#include "app/SettingData.h"
#include "comments/TeacherCommentHeadCell.h"
#include "moments/HappyTimeAndbabyPhotoComentCell.h"
#include "moments/HappyTimeFeedActions.h"
#include "notices/NoticeShareChooser.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/Window.h"
#include "widgets/CustomButton.h"
#include "widgets/CustomImageView.h"

using platform::TouchSimulator;

class AlbumRoadTest : public testsupport::SharedDevServerTest {
protected:
    std::unique_ptr<platform::Window> window;
    QPointer<MainNavigationController> nav;

    void SetUp() override
    {
        SharedDevServerTest::SetUp();
        platform::Animation::setSpeedFactor(0);
        window = std::make_unique<platform::Window>();
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        platform::ProgressHUD::dismiss();
        window.reset();
        testsupport::spin();
        platform::Animation::setSpeedFactor(1);
        SharedDevServerTest::TearDown();
    }

    HappyTimeAndbabyPhotoComentCell *actionRow(BabyPhotoViewController *screen, int section)
    {
        const platform::IndexPath path{section, screen->tableView()->numberOfRows(section) - 1};
        screen->tableView()->scrollToRow(path, platform::TableView::ScrollPosition::Top, false);
        testsupport::spin();
        return qobject_cast<HappyTimeAndbabyPhotoComentCell *>(screen->tableView()->cellForRow(path));
    }
};

TEST_F(AlbumRoadTest, ATeacherOpensTheAlbumFromTheHubPraisesAndReposts)
{
    SettingData &data = SettingData::sharedSettingData();
    data.userId = QStringLiteral("10001$11000000");
    data.createrId = QStringLiteral("10001");
    data.provinceCode = QStringLiteral("11000000");
    data.isLogoIn = true;
    data.userType = UserTypeTeacher;
    data.oldType = QStringLiteral("10");
    data.userName = QStringLiteral("王");
    data.avatarUrl = s_server->baseUrl(QStringLiteral("RESOURCE")) + QStringLiteral("/pictures/avatar-13800000001.png");
    data.classesArray = {QVariantMap{{"classId", "61001"}, {"className", "大一班"}, {"classRoleId", "10001"}, {"schoolId", "51001"}},
                         QVariantMap{{"classId", "61002"}, {"className", "大二班"}, {"classRoleId", "10001"}, {"schoolId", "51001"}}};
    data.selectedRow = 0;
    data.currentClassDict = data.classesArray.at(0).toMap();

    nav = new MainNavigationController(new BrightwickClassRoomViewController);
    window->setRootViewController(nav);
    testsupport::spin();
    ASSERT_TRUE(TouchSimulator::tapTag(101));
    ASSERT_TRUE(testsupport::waitFor([&] { return qobject_cast<BabyPhotoViewController *>(nav->topViewController()); }));
    auto *screen = qobject_cast<BabyPhotoViewController *>(nav->topViewController());
    ASSERT_TRUE(testsupport::waitFor([&] { return screen->listArray().size() == 3 && !screen->isFetching(); }, std::chrono::milliseconds(15000)));
    auto *head = qobject_cast<TeacherCommentHeadCell *>(screen->tableView()->cellForRow({0, 0}));
    ASSERT_NE(head, nullptr);
    EXPECT_TRUE(testsupport::waitFor([&] { return !head->pictureImageView(0)->image().isNull(); }));
    testsupport::screenshot(window.get(), QStringLiteral("album-road-feed"));

    ASSERT_TRUE(TouchSimulator::tap(actionRow(screen, 0)->praiseButton()));
    ASSERT_TRUE(testsupport::waitFor([] { return platform::ProgressHUD::status() == HappyTimeFeedActions::kPraisedText; }));
    EXPECT_EQ(screen->postAt(0)->value(QStringLiteral("IsClick")).toString(), QStringLiteral("0"));

    platform::ProgressHUD::dismiss();
    ASSERT_TRUE(TouchSimulator::tap(actionRow(screen, 0)->replyButton()));
    NoticeShareChooser *chooser = screen->childBackView();
    ASSERT_TRUE(testsupport::waitFor([&] { return chooser->frame().y() < 568 - 64; }));
    chooser->toggle(1);
    testsupport::screenshot(window.get(), QStringLiteral("album-road-chooser"));
    ASSERT_TRUE(TouchSimulator::tap(chooser->confirmButton()));
    ASSERT_TRUE(testsupport::waitFor([] { return platform::ProgressHUD::status() == QStringLiteral("转发成功"); }));
}
