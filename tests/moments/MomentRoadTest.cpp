#include "support/SharedDevServerTest.h"

#include "app/MainNavigationController.h"
#include "moments/HappyMomentRecord.h"
#include "moments/HappyTimeCell.h"
#include "moments/HappyTimeViewController.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "widgets/CustomImageView.h"

using namespace std::chrono_literals;

class MomentRoadTest : public testsupport::SharedDevServerTest {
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

    // The store as the login leaves it for one role of a sample account.
    static void signIn(const QString &userId, UserType type, const QString &name, const QVariantMap &entry)
    {
        SettingData &data = SettingData::sharedSettingData();
        data.userId = userId + QStringLiteral("$11000000");
        data.createrId = userId;
        data.provinceCode = QStringLiteral("11000000");
        data.isLogoIn = true;
        data.userType = type;
        data.userName = name;
        data.avatarUrl = s_server->baseUrl(QStringLiteral("RESOURCE")) + QStringLiteral("/pictures/avatar-13800000001.png");
        data.classesArray = {entry};
        data.selectedRow = 0;
        data.currentClassDict = entry;
    }

    HappyTimeViewController *openFeed()
    {
        auto *screen = new HappyTimeViewController;
        nav = new MainNavigationController(screen);
        window->setRootViewController(nav);
        testsupport::spin();
        return screen;
    }
    static bool settled(HappyTimeViewController *screen)
    {
        return testsupport::waitFor([&] {
            return !screen->isFetching() && !screen->refreshHeader()->isRefreshing() && !screen->loadMoreFooter()->isRefreshing();
        }, 8000ms);
    }
    static QStringList classesShown(HappyTimeViewController *screen)
    {
        QStringList ids;
        for (const QVariant &post : screen->listArray())
            ids << HappyMomentRecord::postId(post.toMap());
        return ids;
    }
};

TEST_F(MomentRoadTest, TeacherPagesThroughTheSchoolAndParentSeesTheChildsClass)
{
    signIn(QStringLiteral("10001"), UserTypeTeacher, QStringLiteral("王老师"),
           {{QStringLiteral("classId"), QStringLiteral("61001")}, {QStringLiteral("classRoleId"), QStringLiteral("10001")},
            {QStringLiteral("schoolId"), QStringLiteral("51001")}});
    auto *screen = openFeed();
    ASSERT_TRUE(settled(screen));
    ASSERT_EQ(screen->listArray().size(), 3);
    while (true) {
        const qsizetype before = screen->listArray().size();
        screen->loadMoreFooter()->beginRefreshing();
        ASSERT_TRUE(settled(screen));
        if (screen->listArray().size() == before)
            break;
    }
    // Both classes of the school, newest first.
    EXPECT_EQ(screen->listArray().size(), 16);
    EXPECT_TRUE(classesShown(screen).contains(QStringLiteral("90001")));
    EXPECT_TRUE(classesShown(screen).contains(QStringLiteral("90101")));
    EXPECT_EQ(classesShown(screen).last(), QStringLiteral("90108"));
    const QVariantMap praised = screen->listArray().at(classesShown(screen).indexOf(QStringLiteral("90101"))).toMap();
    EXPECT_EQ(HappyMomentRecord::isClick(praised), QStringLiteral("1"));
    EXPECT_EQ(HappyMomentRecord::clickCount(praised), 2);

    platform::ProgressHUD::dismiss();
    screen->tableView()->setContentOffset(QPointF(0, 0));
    testsupport::spin();
    auto *cell = qobject_cast<HappyTimeCell *>(screen->tableView()->cellForRow({0, 0}));
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(testsupport::waitFor([&] { return !cell->pictureImageViews().at(0)->image().isNull(); }, 8000ms));
    testsupport::screenshot(window.get(), QStringLiteral("moments-feed-teacher"));

    signIn(QStringLiteral("10002"), UserTypeParent, QStringLiteral("李妈妈"),
           {{QStringLiteral("classId"), QStringLiteral("61002")}, {QStringLiteral("classRoleId"), QStringLiteral("71002")},
            {QStringLiteral("schoolId"), QStringLiteral("51001")}});
    screen = openFeed();
    ASSERT_TRUE(settled(screen));
    for (int page = 0; page < 3; ++page) {
        screen->loadMoreFooter()->beginRefreshing();
        ASSERT_TRUE(settled(screen));
    }
    const QStringList shown = classesShown(screen);
    EXPECT_EQ(shown.size(), 8);
    for (const QString &id : shown)
        EXPECT_TRUE(id.startsWith(QStringLiteral("901"))) << id.toStdString();
}
