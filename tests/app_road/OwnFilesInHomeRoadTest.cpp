// Everything the app and its web engine write lies in the app's home: a run with its own user
// folders (HOME and the XDG data, config, cache and state folders, empty at its start) logs
// in, opens a web page, plays a video and a class camera, and ends; afterwards those folders
// hold nothing but what system libraries keep there for every program.
#include "DevServerRoadFixture.h"

#include "info/DiscoveryViewController.h"
#include "media/video/BabyOLViewController.h"
#include "media/video/MoviePlayerViewController.h"
#include "media/video/VLCPlayerViewController.h"
#include "platform/av/MoviePlayerController.h"
#include "platform/av/VideoFrameView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/GridView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/WebViewBackend.h"
#include "widgets/QXWebViewController.h"

#include "support/LeakProbe.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QPointer>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace std::chrono_literals;

namespace {

// What system libraries keep in the user's folders for every program that uses them, each by
// its exact place relative to the run's HOME.
const char *const ownFilesLibraryEntries[] = {
    // GStreamer's plugin registry, written by any program that starts GStreamer (the video
    // player, the sound player) and read by every other.
    R"(\.cache/gstreamer-1\.0/registry\.[a-z0-9_]+\.bin)",
    // fontconfig's cache of the system's fonts, for any program that lists fonts.
    R"(\.cache/fontconfig/([0-9a-f]{32}-le64\.cache-[0-9]+|CACHEDIR\.TAG))",
    // The sound server's link to its runtime folder and its client cookie, made by the sound
    // library for whichever program talks to the server first.
    R"(\.config/pulse/([0-9a-f]{32}-runtime|cookie))",
};

// Everything under `root` that no system library's entry allows: files, links, and folders
// left empty; the folders that hold an allowed entry are not listed themselves.
QStringList ownFilesFoundUnder(const QString &root)
{
    QStringList found;
    const QDir base(root);
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString relative = base.relativeFilePath(path);
        if (info.isDir() && !info.isSymLink()) {
            if (QDir(path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
                found << relative + QLatin1Char('/');
            continue;
        }
        bool allowed = false;
        for (const char *entry : ownFilesLibraryEntries)
            allowed = allowed || QRegularExpression(QRegularExpression::anchoredPattern(QString::fromLatin1(entry))).match(relative).hasMatch();
        if (!allowed)
            found << relative;
    }
    found.sort();
    return found;
}

class OwnFilesInHomeRoadTest : public DevServerRoadFixture {
protected:
    // Pushes a web page of the devserver on the app's own engine and waits until it has loaded.
    void openWebPage(platform::NavigationController *nav)
    {
        auto *page = new QXWebViewController(QStringLiteral("微门户"), QUrl(dev.baseUrl(QStringLiteral("SHARE")) + "/portal/51001.html"));
        nav->pushViewController(page, false);
        QPointer<platform::WebView> web = page->webView();
        ASSERT_FALSE(web.isNull());
        // The engine's page is made once the view shows, and the load waits for it.
        bool loaded = false;
        const auto listen = [&] {
            QObject::connect(web->backend(), &platform::WebViewBackend::loadFinished, web, [&loaded] { loaded = true; });
        };
        if (web->backend())
            listen();
        else
            QObject::connect(web, &platform::WebView::backendReady, web, listen);
        EXPECT_TRUE(testsupport::waitFor([&] { return loaded; }, 60s)) << "the page did not load";
        testsupport::spin(500ms);
        nav->popViewController(false);
        testsupport::spin(100ms);
    }

    // Downloads a lesson video and plays it through the file server until it has played a while.
    void playVideo(platform::NavigationController *nav)
    {
        auto *movie = new MoviePlayerViewController();
        movie->setVideoType(2);
        movie->setVideoUrlString(dev.baseUrl(QStringLiteral("RESOURCE")) + "/video/lesson-01");
        movie->setTitleString(QStringLiteral("课程"));
        nav->pushViewController(movie, false);
        QPointer<MoviePlayerViewController> screen(movie);
        EXPECT_TRUE(testsupport::waitFor([&] {
            return screen && screen->playerViewController() && screen->playerViewController()->currentPlaybackTime() > 0.5;
        }, 60s)) << "the video did not play";
        if (screen)
            screen->popController();
        testsupport::spin(300ms);
    }

    // The teacher's class cameras from the discovery tab; the classroom's live stream plays.
    void watchCamera(CustomTabBarController *shell)
    {
        shell->tapTab(2);
        ASSERT_TRUE(testsupport::waitFor([&] { return shell->selectedIndex() == 2; }));
        auto *discovery = qobject_cast<DiscoveryViewController *>(shell->selectedViewController());
        ASSERT_NE(discovery, nullptr);
        platform::NavigationController *nav = shell->navigationController();
        // The tab takes the tap once it has laid its rows out.
        ASSERT_TRUE(testsupport::waitFor([&] {
            platform::TableViewCell *cameras = discovery->tableView()->cellForRow(platform::IndexPath{2, 0});
            return cameras && platform::TouchSimulator::tap(cameras);
        }));
        BabyOLViewController *list = nullptr;
        ASSERT_TRUE(testsupport::waitFor([&] {
            list = qobject_cast<BabyOLViewController *>(nav->topViewController());
            return list && !list->gridArray().isEmpty();
        }, 20s));
        // The list takes the tap once its slide in is over.
        testsupport::waitFor([&] { return !platform::Animation::runningCount(); });
        testsupport::spin(300ms);
        platform::CollectionViewCell *classroom = list->gridView()->cellAt(0, 0);
        ASSERT_NE(classroom, nullptr);
        ASSERT_TRUE(platform::TouchSimulator::tap(classroom));
        VLCPlayerViewController *player = nullptr;
        ASSERT_TRUE(testsupport::waitFor([&] { return (player = qobject_cast<VLCPlayerViewController *>(list->presentedViewController())); }, 20s))
            << platform::ProgressHUD::status().toStdString();
        EXPECT_TRUE(testsupport::waitFor([&] { return player->viewPlayer() && player->viewPlayer()->framesShown() > 5; }, 60s))
            << "the camera showed no picture of " << player->videoUrl().toStdString();
    }
};

} // namespace

// The road itself, run by the test below in a process whose user folders are its own.
TEST_F(OwnFilesInHomeRoadTest, DISABLED_LogInOpenAPageAVideoAndACamera)
{
    launchLoggedIn(QStringLiteral("13800000001"), "Sun2024go");
    CustomTabBarController *shell = waitForShell();
    ASSERT_NE(shell, nullptr);
    ASSERT_TRUE(testsupport::waitFor([] { return SettingData::sharedSettingData().isLogoIn; }, 20s));
    platform::NavigationController *nav = shell->navigationController();
    ASSERT_NE(nav, nullptr);
    openWebPage(nav);
    playVideo(nav);
    watchCamera(shell);
    quit();
}

TEST(OwnFilesInHomeTest, ARunWritesNothingOfItsOwnInTheUsersFolders)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString home = scratch.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/.local/state"));
    if (testsupport::kLeakChecked) {
        // The run opens the real web engine, as the suites that link it do (tests/CMakeLists.txt).
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":new_delete_type_mismatch=0"));
        environment.insert(QStringLiteral("LSAN_OPTIONS"),
                           environment.value(QStringLiteral("LSAN_OPTIONS")) + QStringLiteral(":malloc_context_size=2"));
    }
    const testsupport::ChildTestRun run = testsupport::runOwnTest(
        QStringLiteral("OwnFilesInHomeRoadTest.DISABLED_LogInOpenAPageAVideoAndACamera"), environment, 400s);
    const std::string told = run.output.right(8000).toStdString();
    ASSERT_TRUE(run.finished) << told;
    EXPECT_EQ(run.exitStatus, QProcess::NormalExit) << told;
    EXPECT_EQ(run.exitCode, 0) << told;
    EXPECT_TRUE(run.passedOne()) << told;

    const QStringList found = ownFilesFoundUnder(home);
    EXPECT_TRUE(found.isEmpty()) << "written outside the app's home:\n" << found.join(QLatin1Char('\n')).toStdString();
}

