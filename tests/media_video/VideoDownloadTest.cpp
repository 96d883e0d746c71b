/*
 * Runs the two video screens against a local host that can hold back, slow down, cut or refuse its
 * replies, and checks what is downloaded, played and left on disk. Bytes go from that host into a
 * file under the temporary folder, and a second local server hands the growing file to the player.
 * The host answers on its own threads, while the download and the screens run on the test's
 * thread, so the tests wait with the event loop turning. The files and the recorded length are
 * shared by all screens, hence the checks that nothing remains after a close.
 */
#include "media/video/MoviePlayerViewController.h"
#include "media/video/ProgressiveVideoDownload.h"
#include "media/video/VideoDownloadFiles.h"
#include "media/video/VideoViewController.h"

#include "core/AppNotifications.h"
#include "platform/av/MoviePlayerController.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/httpserver/FileServer.h"
#include "platform/httpserver/ServerThread.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/RecordingWebBackend.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "tools/devserver/SampleVideo.h"

#include "support/HudShown.h"
#include "support/NavigationScreenTest.h"
#include "support/PrivateDisplay.h"
#include "support/StillTap.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QProcess>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

using namespace std::chrono_literals;
using platform::TouchSimulator;

namespace {

// About 14 s for the lesson video: playback starts after some 3 s of it.
constexpr qint64 kSlowHostBytesPerSecond = 250 * 1000;

// A video host whose reply can be held back after `gate` bytes, as a slow network would.
class GatedVideoHost {
public:
    // Binds the port before the listening thread starts, so url() is right as soon as the
    // constructor returns. The handler captures this and runs on the server's threads, which is
    // why the destructor must end them before any member goes.
    explicit GatedVideoHost(QByteArray video) : m_video(std::move(video))
    {
        m_server.set_tcp_nodelay(true);
        // One request per connection: a client that comes back has to connect again.
        m_server.set_keep_alive_max_count(1);
        m_server.Get("/.*", [this](const httplib::Request &req, httplib::Response &res) {
            {
                // Noted before any path is handled, so refused and cut requests count too. The
                // lock covers only the two appends, never a held reply, or paths() would block for
                // as long as the gate is shut.
                QMutexLocker lock(&m_lock);
                m_paths << QString::fromStdString(req.path);
                m_ranges << QString::fromStdString(req.get_header_value("Range"));
            }
            // An error that carries a body: a downloader that looked only at the bytes would store
            // this page as the video.
            if (req.path == "/missing") {
                res.status = 404;
                res.set_content("<html><body>404 Not Found</body></html>", "text/html");
                return;
            }
            if (req.path == "/slow") {
                // The video at the pace of a slow network, its last quarter held while the test
                // holds it: the download lasts past the start of playback however long a busy
                // machine makes the player take to get going.
                constexpr size_t chunk = 16 * 1024;
                // The pause that makes one chunk take its share of a second: 16384 bytes at 250000
                // bytes per second give 65536 microseconds. The time spent writing comes on top,
                // so the real pace is a little lower.
                const auto pause = std::chrono::microseconds(qint64(chunk) * 1000000 / kSlowHostBytesPerSecond);
                const size_t whole = size_t(m_video.size());
                // Divides first, so the mark is a multiple of three at or just below three
                // quarters: 2000003 bytes give 500000 * 3 = 1500000.
                const size_t held = whole / 4 * 3;
                res.set_header("Accept-Ranges", "bytes");
                res.set_content_provider(whole, "video/mp4",
                                         [this, pause, whole, held](size_t offset, size_t length, httplib::DataSink &sink) {
                                             // Polls instead of blocking, so that both
                                             // holdSlowEnd(false) and the destructor are noticed
                                             // within some 5 ms.
                                             while (!m_stopping && m_holdSlowEnd && offset >= held)
                                                 std::this_thread::sleep_for(5ms);
                                             // Returning false breaks the reply off, which frees
                                             // the server thread for the join in the destructor.
                                             if (m_stopping)
                                                 return false;
                                             size_t n = std::min({length, chunk, whole - offset});
                                             // Ends the piece at the mark, so the next call starts
                                             // exactly there and waits. At 1000 bytes before it, n
                                             // drops from 16384 to 1000; without this the piece
                                             // would run 15384 bytes into the held part.
                                             if (m_holdSlowEnd && offset < held)
                                                 n = std::min(n, held - offset);
                                             // A failed write means the client has gone, as when a
                                             // screen is closed in mid-download; the reply ends
                                             // there.
                                             if (!sink.write(m_video.constData() + offset, n))
                                                 return false;
                                             std::this_thread::sleep_for(pause);
                                             return true;
                                         });
                return;
            }
            if (req.path == "/cut") {
                // Announces the whole video and sends less than the player needs to start.
                res.set_content_provider(size_t(m_video.size()), "video/mp4",
                                         [this](size_t offset, size_t, httplib::DataSink &sink) {
                                             // Checked between pieces of 16384 bytes, so a reply
                                             // from the beginning stops after 25 of them: the 25th
                                             // starts at 393216 and ends at 409600, where the next
                                             // call gives up. That is about half of the 800000
                                             // bytes at which a player may open.
                                             if (offset >= 400000)
                                                 return false;
                                             return sink.write(m_video.constData() + offset, 16 * 1024);
                                         });
                return;
            }
            res.set_content_provider(size_t(m_video.size()), "video/mp4",
                                     [this](size_t offset, size_t length, httplib::DataSink &sink) {
                                         // A negative gate holds nothing. Otherwise the reply
                                         // waits here until the gate is raised past the offset,
                                         // opened with -1, or the host is destroyed.
                                         while (!m_stopping && m_gate >= 0 && qint64(offset) >= m_gate)
                                             std::this_thread::sleep_for(5ms);
                                         if (m_stopping)
                                             return false;
                                         size_t n = std::min<size_t>(length, 32 * 1024);
                                         // Makes the gate exact to the byte. With the gate at
                                         // 800000, 24 pieces of 32768 reach 786432 and the next is
                                         // cut to 13568, so precisely 800000 bytes leave before
                                         // the wait.
                                         if (m_gate >= 0)
                                             n = std::min<size_t>(n, size_t(m_gate - qint64(offset)));
                                         return sink.write(m_video.constData() + offset, n);
                                     });
        });
        platform::serverthread::useListeningOptions(m_server);
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = platform::serverthread::listen(m_server);
    }
    ~GatedVideoHost()
    {
        // Set before the server is stopped: a reply waiting at the gate or at the slow video's
        // mark leaves its loop only on this flag, and the join below would otherwise wait for it
        // forever.
        m_stopping = true;
        m_server.stop();
        if (m_thread.joinable())
            m_thread.join();
    }
    // The path follows the port directly, so it has to begin with a slash.
    QString url(const QString &path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path); }
    // Bytes of any reply sent before it waits; -1 sends everything.
    void setGate(qint64 bytes) { m_gate = bytes; }
    // Whether the slow video's last quarter waits.
    void holdSlowEnd(bool hold) { m_holdSlowEnd = hold; }
    // Hands out a copy made under the lock, since a server thread may append at any moment. A
    // caller that needs a later state has to ask again.
    QStringList paths() const
    {
        QMutexLocker lock(&m_lock);
        return m_paths;
    }
    QStringList ranges() const
    {
        QMutexLocker lock(&m_lock);
        return m_ranges;
    }
    QByteArray video() const { return m_video; }

private:
    // Not changed after construction, so the server's threads read it without the lock.
    QByteArray m_video;
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    // The three switches are written by the test's thread and read in the replies' loops, hence
    // atomics; a change takes effect in a reply already under way.
    std::atomic<qint64> m_gate{-1};
    std::atomic<bool> m_holdSlowEnd{false};
    std::atomic<bool> m_stopping{false};
    mutable QMutex m_lock;
    QStringList m_paths;
    QStringList m_ranges;
};

