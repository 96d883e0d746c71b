// A teacher publishes a comment against the devserver: from the comments list of 中二班 the
// publish button opens the form; two children, two album photos and a clip go out, and the
// new comment heads the list with its pictures and clip.
#include "support/SharedDevServerTest.h"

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
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/Window.h"
#include "tools/devserver/CommentStore.h"

#include <QPlainTextEdit>
#include <QTemporaryDir>

using namespace std::chrono_literals;
using platform::TouchSimulator;

class PublishCommentRoadTest : public testsupport::SharedDevServerTest {};

TEST_F(PublishCommentRoadTest, TeacherPublishesACommentWithPhotosAndAClip)
{
    platform::Animation::setSpeedFactor(0);
    auto window = std::make_unique<platform::Window>();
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

    auto *list = new TeacherCommentViewController;
    QPointer<platform::NavigationController> nav = new platform::NavigationController(list);
    nav->navigationBar()->setBackgroundImage(platform::Image::named(Palette::navigationBarImage()));
    window->setRootViewController(nav);
    ASSERT_TRUE(testsupport::waitFor([&] { return !list->isFetching(); }, 8000ms));
    ASSERT_NE(list->publishButton(), nullptr);
    ASSERT_TRUE(TouchSimulator::tap(list->publishButton()));
    testsupport::spin();
    auto *screen = qobject_cast<PublishTeacherCommentViewController *>(nav->topViewController());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(testsupport::waitFor([&] { return screen->childArray().size() >= 12; }, 8000ms));

    ASSERT_TRUE(TouchSimulator::tap(screen->selectChildButton()));
    testsupport::waitFor([] { return false; }, 400ms); // the head pictures arrive
    ASSERT_TRUE(TouchSimulator::tap(screen->childGridView()->cellAt(0, 0)));
    ASSERT_TRUE(TouchSimulator::tap(screen->childGridView()->cellAt(0, 2)));
    platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("road-comment-children"));
    ASSERT_TRUE(TouchSimulator::tap(screen->confirmButton()));

    ASSERT_TRUE(TouchSimulator::tap(screen->imageGridView()->cellAt(0, 0)));
    testsupport::spin();
    ASSERT_TRUE(TouchSimulator::tapButton(QStringLiteral("从相册选择")));
    auto *picker = screen->presentedViewController()->findChild<platform::MultiImagePicker *>();
    ASSERT_NE(picker, nullptr);
    testsupport::spin();
    ASSERT_TRUE(TouchSimulator::tap(picker->gridView()->cellAt(0, 0)));
    ASSERT_TRUE(TouchSimulator::tap(picker->gridView()->cellAt(0, 1)));
    ASSERT_TRUE(TouchSimulator::tapButton(platform::MultiImagePicker::kDoneTitle));
    ASSERT_TRUE(testsupport::waitFor([&] { return screen->imageGridArray().size() == 2; }, 8000ms));
    microphone.hold(screen->recorder(), 3.2);
    ASSERT_TRUE(screen->hasClip());
    ASSERT_TRUE(TouchSimulator::tap(screen->noticeContent()));
    testsupport::typeText(screen->noticeContent()->editor(), QStringLiteral("两位小朋友今天一起搭了积木城堡，合作得很好"));
    testsupport::waitFor([] { return false; }, 300ms);
    platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("road-comment-publisher"));

    const int before = int(s_server->comments().postsOfClass(devserver::CommentStore::Kind::Comment, QStringLiteral("61002")).size());
    ASSERT_TRUE(TouchSimulator::tapButton(PublishTeacherCommentViewController::kPublishTitle));
    ASSERT_TRUE(testsupport::waitFor([&] { return nav->topViewController() == list; }, 8000ms));
    const QList<QJsonObject> posts = s_server->comments().postsOfClass(devserver::CommentStore::Kind::Comment, QStringLiteral("61002"));
    ASSERT_EQ(posts.size(), before + 1);
    EXPECT_EQ(posts.first().value("picurls").toArray().size(), 2);
    EXPECT_EQ(posts.first().value("videotime").toString(), QStringLiteral("4"));
    ASSERT_TRUE(testsupport::waitFor([&] {
        return !list->listArray().isEmpty() && list->listArray().first().value(QStringLiteral("content")).toString().startsWith(QStringLiteral("两位小朋友"));
    }, 8000ms));
    testsupport::waitFor([] { return false; }, 600ms); // the pictures arrive
    platform::Screenshot::saveIfRequested(platform::Screenshot::grabScreen(), QStringLiteral("road-comment-list"));

    platform::MultiImagePicker::setLibraryFiles(std::nullopt);
    platform::ProgressHUD::dismiss();
    window.reset();
    platform::Animation::setSpeedFactor(1);
}
