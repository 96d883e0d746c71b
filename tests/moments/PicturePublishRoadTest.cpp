// A teacher publishes a picture moment and an album post against the devserver: the class
// feed then shows the moment first with its pictures, and the album holds the post with
// the handler's 160 x 160 thumbnails.

#include "support/SharedDevServerTest.h"

#include "album/BabyPhotoPublishViewController.h"
#include "app/MainNavigationController.h"
#include "moments/HappyMomentRecord.h"
#include "moments/HappyTimePicesPublishViewController.h"
#include "moments/HappyTimeViewController.h"
#include "platform/net/HttpBatchQueue.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Animation.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/GridView.h"
#include "platform/ui/MultiImagePicker.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/Window.h"
#include "tools/devserver/CommentStore.h"

#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QUrl>

#include <httplib.h>

using namespace std::chrono_literals;

class PicturePublishRoadTest : public testsupport::SharedDevServerTest {
protected:
    std::unique_ptr<platform::Window> window;
    QTemporaryDir library;

    void SetUp() override
    {
        SharedDevServerTest::SetUp();
        platform::Animation::setSpeedFactor(0);
        window = std::make_unique<platform::Window>();
        window->makeKeyAndVisible();
        SettingData &data = SettingData::sharedSettingData();
        data.userId = QStringLiteral("10001$11000000");
        data.createrId = QStringLiteral("10001");
        data.provinceCode = QStringLiteral("11000000");
        data.isLogoIn = true;
        data.userType = UserTypeTeacher;
        data.oldType = QStringLiteral("10");
        data.currentClassDict = {{QStringLiteral("classId"), QStringLiteral("61001")},
                                 {QStringLiteral("classRoleId"), QStringLiteral("10001")},
                                 {QStringLiteral("schoolId"), QStringLiteral("51001")}};
        data.classesArray = {data.currentClassDict};
        QStringList files;
        for (const auto &[name, colour] : {std::pair{"slide.png", QColor(230, 120, 60)}, std::pair{"sandpit.png", QColor(70, 150, 210)}}) {
            QImage photo(640, 480, QImage::Format_RGB32);
            photo.fill(colour);
            files << library.filePath(QString::fromLatin1(name));
            photo.save(files.last());
        }
        platform::MultiImagePicker::setLibraryFiles(files);
    }
    void TearDown() override
    {
        platform::MultiImagePicker::setLibraryFiles(std::nullopt);
        platform::ProgressHUD::dismiss();
        window.reset();
        testsupport::spin();
        platform::Animation::setSpeedFactor(1);
        SharedDevServerTest::TearDown();
    }

    // Picks both library photos, writes `text` and publishes; the HUD's final text.
    QString publishOn(PicturePublishViewController *publisher, const QString &text, const QString &shot)
    {
        auto *nav = new MainNavigationController(new platform::ViewController);
        window->setRootViewController(nav);
        nav->pushViewController(publisher, false);
        testsupport::spin();
        platform::TouchSimulator::tap(publisher->imageGridView->cellAt(0, 0));
        if (!testsupport::waitFor([] { return !platform::ActionSheet::visibleSheets().isEmpty(); }))
            return QStringLiteral("no sheet");
        platform::ActionSheet::visibleSheets().first()->clickButtonAtIndex(1);
        platform::MultiImagePicker *picker = nullptr;
        testsupport::waitFor([&] {
            auto *container = qobject_cast<platform::NavigationController *>(publisher->presentedViewController());
            picker = container ? qobject_cast<platform::MultiImagePicker *>(container->topViewController()) : nullptr;
            return picker != nullptr && picker->isAppeared();
        });
        if (!picker)
            return QStringLiteral("no picker");
        picker->toggle(0);
        picker->toggle(1);
        picker->done();
        if (!testsupport::waitFor([&] { return publisher->imageStringArray.size() == 2 && !publisher->networkQueue()->isRunning(); }, 15s))
            return QStringLiteral("uploads did not finish");
        platform::TouchSimulator::tap(publisher->noticeContent);
        testsupport::typeText(publisher->noticeContent, text);
        publisher->noticeContent->resignFirstResponder();
        testsupport::screenshot(window.get(), shot);
        platform::TouchSimulator::tapButton(QStringLiteral("发布"));
        testsupport::waitFor([] {
            return platform::ProgressHUD::isVisible() && platform::ProgressHUD::kind() != platform::ProgressHUD::Kind::Busy;
        }, 15s);
        return platform::ProgressHUD::status();
    }
};

TEST_F(PicturePublishRoadTest, PictureMomentLeadsTheClassFeed)
{
    ASSERT_EQ(publishOn(new HappyTimePicesPublishViewController, QStringLiteral("滑梯和沙坑"),
                        QStringLiteral("picture-moment-road")), QStringLiteral("发布成功"));
    auto *feed = new HappyTimeViewController;
    window->setRootViewController(new MainNavigationController(feed));
    ASSERT_TRUE(testsupport::waitFor([&] {
        return !feed->isFetching() && !feed->refreshHeader()->isRefreshing() && !feed->listArray().isEmpty();
    }, 8s));
    const QVariantMap newest = feed->listArray().first().toMap();
    EXPECT_EQ(HappyMomentRecord::title(newest), QStringLiteral("滑梯和沙坑"));
    EXPECT_EQ(HappyMomentRecord::pictureUrls(newest).size(), 2);
    testsupport::spin(300ms);
    testsupport::screenshot(window.get(), QStringLiteral("moments-feed-after-picture-publish"));
}

TEST_F(PicturePublishRoadTest, AlbumPostKeepsTheHandlersThumbnails)
{
    ASSERT_EQ(publishOn(new BabyPhotoPublishViewController, QStringLiteral("滑梯 & 沙坑"),
                        QStringLiteral("album-publish-road")), QStringLiteral("发布成功"));
    const QJsonObject newest = s_server->comments().postsOfClass(devserver::CommentStore::Kind::Album, QStringLiteral("61001")).first();
    EXPECT_EQ(newest.value(QStringLiteral("content")).toString(), QStringLiteral("滑梯 & 沙坑"));
    const QJsonArray thumbnails = newest.value(QStringLiteral("thumbnailURLs")).toArray();
    ASSERT_EQ(thumbnails.size(), 2);
    const QUrl url(s_server->expand(thumbnails.first().toObject().value(QStringLiteral("thumbnailURL")).toString()));
    httplib::Client client(url.host().toStdString(), url.port());
    const auto thumbnail = client.Get(url.path().toStdString());
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(QImage::fromData(QByteArray::fromStdString(thumbnail->body)).size(), QSize(160, 160));
}