// What a plain HTTP reader got. A status of 0 means that no reply came at all, which the tests
// tell apart from an error status.
struct LocalReply {
    int status = 0;
    QByteArray contentLength;
    QByteArray body;
};

// Blocks until the whole body is in, so the tests call it from another thread: on the test's own
// thread it would stop the download that fills the file being read. Only the port and the path of
// the address are used; the host is fixed to loopback. The timeout bounds each wait for data, not
// the whole transfer.
LocalReply getLocal(const QUrl &url)
{
    httplib::Client client("127.0.0.1", url.port());
    client.set_read_timeout(30, 0);
    LocalReply out;
    if (auto res = client.Get(url.path().toStdString())) {
        out.status = res->status;
        out.contentLength = QByteArray::fromStdString(res->get_header_value("Content-Length"));
        out.body = QByteArray::fromStdString(res->body);
    }
    return out;
}

// Stands in for the bytes in comparisons, so a mismatch prints two lines of 64 hex digits and not
// megabytes of video.
QByteArray sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// A file that is missing or cannot be opened gives the same empty array as an empty file; a
// comparison with the video's hash fails for all of them.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Puts a file in place as an earlier run would have left it, replacing what was there. The file
// closes on return, so the bytes are on disk before a screen looks. The assertion leaves only this
// helper: the calling test is marked failed but goes on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Gives each test its own video host and file server, while the video itself is made once for the
// suite.
class VideoDownloadTest : public testsupport::NavigationScreenTest<> {
protected:
    static void SetUpTestSuite()
    {
        // The size check keeps the numbers in the tests meaningful: the gates near 800000 and the
        // partial file of 500000 bytes must all lie well inside the video.
        s_video = devserver::SampleVideo::lesson();
        ASSERT_GT(s_video.size(), 2000000) << "ffmpeg could not make the lesson video";
    }

