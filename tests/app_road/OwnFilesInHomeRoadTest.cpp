// Everything the app and its web engine write lies in the app's home: a run with its own user
// folders (HOME and the XDG data, config, cache and state folders, empty at its start) logs in,
// picks a photo in the file dialog, plays a voice clip, opens a web page, plays a video and a
// class camera, and ends, offscreen as the suites run and on an X display as a person runs it;
// afterwards those folders hold nothing but what system libraries keep there for every program.
#include "DevServerRoadFixture.h"

#include "app/PersonalDataViewController.h"
#include "comments/TeacherCommentHeadCell.h"
#include "comments/TeacherCommentViewController.h"
#include "info/DiscoveryViewController.h"
#include "media/voice/AudioPlayer.h"
#include "media/voice/CustomVoiceView.h"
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
#include "support/PrivateDisplay.h"
#include "support/StillTap.h"

#include <QDirIterator>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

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
    // The GL driver's cache of compiled shaders, shared by every program that draws with it
    // (on a display, the player's conversion of video frames).
    R"(\.cache/mesa_shader_cache/(index|[0-9a-f]{2}/[0-9a-f]{38}))",
    // dconf's file for noticing changed desktop settings, in the session's runtime folder, or
    // the cache folder where there is none (GStreamer's HTTP source asks the desktop for its
    // proxy).
    R"(\.cache/dconf/user)",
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
    // The personal data screen's photo button, and a photo typed into the file dialog it opens,
    // as a person picks one; the picture shows in the screen.
    void pickAPhoto(platform::NavigationController *nav)
    {
        const QString photo = qEnvironmentVariable("BW_OWN_FILES_PHOTO");
        ASSERT_TRUE(QFileInfo(photo).isFile()) << photo.toStdString();
        auto *screen = new PersonalDataViewController;
        nav->pushViewController(screen, false);
        QPointer<PersonalDataViewController> shown(screen);
        ASSERT_TRUE(testsupport::waitFor([&] { return shown && !shown->personalDataDic.isEmpty(); }, 20s));
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->photoButton; }));
        QFileDialog *dialog = nullptr;
        ASSERT_TRUE(testsupport::waitFor([&] { return (dialog = DevServerRoadFixture::shown<QFileDialog>()); }, 20s));
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setFocus();
        testsupport::typeText(name, photo);
        QTest::keyClick(name, Qt::Key_Return);
        EXPECT_TRUE(testsupport::waitFor([&] { return shown && !shown->headImage->image().isNull(); }, 20s))
            << "the picked photo did not show";
        nav->popViewController(false);
        testsupport::spin(100ms);
    }

    // The teachers' comments, and the first comment's voice clip played through the sound output.
    void playAVoiceClip(platform::NavigationController *nav)
    {
        auto *screen = new TeacherCommentViewController;
        nav->pushViewController(screen, false);
        QPointer<TeacherCommentViewController> shown(screen);
        ASSERT_TRUE(testsupport::waitFor([&] { return shown && !shown->listArray().isEmpty() && !shown->isFetching(); }, 20s));
        platform::TableViewCell *first = cellAt(screen->tableView(), platform::IndexPath{0, 0});
        auto *head = qobject_cast<TeacherCommentHeadCell *>(first);
        ASSERT_NE(head, nullptr);
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return head->voiceView(); }));
        EXPECT_TRUE(testsupport::waitFor([&] {
            return shown && shown->audioPlayer() && shown->audioPlayer()->avPlay() && shown->audioPlayer()->avPlay()->isPlaying();
        }, 20s)) << "the clip did not play";
        nav->popViewController(false);
        testsupport::spin(100ms);
    }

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
        ASSERT_TRUE(testsupport::tapWhenStill([&] { return classroom; }));
        VLCPlayerViewController *player = nullptr;
        ASSERT_TRUE(testsupport::waitFor([&] { return (player = qobject_cast<VLCPlayerViewController *>(list->presentedViewController())); }, 20s))
            << platform::ProgressHUD::status().toStdString();
        EXPECT_TRUE(testsupport::waitFor([&] { return player->viewPlayer() && player->viewPlayer()->framesShown() > 5; }, 60s))
            << "the camera showed no picture of " << player->videoUrl().toStdString();
    }
};

} // namespace

