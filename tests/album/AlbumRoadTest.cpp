/*
 * Walks one signed-in teacher from the class hub to the baby album on a development server, then
 * praises the first post and reposts it. The feed is loaded once, and both later steps act on its
 * first section, so each stage waits for the one before it to finish. Results are read from the
 * screen itself: the list, the post's stored values and the text of the progress HUD.
 */
#include "support/DevServerWindowTest.h"
#include "support/StillTap.h"

#include "album/BabyPhotoViewController.h"
#include "app/BrightwickClassRoomViewController.h"
#include "app/MainNavigationController.h"
#include "comments/TeacherCommentHeadCell.h"
#include "core/SettingData.h"
#include "moments/HappyTimeAndbabyPhotoComentCell.h"
#include "moments/HappyTimeFeedActions.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/Window.h"
#include "widgets/CustomButton.h"
#include "widgets/CustomImageView.h"
#include "widgets/NoticeShareChooser.h"

using platform::TouchSimulator;

class AlbumRoadTest : public testsupport::DevServerWindowTest {
protected:
    // A QPointer turns null when the controller is destroyed, so it cannot dangle.
    QPointer<MainNavigationController> nav;

    // The action row is the last row of a post's section: with four rows it is row 3. The scroll
    // is not animated, and the spin lets the table lay out before the cell is asked for. The
    // result is null if that row holds another kind of cell.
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
    const QVariantMap bigOne{{"classId", "61001"}, {"className", "大一班"}, {"classRoleId", "10001"}, {"schoolId", "51001"}};
    SettingData &data = logInAs(QStringLiteral("10001$11000000"), UserTypeTeacher, QStringLiteral("王"), bigOne);
    data.avatarUrl = s_server->baseUrl(QStringLiteral("RESOURCE")) + QStringLiteral("/pictures/avatar-13800000001.png");
    data.classesArray = {bigOne,
                         QVariantMap{{"classId", "61002"}, {"className", "大二班"}, {"classRoleId", "10001"}, {"schoolId", "51001"}}};

    nav = new MainNavigationController(new BrightwickClassRoomViewController);
    window->setRootViewController(nav);
    testsupport::spin();
    ASSERT_TRUE(testsupport::tapTagWhenStill(101));
    ASSERT_TRUE(testsupport::waitFor([&] { return qobject_cast<BabyPhotoViewController *>(nav->topViewController()); }));
    auto *screen = qobject_cast<BabyPhotoViewController *>(nav->topViewController());
    // The list size shows that the posts arrived, and the fetching flag that the request behind
    // them is over.
    ASSERT_TRUE(testsupport::waitFor([&] { return screen->listArray().size() == 3 && !screen->isFetching(); }, std::chrono::milliseconds(15000)));
    auto *head = qobject_cast<TeacherCommentHeadCell *>(screen->tableView()->cellForRow({0, 0}));
    ASSERT_NE(head, nullptr);
    EXPECT_TRUE(testsupport::waitFor([&] { return !head->pictureImageView(0)->image().isNull(); }));
    testsupport::screenshot(window.get(), QStringLiteral("album-road-feed"));

    // The row is looked up inside the lambda rather than kept in a variable, so no cell pointer
    // outlives a table reload.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return actionRow(screen, 0)->praiseButton(); }));
    ASSERT_TRUE(testsupport::waitFor([] { return platform::ProgressHUD::status() == HappyTimeFeedActions::kPraisedText; }));
    // Once the praise has gone through, the post's IsClick reads "0", not "1".
    EXPECT_EQ(screen->postAt(0)->value(QStringLiteral("IsClick")).toString(), QStringLiteral("0"));

    platform::ProgressHUD::dismiss();
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return actionRow(screen, 0)->replyButton(); }));
    NoticeShareChooser *chooser = screen->childBackView();
    // The chooser counts as up once its top edge is above y = 504, that is 568 - 64.
    ASSERT_TRUE(testsupport::waitFor([&] { return chooser->frame().y() < 568 - 64; }));
    chooser->toggle(1);
    testsupport::screenshot(window.get(), QStringLiteral("album-road-chooser"));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return chooser->confirmButton(); }));
    ASSERT_TRUE(testsupport::waitFor([] { return platform::ProgressHUD::status() == QStringLiteral("转发成功"); }));
}