    void SetUp() override
    {
        NavigationScreenTest::SetUp();
        host = std::make_unique<GatedVideoHost>(s_video);
        // The folder must exist before it becomes the server's root.
        QDir().mkpath(VideoDownloadFiles::temporaryFolder());
        fileServer.setDocumentRoot(VideoDownloadFiles::temporaryFolder());
        // Port 0 lets the system choose a free one, so the number is known only after start() and
        // is put into the environment from there. The tests expect it again in the player's
        // address.
        fileServer.setPort(0);
        fileServer.setLengthProvider(&VideoDownloadFiles::announcedLength);
        ASSERT_TRUE(fileServer.start());
        qputenv("BRIGHTWICK_FILE_SERVER_PORT", QByteArray::number(fileServer.listeningPort()));
    }
    void TearDown() override
    {
        // The window goes first and the event loop turns while both servers still run, so screens
        // and players are not left reading from a server that has stopped. The variable is removed
        // last, or a later test would find the port of a dead server.
        window.reset();
        testsupport::spin();
        host.reset();
        fileServer.stop();
        qunsetenv("BRIGHTWICK_FILE_SERVER_PORT");
        NavigationScreenTest::TearDown();
    }

    VideoViewController *openVideo(const QString &url)
    {
        auto *screen = new VideoViewController();
        screen->setTitleString(QStringLiteral("小兔子乖乖"));
        screen->setVideoUrl(url);
        return push(screen);
    }
    // The type is set before the push because it decides what the screen builds: mode 2 has a play
    // button and downloads, the others tested here have a web view.
    MoviePlayerViewController *openMovie(int type, const QString &url)
    {
        auto *screen = new MoviePlayerViewController();
        screen->setTitleString(QStringLiteral("六一汇演"));
        screen->setVideoUrlString(url);
        screen->setVideoType(type);
        return push(screen);
    }
    // Leaving a screen takes time, so this waits for the home screen to be on top again instead of
    // looking once.
    bool closed() { return testsupport::waitFor([&] { return navigation->topViewController() == home; }, 10s); }
    // The recorded length counts as a leftover as well: if it outlived the files, the next video
    // would start with the size of the last one.
    static bool noVideoLeft()
    {
        return !QFileInfo::exists(VideoDownloadFiles::finalFile()) && !QFileInfo::exists(VideoDownloadFiles::temporaryFile())
               && VideoDownloadFiles::fileLength() == 0;
    }

    static inline QByteArray s_video;
    std::unique_ptr<GatedVideoHost> host;
    platform::FileServer fileServer;
};

} // namespace

