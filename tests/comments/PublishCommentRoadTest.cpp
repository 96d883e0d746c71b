// A teacher publishes a comment against the devserver: from the comments list of 中二班 the
// publish button opens the form; two children, two album photos and a clip go out, and the
// new comment heads the list with its pictures and clip.
#include "support/SharedDevServerTest.h"
#include "support/RequestsOver.h"
#include "support/StillTap.h"

#include "core/Palette.h"
#include "comments/PublishTeacherCommentViewController.h"
#include "comments/TeacherCommentViewController.h"
#include "media/voice/CustomVoiceView.h"
#include "notices/NoticeRecordingFeed.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/MultiImagePicker.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/Window.h"
#include "tools/devserver/CommentStore.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>

using namespace std::chrono_literals;
using platform::TouchSimulator;

class PublishCommentRoadTest : public testsupport::SharedDevServerTest {
protected:
    std::unique_ptr<platform::Window> window;
    QPointer<platform::NavigationController> nav;
    TeacherCommentViewController *list = nullptr;

    // The teacher of 中二班 on the comments list, animations at once; answers the form the
    // publish button opens, once the class's children are in.
    PublishTeacherCommentViewController *openPublisher()
    {
        platform::Animation::setSpeedFactor(0);
        window = std::make_unique<platform::Window>();
        window->makeKeyAndVisible();
        const QVariantMap entry{{QStringLiteral("classId"), QStringLiteral("61002")}, {QStringLiteral("className"), QStringLiteral("中二班")},
                                {QStringLiteral("schoolId"), QStringLiteral("51001")}};
        SettingData &data = SettingData::sharedSettingData();
        data.userId = QStringLiteral("10001$11000000");
        data.provinceCode = QStringLiteral("11000000");
        data.isLogoIn = true;
        data.userType = UserTypeTeacher;
        data.oldType = QStringLiteral("10");
        data.userName = QStringLiteral("王老师");
        data.classesArray = {entry};
        data.currentClassDict = entry;
        list = new TeacherCommentViewController;
        nav = new platform::NavigationController(list);
        nav->navigationBar()->setBackgroundImage(platform::Image::named(Palette::navigationBarImage()));
        window->setRootViewController(nav);
        if (!testsupport::waitFor([&] { return !list->isFetching(); }, 8000ms) || !TouchSimulator::tap(list->publishButton()))
            return nullptr;
        testsupport::spin();
        auto *screen = qobject_cast<PublishTeacherCommentViewController *>(nav->topViewController());
        if (!screen || !testsupport::waitFor([&] { return screen->childArray().size() >= 12; }, 8000ms))
            return nullptr;
        return screen;
    }
    void TearDown() override
    {
        platform::ProgressHUD::dismiss();
        window.reset();
        platform::Animation::setSpeedFactor(1);
        SharedDevServerTest::TearDown();
    }
};