// The libraries' entries are allowed at their exact places only: a name beside one, or the
// same name elsewhere, is listed.
TEST(OwnFilesInHomeTest, OnlyTheLibrariesOwnEntriesAreLeftOut)
{
    const struct {
        const char *path;
        bool listed;
    } cases[] = {
        {".cache/gstreamer-1.0/registry.x86_64.bin", false},
        {".cache/fontconfig/0123456789abcdef0123456789abcdef-le64.cache-8", false},
        {".cache/fontconfig/CACHEDIR.TAG", false},
        {".config/pulse/0123456789abcdef0123456789abcdef-runtime", false},
        {".config/pulse/cookie", false},
        {".cache/gstreamer-1.0/registry.x86_64.bin.tmp", true},
        {".local/share/gstreamer-1.0/registry.x86_64.bin", true},
        {".config/pulse/client.conf", true},
        {".cache/brightwick/cookie", true},
        {".local/share/brightwick/QtWebEngine/Brightwick/user_prefs.json", true},
    };
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QStringList expected;
    for (const auto &c : cases) {
        const QString path = QString::fromLatin1(c.path);
        ASSERT_TRUE(QDir(home.path()).mkpath(QFileInfo(path).path()));
        QFile file(home.filePath(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        if (c.listed)
            expected << path;
    }
    // A folder left empty is listed too.
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral(".local/state/brightwick")));
    expected << QStringLiteral(".local/state/brightwick/");
    expected.sort();
    EXPECT_EQ(ownFilesFoundUnder(home.path()), expected);
}
