// A person whose phone is full starts the app: the pictures still show, and nothing the
// app stored before is changed, emptied or joined by an empty or cut file. Once there is room
// again the pictures are fetched and stored whole.
#include "DevServerRoadFixture.h"

#include "support/FullDisk.h"

#include "platform/foundation/Sandbox.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/WholePicture.h"


using namespace std::chrono_literals;

class FullDiskRoadTest : public DevServerRoadFixture {
protected:
    // A guest's start: the launch pop-up's pictures arrive and show, the pop-up is closed and
    // the shell comes; then the app ends. The screen with the pop-up is saved once there is
    // room for its picture.
    void startAndSeeThePictures(const QString &screenshotName)
    {
        const QImage screen = startAndGrabThePictures();
        platform::Screenshot::saveIfRequested(screen, screenshotName);
    }
    QImage startAndGrabThePictures()
    {
        QImage screen;
        launch();
        RootViewController *root = launchScreen();
        if (!root) {
            ADD_FAILURE() << "no launch screen";
            return screen;
        }
        EXPECT_TRUE(testsupport::waitFor([root] { return root->noticeWindow()->isShowing(); }, 8000ms));
        const auto pops = root->noticeWindow()->window()->findChildren<QMVWinterActivityPopView *>();
        if (pops.size() != 1) {
            ADD_FAILURE() << pops.size() << " pop-ups";
            return screen;
        }
        const auto pictures = pops.first()->findChildren<platform::ImageView *>();
        EXPECT_FALSE(pictures.isEmpty());
        EXPECT_TRUE(testsupport::waitFor([&pictures] {
            for (platform::ImageView *picture : pictures)
                if (picture->image().isNull())
                    return false;
            return true;
        }, 8000ms)) << "every picture of the pop-up shows";
        screen = platform::Screenshot::grabScreen();
        pops.first()->closeButtonClick();
        EXPECT_NE(waitForShell(), nullptr);
        quit();
        // The pictures' files are written in the background, each before its picture is handed
        // over: once no load waits, every write has ended and the cache holds still.
        EXPECT_TRUE(testsupport::waitFor([] { return platform::ImageLoader::shared().pendingCount() == 0; }));
        return screen;
    }
};

TEST_F(FullDiskRoadTest, AStartOnAFullDiskShowsThePicturesAndLeavesNoEmptyOrCutFile)
{
    platform::Sandbox::ensureLayout();
    startAndSeeThePictures(QStringLiteral("full-disk-first-start"));
    const QString imageCache = platform::Sandbox::caches() + QStringLiteral("/ImageCache");
    ASSERT_FALSE(QDir(imageCache).isEmpty());

    // The picture cache goes (a cleaning, a new version) and the disk fills.
    ASSERT_TRUE(QDir(imageCache).removeRecursively());
    const QMap<QString, QByteArray> before = testsupport::FullDisk::filesUnder(homePath());
    ASSERT_FALSE(before.isEmpty());
    QImage fullDiskScreen;
    {
        testsupport::FullDisk full(0);
        fullDiskScreen = startAndGrabThePictures();
    }
    platform::Screenshot::saveIfRequested(fullDiskScreen, QStringLiteral("full-disk-start"));
    const QMap<QString, QByteArray> after = testsupport::FullDisk::filesUnder(homePath());
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        EXPECT_TRUE(before.contains(it.key())) << "new: " << it.key().toStdString() << " (" << it.value().size() << " bytes)";
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        EXPECT_EQ(after.value(it.key(), "gone"), it.value()) << it.key().toStdString();
    }

    // With room again the pictures come from the server and are stored whole.
    startAndSeeThePictures(QStringLiteral("full-disk-start-with-room"));
    const QMap<QString, QByteArray> stored = testsupport::FullDisk::filesUnder(imageCache);
    EXPECT_FALSE(stored.isEmpty());
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        EXPECT_FALSE(platform::WholePicture::decode(it.value()).isNull()) << it.key().toStdString();
    }
}