TEST_F(VideoDownloadTest, PastTheThresholdThePlayerOpensOnTheGrowingFileAtItsWholeLength)
{
    // Stops the host exactly at the threshold, which is the last point where no player may open.
    host->setGate(VideoDownloadFiles::kStartThreshold);
    QPointer<VideoViewController> screen = openVideo(host->url(QStringLiteral("/video/lesson-01")));
    EXPECT_TRUE(screen->playButton()->isVisibleOnScreen());
    testsupport::screenshot(window.get(), QStringLiteral("video_download_idle"));

    // The automatic start a second later; starting again meanwhile starts nothing more.
    ASSERT_TRUE(testsupport::waitFor([&] { return screen->download()->received() == VideoDownloadFiles::kStartThreshold; }, 10s));
    screen->videoPlay();
    // Gives a player that was wrongly started at the threshold the time to show up.
    testsupport::spin(300ms);
    EXPECT_EQ(screen->moviePlayer(), nullptr) << "exactly 800000 bytes start nothing";
    EXPECT_TRUE(screen->spinner()->isAnimating());
    EXPECT_FALSE(screen->playButton()->isVisibleOnScreen());
    // The whole length is known from the reply's header although only 800000 bytes have arrived.
    // The file server is set up to announce this length.
    EXPECT_EQ(VideoDownloadFiles::fileLength(), s_video.size());
    // One request despite the automatic start and the call to videoPlay().
    EXPECT_EQ(host->paths().size(), 1);
    testsupport::screenshot(window.get(), QStringLiteral("video_download_spinning"));

    // A single byte more is enough, which pins the comparison as "greater than" and not "at
    // least".
    host->setGate(VideoDownloadFiles::kStartThreshold + 1);
    ASSERT_TRUE(testsupport::waitFor([&] { return screen->moviePlayer() != nullptr; }, 10s));
    QPointer<platform::MoviePlayerController> player = screen->moviePlayer();
    // Under the run's prefix, without which the file server answers no one.
    EXPECT_EQ(player->contentUrl(), QUrl(QStringLiteral("http://127.0.0.1:%1/%2/vedio.mp4")
                                             .arg(fileServer.listeningPort())
                                             .arg(platform::Config::fileServerPathPrefix())));
    EXPECT_EQ(screen->presentedViewController(), player.data());

    // What the file server tells a reader of the growing file.
    auto reply = std::async(std::launch::async, [url = player->contentUrl()] { return getLocal(url); });
    // Lets the rest of the video through. The reader above may have asked before these bytes
    // existed, so its reply has to wait for the file to grow.
    host->setGate(-1);
    // The download runs on this thread: wait with the event loop turning.
    ASSERT_TRUE(testsupport::waitFor([&] { return reply.wait_for(0s) == std::future_status::ready; }, 30s));
    const LocalReply local = reply.get();
    EXPECT_EQ(local.status, 200);
    // The announced length is that of the whole video, and the hash below shows that as many bytes
    // really followed, with no gap where the file was still growing.
    EXPECT_EQ(local.contentLength, QByteArray::number(s_video.size()));
    EXPECT_EQ(sha256(local.body), sha256(s_video));

    ASSERT_TRUE(testsupport::waitFor([&] { return !screen->download()->isRunning(); }, 20s));
    EXPECT_EQ(sha256(fileBytes(VideoDownloadFiles::finalFile())), sha256(s_video));
    EXPECT_EQ(screen->moviePlayer(), player.data()) << "one player for one download";
    // The player is held by a weak pointer, so the condition tests it first: a player that has
    // gone makes the wait time out instead of crashing.
    EXPECT_TRUE(testsupport::waitFor([&] { return player && player->currentPlaybackTime() > 0.2; }, 20s));
    testsupport::screenshot(window.get(), QStringLiteral("video_download_player"));

    // "完成" closes the player and the screen, and nothing of the video stays.
    const auto hudSince = std::chrono::steady_clock::now();
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return player->doneButton(); }));
    ASSERT_TRUE(closed());
    EXPECT_TRUE(noVideoLeft());
    EXPECT_FALSE(testsupport::hudShowedErrorSince(hudSince));
}