TEST_F(PublishCommentRoadTest, TeacherPublishesACommentWithPhotosAndAClip)
{
    QTemporaryDir library;
    QStringList photos;
    for (const QColor &colour : {QColor(250, 200, 90), QColor(120, 200, 160)}) {
        QImage picture(480, 360, QImage::Format_RGB32);
        picture.fill(colour);
        photos << library.filePath(colour.name().mid(1) + QStringLiteral(".jpg"));
        ASSERT_TRUE(picture.save(photos.last()));
    }
    platform::MultiImagePicker::setLibraryFiles(photos);
    NoticeRecordingFeed microphone;

    PublishTeacherCommentViewController *screen = openPublisher();
    ASSERT_NE(screen, nullptr);

    ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->selectChildButton(); }));
    testsupport::waitForRequestsToEnd(); // the head pictures arrive
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->childGridView()->cellAt(0, 0); }));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->childGridView()->cellAt(0, 2); }));
    platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("road-comment-children"));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->confirmButton(); }));

    ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->imageGridView()->cellAt(0, 0); }));
    testsupport::spin();
    ASSERT_TRUE(testsupport::tapButtonWhenStill(QStringLiteral("从相册选择")));
    auto *picker = screen->presentedViewController()->findChild<platform::MultiImagePicker *>();
    ASSERT_NE(picker, nullptr);
    testsupport::spin();
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return picker->gridView()->cellAt(0, 0); }));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return picker->gridView()->cellAt(0, 1); }));
    ASSERT_TRUE(testsupport::tapButtonWhenStill(platform::MultiImagePicker::kDoneTitle));
    ASSERT_TRUE(testsupport::waitFor([&] { return screen->imageGridArray().size() == 2; }, 8000ms));
    microphone.hold(screen->recorder(), 3.2);
    ASSERT_TRUE(screen->hasClip());
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->noticeContent(); }));
    testsupport::typeText(screen->noticeContent()->editor(), QStringLiteral("两位小朋友今天一起搭了积木城堡，合作得很好"));
    testsupport::spin(300ms);
    platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("road-comment-publisher"));

    const int before = int(s_server->comments().postsOfClass(devserver::CommentStore::Kind::Comment, QStringLiteral("61002")).size());
    ASSERT_TRUE(testsupport::tapButtonWhenStill(PublishTeacherCommentViewController::kPublishTitle));
    ASSERT_TRUE(testsupport::waitFor([&] { return nav->topViewController() == list; }, 8000ms));
    const QList<QJsonObject> posts = s_server->comments().postsOfClass(devserver::CommentStore::Kind::Comment, QStringLiteral("61002"));
    ASSERT_EQ(posts.size(), before + 1);
    EXPECT_EQ(posts.first().value("picurls").toArray().size(), 2);
    EXPECT_EQ(posts.first().value("videotime").toString(), QStringLiteral("4"));
    ASSERT_TRUE(testsupport::waitFor([&] {
        return !list->listArray().isEmpty() && list->listArray().first().value(QStringLiteral("content")).toString().startsWith(QStringLiteral("两位小朋友"));
    }, 8000ms));
    testsupport::waitForRequestsToEnd(); // the pictures arrive
    platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("road-comment-list"));

    platform::MultiImagePicker::setLibraryFiles(std::nullopt);
}

// The 选择小孩 panel slides in over half a second while the teacher taps at 李小宝's place
// every 30 ms: 全选 and the other heads pass under the finger and nobody is ticked; once the
// panel stands, the tap ticks 李小宝 alone. With the whole class ticked and 确定 tapped, taps at
// the right-hand column as the panel slides down untick nobody: the names beside 选择小孩 and
// the children the comment goes to stay the whole class.
TEST_F(PublishCommentRoadTest, TapsWhileTheChildrenPanelSlidesTickNobody)
{
    PublishTeacherCommentViewController *screen = openPublisher();
    ASSERT_NE(screen, nullptr);
    const int children = int(screen->childArray().size());
    // Where the first head and a head of the right-hand column stand once the panel is up.
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->selectChildButton(); }));
    testsupport::spin();
    const QPointF first = TouchSimulator::centerOf(screen->childGridView()->cellAt(0, 0));
    const QPointF right = TouchSimulator::centerOf(screen->childGridView()->cellAt(0, 2));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->selectChildButton(); }));
    testsupport::spin();
    const auto ticked = [&] {
        QList<int> marks;
        for (int i = 0; i < children; ++i)
            if (screen->isChildMarked(i))
                marks << i;
        return marks;
    };
    // Taps every 30 ms at `place` for as long as the panel moves.
    const auto tapWhileItSlides = [](const QPointF &place) {
        int taps = 0;
        QElapsedTimer clock;
        clock.start();
        for (int at = 0; at <= 700 && platform::Animation::runningCount() > 0; at += 30) {
            testsupport::waitFor([&] { return clock.elapsed() >= at; });
            if (platform::Animation::runningCount() > 0) {
                TouchSimulator::tap(place);
                ++taps;
            }
        }
        EXPECT_GT(taps, 0) << "the panel stood before the first tap";
        ASSERT_TRUE(testsupport::waitFor([] { return platform::Animation::runningCount() == 0; }));
        testsupport::spin();
    };

    platform::Animation::setSpeedFactor(1);
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->selectChildButton(); }));
    tapWhileItSlides(first);
    EXPECT_EQ(ticked(), QList<int>{});
    TouchSimulator::tap(first);
    EXPECT_EQ(ticked(), QList<int>{0});

    ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->selectAllButton(); }));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->confirmButton(); }));
    const QString everyone = screen->childsLabel()->text();
    ASSERT_EQ(screen->confirmedChildIds().size(), children);
    tapWhileItSlides(right);
    EXPECT_EQ(ticked().size(), children);
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->selectChildButton(); }));
    ASSERT_TRUE(testsupport::waitFor([] { return platform::Animation::runningCount() == 0; }));
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->confirmButton(); }));
    EXPECT_EQ(screen->childsLabel()->text(), everyone);
    EXPECT_EQ(screen->confirmedChildIds().size(), children);
}
