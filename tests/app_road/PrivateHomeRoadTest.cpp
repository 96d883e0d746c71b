// The app's home stays its user's own: after a login and a visit to each area that keeps
// files (the pick-up list, class notices, the album, teachers' comments with a clip played),
// nothing under the home is open to the group or to others, although the process began with
// the usual shell umask of 022.
#include "DevServerRoadFixture.h"

#include "album/BabyPhotoViewController.h"
#include "app/BrightwickClassRoomViewController.h"
#include "comments/TeacherCommentHeadCell.h"
#include "comments/TeacherCommentViewController.h"
#include "info/DiscoveryViewController.h"
#include "media/voice/AudioPlayer.h"
#include "media/voice/CustomVoiceView.h"
#include "notices/NotificationsViewController.h"
#include "pickup/SafePickUpViewController.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TouchSimulator.h"

#include <QDirIterator>
#include <QFile>

#include <sys/stat.h>
#include "support/StillTap.h"

using namespace std::chrono_literals;
using platform::TouchSimulator;

class PrivateHomeRoadTest : public DevServerRoadFixture {
protected:
    struct HomeEntries {
        QStringList open;
        int files = 0;
    };

    // Every entry under the home with a bit for the group or others; links are skipped, their
    // own mode means nothing.
    HomeEntries homeEntries() const
    {
        HomeEntries entries;
        const auto check = [&entries](const QString &path) {
            struct stat status {};
            if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || S_ISLNK(status.st_mode))
                return;
            entries.files += S_ISREG(status.st_mode) ? 1 : 0;
            if (status.st_mode & (S_IRWXG | S_IRWXO))
                entries.open.append(QString::number(status.st_mode & 07777, 8) + QLatin1Char(' ') + path);
        };
        check(homePath());
        QDirIterator it(homePath(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            check(it.next());
        return entries;
    }

    // Waits until the screen in front stands and what it fetched has landed: its slide is over,
    // its requests have ended and the pictures its rows asked for have been written to the disk
    // cache and shown.
    static void waitForWhatItFetched()
    {
        testsupport::waitFor([] { return platform::Animation::runningCount() == 0; });
        testsupport::waitForRequestsToEnd();
        testsupport::waitFor([] { return platform::ImageLoader::shared().pendingCount() == 0; });
    }

    // Opens one of the hub's entries, waits for what it shows, and goes back to the hub.
    template <class Screen>
    void visit(platform::NavigationController *nav, int tag, const std::function<bool(Screen *)> &loaded,
               const std::function<void(Screen *)> &then = {})
    {
        platform::ViewController *hub = nav->topViewController();
        // The hub takes the tap once its own slide in is over.
        ASSERT_TRUE(testsupport::waitFor([tag] { return TouchSimulator::tapTag(tag); }));
        Screen *screen = nullptr;
        // A screen built for the first time can take seconds under the sanitizers.
        ASSERT_TRUE(testsupport::waitFor([&] { return (screen = qobject_cast<Screen *>(nav->topViewController())) != nullptr; }, 15000ms));
        ASSERT_TRUE(testsupport::waitFor([&] { return loaded(screen); }, 15000ms));
        // The pictures of the first rows arrive and go to the disk cache.
        waitForWhatItFetched();
        if (then)
            then(screen);
        nav->popViewController(false);
        ASSERT_TRUE(testsupport::waitFor([&] { return nav->topViewController() == hub; }));
    }
};

TEST_F(PrivateHomeRoadTest, AfterALoginAndAVisitToEachAreaNothingUnderTheHomeIsOpen)
{
    // As started from a shell: the app's start is what closes the mask.
    ::umask(022);
    platform::Sandbox::ensureLayout();
    launchLoggedIn(QStringLiteral("13800000001"), "Sun2024go");
    CustomTabBarController *shell = waitForShell();
    ASSERT_NE(shell, nullptr);

    // The teacher's first tab: today's pick-up list of 大一班.
    SafePickUpViewController *pickUp = nullptr;
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return (pickUp = qobject_cast<SafePickUpViewController *>(shell->viewControllers().value(0))) != nullptr; },
        8000ms));
    ASSERT_TRUE(testsupport::waitFor([&] { return pickUp->sections.allKeys.size() > 0; }, 8000ms));
    waitForWhatItFetched();

    // 发现 → the class hub → notices, album, comments.
    shell->tapTab(2);
    auto *discovery = qobject_cast<DiscoveryViewController *>(shell->selectedViewController());
    ASSERT_NE(discovery, nullptr);
    testsupport::spin();
    platform::NavigationController *nav = discovery->navigationController();
    ASSERT_NE(nav, nullptr);
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return discovery->tableView()->cellForRow({0, 0}); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return qobject_cast<BrightwickClassRoomViewController *>(nav->topViewController()); }));
    testsupport::spin(300ms);

    visit<NotificationsViewController>(nav, 100, [](NotificationsViewController *screen) {
        return !screen->listArray().isEmpty() && !screen->isFetching() && !screen->refreshHeader()->isRefreshing();
    });
    visit<BabyPhotoViewController>(nav, 101, [](BabyPhotoViewController *screen) {
        return !screen->listArray().isEmpty() && !screen->isFetching();
    });
    visit<TeacherCommentViewController>(
        nav, 102, [](TeacherCommentViewController *screen) { return !screen->listArray().isEmpty() && !screen->isFetching(); },
        [](TeacherCommentViewController *screen) {
            // The first comment's clip is fetched and played.
            screen->tableView()->scrollToRow({0, 0}, platform::TableView::ScrollPosition::Top, false);
            testsupport::spin();
            auto *head = qobject_cast<TeacherCommentHeadCell *>(screen->tableView()->cellForRow({0, 0}));
            ASSERT_NE(head, nullptr);
            ASSERT_TRUE(testsupport::tapWhenStill([&] { return head->voiceView(); }));
            ASSERT_TRUE(testsupport::waitFor([&] { return screen->audioPlayer() && screen->audioPlayer()->voiceView() == head->voiceView(); }));
            waitForWhatItFetched();
        });
    quit();

    const HomeEntries entries = homeEntries();
    EXPECT_TRUE(entries.open.isEmpty()) << entries.open.join(QLatin1Char('\n')).toStdString();
    // The road did leave files: settings, pictures, the clip.
    EXPECT_GE(entries.files, 5);
}