TEST_F(VideoDownloadTest, AVideoShorterThanTheThresholdPlaysWhenItHasArrived)
{
    // 300000 bytes never cross the threshold, so only the end of the download can open the player.
    // That end is reached before this local host is destroyed, which happens ahead of TearDown.
    GatedVideoHost shortHost(s_video.left(300000));
    MoviePlayerViewController *screen = openMovie(2, shortHost.url(QStringLiteral("/short")));
    ASSERT_TRUE(testsupport::waitFor([&] { return screen->playerViewController() != nullptr; }, 10s));
    EXPECT_EQ(screen->playerViewController()->contentUrl(), VideoDownloadFiles::localUrl());
    // The finished download left the server's folder; the server still has it.
    auto reply = std::async(std::launch::async, [] { return getLocal(VideoDownloadFiles::localUrl()); });
    ASSERT_TRUE(testsupport::waitFor([&] { return reply.wait_for(0s) == std::future_status::ready; }, 30s));
    const LocalReply local = reply.get();
    EXPECT_EQ(local.status, 200);
    EXPECT_EQ(local.body, s_video.left(300000));
}

// A leftover counts as usable only if three things agree: the address in its side file, the
// recorded length and the size on disk. Each case but the first breaks one of them.
TEST_F(VideoDownloadTest, ALeftoverPlaysOnlyWhenItCameCompleteFromTheSameAddress)
{
    const QString url = host->url(QStringLiteral("/video/lesson-01"));
    struct Case {
        const char *name;
        QString sourceSide;   // what the side file says; empty: none
        bool playsAtOnce;
        qsizetype keptBytes = -1;   // the file cut to this many bytes (a crash, an older version)
    };
    const Case cases[] = {
        {"complete from this address", url, true},
        {"no record of where it came from", QString(), false},
        {"complete from another address", host->url(QStringLiteral("/video/other")), false},
        {"marked complete but shorter than announced", url, false, s_video.size() / 2},
        {"marked complete but empty", url, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the last case left before laying out this one. The recorded length is the
        // full one in each case, so a file cut to half, or to nothing, disagrees with it.
        VideoDownloadFiles::clearCachedFile();
        writeBytes(VideoDownloadFiles::finalFile(), c.keptBytes < 0 ? s_video : s_video.left(c.keptBytes));
        VideoDownloadFiles::setFileLength(double(s_video.size()));
        if (!c.sourceSide.isEmpty())
            VideoDownloadFiles::markCompleted(c.sourceSide);
        // The host lives through all cases, so a request is recognised by the count going up, not
        // by its value.
        const int requestsBefore = host->paths().size();
        MoviePlayerViewController *screen = openMovie(2, url);
        // Starts by hand instead of waiting for the automatic start, so the choice between playing
        // and downloading can be checked right after the call.
        screen->videoPlay();
        if (c.playsAtOnce) {
            ASSERT_NE(screen->playerViewController(), nullptr);
            EXPECT_EQ(screen->playerViewController()->contentUrl(), QUrl::fromLocalFile(VideoDownloadFiles::finalFile()));
            EXPECT_EQ(host->paths().size(), requestsBefore);
        } else {
            EXPECT_EQ(screen->playerViewController(), nullptr);
            EXPECT_TRUE(screen->download()->isRunning());
            // The request arrives on a server thread, some time after the download counts as
            // running.
            ASSERT_TRUE(testsupport::waitFor([&] { return host->paths().size() > requestsBefore; }));
        }
        // In the cases that download, this closes the screen while bytes may still be coming; the
        // file must not reappear after it was deleted.
        screen->popController();
        ASSERT_TRUE(closed());
        EXPECT_TRUE(noVideoLeft());
    }
}

TEST_F(VideoDownloadTest, APartialFileResumesOnlyForItsOwnAddress)
{
    const QString url = host->url(QStringLiteral("/video/lesson-01"));
    struct Case {
        const char *name;
        QString partialOf;
        // The Range header the host must see. An empty string stands for no header, since the host
        // notes a missing one as empty.
        QString range;
    };
    const Case cases[] = {
        {"same address", url, QStringLiteral("bytes=500000-")},
        {"another address", host->url(QStringLiteral("/video/other")), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VideoDownloadFiles::clearCachedFile();
        // The first 500000 bytes are in place, numbered 0 to 499999, so a resumed request starts
        // at byte 500000.
        writeBytes(VideoDownloadFiles::temporaryFile(), s_video.left(500000));
        VideoDownloadFiles::markPartial(c.partialOf);
        const int before = host->ranges().size();
        VideoViewController *screen = openVideo(url);
        screen->videoPlay();
        ASSERT_TRUE(testsupport::waitFor([&] { return !screen->download()->isRunning(); }, 20s));
        // Exactly one request more. This also catches a download that never started, for which the
        // wait above would be over at once.
        ASSERT_EQ(host->ranges().size(), before + 1);
        EXPECT_EQ(host->ranges().last(), c.range);
        // Tells joining from mixing. Resumed, the kept 500000 bytes and the rest make up the
        // video; for the other address the kept bytes must be dropped, or the full reply behind
        // them would give a file 500000 bytes too long.
        EXPECT_EQ(sha256(fileBytes(VideoDownloadFiles::finalFile())), sha256(s_video));
        ASSERT_NE(screen->moviePlayer(), nullptr);
        screen->moviePlayer()->stop();
        screen->popController();
        ASSERT_TRUE(closed());
        EXPECT_TRUE(noVideoLeft());
    }
}

TEST_F(VideoDownloadTest, AFailedDownloadStopsTheSpinnerAndSaysSo)
{
    for (const char *path : {"/missing", "/cut"}) {
        SCOPED_TRACE(path);
        VideoViewController *screen = openVideo(host->url(QString::fromLatin1(path)));
        // Taken before the start, so that only an error shown from here on counts and not the one
        // from the previous path.
        const auto asked = std::chrono::steady_clock::now();
        screen->videoPlay();
        EXPECT_EQ(testsupport::waitForHudError(asked).text, QStringLiteral("网络请求失败，请您重试"));
        EXPECT_FALSE(screen->spinner()->isAnimating());
        EXPECT_TRUE(screen->playButton()->isVisibleOnScreen());
        EXPECT_EQ(screen->moviePlayer(), nullptr);
        EXPECT_FALSE(QFileInfo::exists(VideoDownloadFiles::finalFile())) << "an error page or a cut video never becomes the video";
        testsupport::screenshot(window.get(), QStringLiteral("video_download_failed"));
        // Takes the message down before the next path is tried.
        platform::ProgressHUD::dismiss();
        screen->popController();
        ASSERT_TRUE(closed());
        EXPECT_TRUE(noVideoLeft());
    }
}

TEST_F(VideoDownloadTest, TheModesLoadTheirAddressesInTheWebView)
{
    struct Case {
        int type;
        QString address;
        QUrl loaded;
    };
    const QString page = host->url(QStringLiteral("/camera/corridor.html"));
    const Case cases[] = {
        {0, page, QUrl(page)},
        {1, page, QUrl(page)},
        {3, QStringLiteral("/var/mobile/Documents/20240601093000.mp4"),
         QUrl(QStringLiteral("file://localhost/private/var/mobile/Documents/20240601093000.mp4"))},
        {7, page, QUrl()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        writeBytes(VideoDownloadFiles::finalFile(), "kept");
        MoviePlayerViewController *screen = openMovie(c.type, c.address);
        ASSERT_NE(screen->webView(), nullptr);
        EXPECT_EQ(screen->webView()->frame(), QRectF(0, 0, 320, 568 - 64));
        EXPECT_EQ(screen->webView()->url(), c.loaded);
        EXPECT_EQ(screen->playButton(), nullptr);
        // No automatic start is left to come that could start one.
        ASSERT_TRUE(testsupport::waitFor([&] { return !screen->autoStartPending(); }));
        // Turns the event loop once more, so that a start set off at the last moment would be seen
        // by the check below.
        testsupport::spin();
        EXPECT_FALSE(screen->download()->isRunning());
        screen->popController();
        ASSERT_TRUE(closed());
        EXPECT_TRUE(QFileInfo::exists(VideoDownloadFiles::finalFile())) << "only the download mode deletes the video";
    }
    // The pages on this host are not fetched either, so a single request here would give away a
    // download.
    EXPECT_TRUE(host->paths().isEmpty());
}

TEST_F(VideoDownloadTest, APushTapStopsAModeTwoScreenAndDeletesTheVideo)
{
    // 100000 bytes past the threshold: enough for the player to open, while the rest is held so
    // that the download is certainly still running when the tap comes.
    host->setGate(VideoDownloadFiles::kStartThreshold + 100000);
    QPointer<MoviePlayerViewController> screen = openMovie(2, host->url(QStringLiteral("/video/lesson-01")));
    ASSERT_TRUE(testsupport::waitFor([&] { return screen->playerViewController() != nullptr; }, 10s));
    QPointer<platform::MoviePlayerController> player = screen->playerViewController();
    EXPECT_TRUE(screen->playButton()->isVisibleOnScreen() || screen->presentedViewController() == player.data());

    platform::NotificationCenter::defaultCenter().post(AppNotifications::TouchAPNStatusBar);
    ASSERT_TRUE(testsupport::waitFor([&] { return !screen->download()->isRunning(); }));
    EXPECT_EQ(screen->playerViewController(), nullptr);
    // The player may be destroyed or merely finished by now; both count as stopped.
    EXPECT_TRUE(!player || player->isFinished());
    EXPECT_TRUE(noVideoLeft());
    // The screen stays; the app's push navigation follows the event.
    EXPECT_EQ(navigation->topViewController(), screen.data());
    // The event is heard once: a second one finds nothing to stop.
    platform::NotificationCenter::defaultCenter().post(AppNotifications::TouchAPNStatusBar);
    EXPECT_EQ(navigation->topViewController(), screen.data());
}

TEST_F(VideoDownloadTest, APushTapBeforeTheAutomaticStartStartsNothing)
{
    MoviePlayerViewController *screen = openMovie(2, host->url(QStringLiteral("/video/lesson-01")));
    // Posted right after the screen opens, before the automatic start is due about a second later.
    platform::NotificationCenter::defaultCenter().post(AppNotifications::TouchAPNStatusBar);
    // Its automatic start has been called off or has come and gone.
    ASSERT_TRUE(testsupport::waitFor([&] { return !screen->autoStartPending(); }));
    testsupport::spin();
    EXPECT_FALSE(screen->download()->isRunning());
    EXPECT_TRUE(host->paths().isEmpty());
    EXPECT_TRUE(screen->playButton()->isVisibleOnScreen()) << "a tap may still start it";
}

TEST_F(VideoDownloadTest, TheMovieScreenClosesWithItsPlayerAndStopsTheDownload)
{
    host->setGate(VideoDownloadFiles::kStartThreshold + 100000);
    QPointer<MoviePlayerViewController> screen = openMovie(2, host->url(QStringLiteral("/video/lesson-01")));
    // The player takes taps once it has slid in.
    ASSERT_TRUE(testsupport::waitFor([&] { return screen->playerViewController() && screen->playerViewController()->isAppeared(); }, 10s));
    // Makes sure the tap below meets a running download. If it had ended already, the test would
    // show nothing about stopping it.
    ASSERT_TRUE(screen->download()->isRunning());
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->playerViewController()->doneButton(); }));
    ASSERT_TRUE(closed());
    EXPECT_TRUE(noVideoLeft());
}