// The road itself, run by the test below in a process whose user folders are its own.
TEST_F(OwnFilesInHomeRoadTest, DISABLED_LogInPickAPhotoPlayAClipOpenAPageAVideoAndACamera)
{
    launchLoggedIn(QStringLiteral("13800000001"), "Sun2024go");
    CustomTabBarController *shell = waitForShell();
    ASSERT_NE(shell, nullptr);
    ASSERT_TRUE(testsupport::waitFor([] { return SettingData::sharedSettingData().isLogoIn; }, 20s));
    platform::NavigationController *nav = shell->navigationController();
    ASSERT_NE(nav, nullptr);
    pickAPhoto(nav);
    playAVoiceClip(nav);
    openWebPage(nav);
    playVideo(nav);
    watchCamera(shell);
    quit();
}

namespace {

// The road in a child run whose home and user folders are a scratch folder of its own, offscreen
// or on an X display (where Qt and the libraries under it draw with the GL driver): it leaves
// nothing there but the libraries' own entries.
void expectTheRoadWritesNothingOfItsOwn(bool onADisplay)
{
    std::optional<testsupport::PrivateDisplay> display;
    if (onADisplay) {
        display.emplace();
        ASSERT_TRUE(display->error().isEmpty()) << display->error().toStdString();
    }
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString home = scratch.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    // The photo lies where a person keeps one, outside the folders looked at.
    const QString photo = scratch.filePath(QStringLiteral("宝宝.jpg"));
    {
        QFile file(photo);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_GT(file.write(testsupport::imageBytes(QColor(40, 160, 90), QSize(160, 120), "JPEG")), 0);
    }
    QProcessEnvironment environment = display ? display->environment() : QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("BW_OWN_FILES_PHOTO"), photo);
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
    // Stretched with the build, and ended inside the entry's time-out so that a run ended by
    // it still tells what the child said.
    const testsupport::ChildTestRun run = testsupport::runOwnTest(
        QStringLiteral("OwnFilesInHomeRoadTest.DISABLED_LogInPickAPhotoPlayAClipOpenAPageAVideoAndACamera"), environment,
        std::chrono::seconds(400));
    const std::string told = run.output.right(8000).toStdString();
    ASSERT_TRUE(run.finished) << told;
    EXPECT_EQ(run.exitStatus, QProcess::NormalExit) << told;
    EXPECT_EQ(run.exitCode, 0) << told;
    EXPECT_TRUE(run.passedOne()) << told;

    const QStringList found = ownFilesFoundUnder(home);
    EXPECT_TRUE(found.isEmpty()) << "written outside the app's home:\n" << found.join(QLatin1Char('\n')).toStdString();
}

} // namespace

// Each a test of its own, so that each has the entry's whole time on a slow machine.
TEST(OwnFilesInHomeTest, ARunOffscreenWritesNothingOfItsOwnInTheUsersFolders)
{
    expectTheRoadWritesNothingOfItsOwn(false);
}

TEST(OwnFilesInHomeTest, ARunOnAnXDisplayWritesNothingOfItsOwnInTheUsersFolders)
{
    expectTheRoadWritesNothingOfItsOwn(true);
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
        {".cache/mesa_shader_cache/index", false},
        {".cache/mesa_shader_cache/5c/09cf61d98442e2da327b618d12402573ccfee9", false},
        {".cache/dconf/user", false},
        {".cache/gstreamer-1.0/registry.x86_64.bin.tmp", true},
        {".local/share/gstreamer-1.0/registry.x86_64.bin", true},
        {".config/pulse/client.conf", true},
        {".cache/mesa_shader_cache/5c/index", true},
        {".cache/qtshadercache-x86_64-little_endian-lp64/1bd83626170a6496f35a25e8ea8caa57ce0e3d91", true},
        {".config/dconf/user", true},
        {".config/QtProject.conf", true},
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