TEST_F(VideoDownloadTest, TheFirstPlayOfASlowDownloadPlaysFromTheStartWhileItArrives)
{
    // Each screen plays the growing file through the file server, never from the finished copy.
    struct Case {
        const char *name;
        std::function<VideoDownloadViewController *()> open;
        // Both screens are handled through their common base, but each keeps its player under
        // another name. The cast is right only for the screen that the same row opens.
        std::function<platform::MoviePlayerController *(VideoDownloadViewController *)> player;
    };
    const std::vector<Case> cases = {
        {"video screen", [&] { return openVideo(host->url(QStringLiteral("/slow"))); },
         [](VideoDownloadViewController *s) { return static_cast<VideoViewController *>(s)->moviePlayer(); }},
        {"movie screen in mode 2", [&] { return openMovie(2, host->url(QStringLiteral("/slow"))); },
         [](VideoDownloadViewController *s) { return static_cast<MoviePlayerViewController *>(s)->playerViewController(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the screen opens, so the download cannot slip past the mark at three quarters
        // and end before playback is checked.
        host->holdSlowEnd(true);
        QPointer<VideoDownloadViewController> screen = c.open();
        ASSERT_TRUE(testsupport::waitFor([&] { return c.player(screen) != nullptr; }, 20s));
        QPointer<platform::MoviePlayerController> player = c.player(screen);
        // The local server's address, where a finished leftover would be opened as a file.
        EXPECT_EQ(player->contentUrl(), VideoDownloadFiles::localUrl());
        ASSERT_TRUE(screen->download()->isRunning());

        bool finishedEarly = false;
        double firstSeen = -1;
        // The first position seen can be no later than the time the player has had: a loaded
        // machine may look late (the first frame on a display sets up the graphics stack on the
        // main thread), a player starting elsewhere than at the beginning is seconds ahead.
        double hadSeconds = 0;
        QElapsedTimer sincePlayer;
        sincePlayer.start();
        // Ends early when the player gives up, so that a failure is reported as such and not as a
        // timeout after 20 s.
        ASSERT_TRUE(testsupport::waitFor([&] {
            if (!player || player->isFinished()) {
                finishedEarly = true;
                return true;
            }
            // Takes the first position above zero, once, together with the time since the player
            // was seen. Later positions say nothing about where playback began.
            if (firstSeen < 0 && player->currentPlaybackTime() > 0) {
                firstSeen = player->currentPlaybackTime();
                hadSeconds = sincePlayer.elapsed() / 1000.0;
            }
            return player->currentPlaybackTime() > 3.0;
        }, 20s)) << "the player never played three seconds";
        EXPECT_FALSE(finishedEarly) << "the player gave up on the growing file";
        EXPECT_TRUE(screen->download()->isRunning()) << "the download ended before playback got going";
        // Only now may the download end: released earlier, it could finish before the check that
        // it is still running.
        host->holdSlowEnd(false);
        EXPECT_GE(firstSeen, 0);
        // A player first seen at 1.4 s after 1.0 s of waiting is under the limit of 2.0; one that
        // began 6 s into the video and is seen just as early is not. A start that was never seen
        // leaves -1 and fails the check above.
        EXPECT_LT(firstSeen, hadSeconds + 1.0) << "playback starts at the beginning";
        // The player knows the full length of about 150 s although the last quarter had not
        // arrived while it was opening.
        EXPECT_NEAR(player->duration(), 150, 2);
        testsupport::screenshot(window.get(), QStringLiteral("video_download_slow_first_play"));

        ASSERT_TRUE(testsupport::tapWhenStill([&] { return player->doneButton(); }));
        ASSERT_TRUE(closed());
        EXPECT_TRUE(noVideoLeft());
    }
}

// The case above on a real X display (a private Xvfb): there the first frame's conversion sets
// up the graphics stack, and a player that did that on the main thread lost its stream.
TEST(VideoDownloadOnADisplayTest, TheFirstPlayOfASlowDownloadPlaysOnARealDisplay)
{
    // The platform plugin is chosen when the application starts, so another display needs another
    // process. When this one already runs on X, the fixture's test covers the case and a child
    // would only repeat it.
    if (qgetenv("QT_QPA_PLATFORM") == "xcb")
        GTEST_SKIP() << "already on a display: the case above runs there";
    testsupport::PrivateDisplay display;
    ASSERT_TRUE(display.error().isEmpty()) << display.error().toStdString();

    // Runs that one test in a child process whose environment points at the private display, and
    // stops waiting after three minutes.
    const testsupport::ChildTestRun run = testsupport::runOwnTest(
        QStringLiteral("VideoDownloadTest.TheFirstPlayOfASlowDownloadPlaysFromTheStartWhileItArrives"), display.environment(),
        180s);
    // The sound stack's complaints about a machine without a sound card drown the test's own
    // lines: what is told on a failure leaves them out.
    QByteArray told;
    // Filters by how each line begins, so a line of the test's own that merely mentions the sound
    // system is kept.
    for (const QByteArray &line : run.output.split('\n')) {
        if (!line.startsWith("ALSA lib") && !line.startsWith("AL lib") && !line.startsWith("qt.multimedia"))
            told += line + '\n';
    }
    // Checked first and fatally: the exit status and code of a child that did not finish mean
    // nothing.
    ASSERT_TRUE(run.finished) << told.right(6000).toStdString();
    EXPECT_EQ(run.exitStatus, QProcess::NormalExit);
    EXPECT_EQ(run.exitCode, 0) << told.right(6000).toStdString();
    // An exit code of 0 is not enough, because a filter that matches no test also ends with 0, for
    // instance after the test is renamed.
    EXPECT_TRUE(run.passedOne()) << told.right(6000).toStdString();
}
