/*
 * Plays real streams through the live player and checks how its screen covers and uncovers the
 * picture. The suite serves one sample video over HTTP, and a helper process supplies an RTSP
 * stream for the test that needs it. `playInto()` checks the player alone, from address to drawn
 * frames, for both backends. The screen tests start from a running stream and, where timing
 * matters, cut it off and feed states and frames to the screen by hand, so the three-second rules
 * do not depend on the network.
 */
#include "media/video/VLCPlayerViewController.h"

#include "platform/av/LivePlayer.h"
#include "platform/av/VideoFrameView.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/ProgressHUD.h"
#include "tools/devserver/SampleVideo.h"

#include "support/HeldPort.h"
#include "support/TestSupport.h"
#include "support/WebTestServer.h"
#include "support/WindowTest.h"
#include "support/StillTap.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using platform::LivePlayer;

namespace {

// The lesson video over HTTP with Range, as a camera's HTTP stream.
class LivePlayerTest : public testsupport::WindowTest {
protected:
    // Loads the video and starts the server once for the suite. The route is added before the
    // start, and its handler reads the static video, so that has to be filled first and stay alive
    // as long as the server.
    static void SetUpTestSuite()
    {
        s_video = devserver::SampleVideo::lesson();
        s_http = new WebTestServer();
        s_http->server.Get("/live.mp4", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(s_video.constData(), size_t(s_video.size()), "video/mp4");
        });
        s_http->start();
    }
    static void TearDownTestSuite()
    {
        delete s_http;
        s_http = nullptr;
    }
    void TearDown() override
    {
        platform::ProgressHUD::dismiss();
        // Just the RTSP test starts this process, so the others skip the wait. Where it runs, it
        // is asked to end and waited for, so the stream does not outlive the test.
        if (m_rtsp.state() != QProcess::NotRunning) {
            m_rtsp.terminate();
            m_rtsp.waitForFinished(testsupport::scaled(5000));
        }
        WindowTest::TearDown();
    }

    // The loopback RTSP test stream; empty when it cannot start.
    QString startRtsp()
    {
        m_rtsp.start(QStringLiteral("/usr/bin/python3"),
                     {testsupport::fixturePath(QStringLiteral("../support/rtsp_test_server.py"))});
        if (!m_rtsp.waitForStarted(testsupport::scaled(5000)))
            return {};
        // The script prints its address as the first line. Watching for its exit as well ends the
        // wait early if it fails to start; the read then yields an empty string, which the
        // caller's check on the address rejects.
        testsupport::waitFor([&] { return m_rtsp.canReadLine() || m_rtsp.state() == QProcess::NotRunning; }, 10s);
        return QString::fromUtf8(m_rtsp.readLine()).trimmed();
    }

    // Plays `address` into a view until frames arrive; the states seen on the way.
    QList<LivePlayer::State> playInto(platform::VideoFrameView &view, const QString &address, const QString &backend)
    {
        // Declared before the player, whose handler writes to it, so it is still there while the
        // player is torn down.
        QList<LivePlayer::State> seen;
        LivePlayer player;
        player.setDrawable(&view);
        // Set before the media and before play, so that the first states, such as `Opening`, are
        // not missed.
        player.onStateChanged = [&](LivePlayer::State state) { seen << state; };
        player.setMedia(address);
        // The backend follows from the address and is known once the media is set, before anything
        // plays.
        EXPECT_EQ(player.backendName(), backend);
        player.play();
        EXPECT_TRUE(testsupport::waitFor([&] { return view.framesShown() > 5; }, 20s)) << address.toStdString();
        // Frames and the `Playing` report come in no fixed order. The state may still be on its
        // way or may already have been left, so having seen it once is enough.
        EXPECT_TRUE(testsupport::waitFor([&] { return player.state() == LivePlayer::State::Playing || seen.contains(LivePlayer::State::Playing); }, 10s));
        EXPECT_TRUE(player.isPlaying());
        // The view belongs to the caller, so the player stops drawing into it before this function
        // returns.
        player.stop();
        return seen;
    }

    static inline QByteArray s_video;
    static inline WebTestServer *s_http = nullptr;
    QProcess m_rtsp;
};

} // namespace

TEST_F(LivePlayerTest, AnHttpStreamPlaysThroughLibvlcAndDrawsItsFrames)
{
    // Without sample data the stream would hold no frames, and the failure would look like a
    // player fault after a long wait.
    ASSERT_GT(s_video.size(), 0);
    platform::VideoFrameView view(QRectF(0, 0, 320, 240));
    view.show();
    const QList<LivePlayer::State> seen = playInto(view, s_http->url("/live.mp4"), QStringLiteral("libvlc"));
    EXPECT_TRUE(seen.contains(LivePlayer::State::Opening));
    // The frame has the video's own 320 x 240, so a picture was decoded and not just counted.
    EXPECT_EQ(view.currentFrame().size(), QSize(320, 240));
    EXPECT_FALSE(seen.contains(LivePlayer::State::Error));
    testsupport::screenshot(&view, QStringLiteral("live_http_frame"));
}

TEST_F(LivePlayerTest, AnRtspStreamPlaysThroughGStreamerAndDrawsItsFrames)
{
    const QString address = startRtsp();
    // An empty address means the helper did not start. Stopping here shows that cause and not a
    // time-out in the player.
    ASSERT_TRUE(address.startsWith(QLatin1String("rtsp://127.0.0.1:"))) << address.toStdString();
    platform::VideoFrameView view(QRectF(0, 0, 320, 240));
    view.show();
    const QList<LivePlayer::State> seen = playInto(view, address, QStringLiteral("gstreamer"));
    EXPECT_EQ(view.currentFrame().size(), QSize(320, 240));
    EXPECT_FALSE(seen.contains(LivePlayer::State::Error));
    testsupport::screenshot(&view, QStringLiteral("live_rtsp_frame"));
}

TEST_F(LivePlayerTest, StreamsThatCannotPlayReportAnError)
{
    const testsupport::HeldPort refusing;
    const quint16 port = refusing.port();
    // Three ways to fail: a refused connection for either backend, and a server that answers but
    // has no such path.
    for (const QString &address : {QStringLiteral("http://127.0.0.1:%1/live.mp4").arg(port),
                                   QStringLiteral("rtsp://127.0.0.1:%1/live").arg(port), s_http->url("/missing")}) {
        SCOPED_TRACE(address.toStdString());
        LivePlayer player;
        bool failed = false;
        // Once set, `failed` stays set, so a later state such as a stop does not hide the error.
        player.onStateChanged = [&](LivePlayer::State state) { failed = failed || state == LivePlayer::State::Error; };
        player.setMedia(address);
        player.play();
        EXPECT_TRUE(testsupport::waitFor([&] { return failed; }, 20s));
    }
}

TEST_F(LivePlayerTest, ThePlayerScreenShowsTheStreamOnceItPlays)
{
    auto *screen = new VLCPlayerViewController();
    // Type, address and title are given before the screen goes into the window, where it starts to
    // play.
    screen->bindWithType(1, s_http->url("/live.mp4"), QStringLiteral("教室"));
    window->setRootViewController(screen);
    testsupport::spin();
    // Height 0 means the controls are folded away, which is how the screen starts. Toggling gives
    // them their full height and the hide button returns them to 0.
    EXPECT_EQ(screen->backViewHeight(), 0);
    // Frames can arrive while the cover is still up, so both are required before the screen counts
    // as showing the stream.
    ASSERT_TRUE(testsupport::waitFor([&] { return screen->viewPlayer()->framesShown() > 5 && screen->viewMask()->hidden(); }, 20s));
    EXPECT_FALSE(screen->activityView()->isAnimating());
    screen->toggleControlsVisible();
    EXPECT_EQ(screen->backViewHeight(), VLCPlayerViewController::kBackViewHeight);
    testsupport::spin(200ms);
    testsupport::screenshot(window.get(), QStringLiteral("live_player_screen"));
    screen->backButtonClick(VLCPlayerViewController::kHideButtonTag);
    EXPECT_EQ(screen->backViewHeight(), 0);
}

TEST_F(LivePlayerTest, BufferingKeepsTheCoverUntilThreeSecondsAfterTheLastReport)
{
    auto *screen = new VLCPlayerViewController();
    screen->bindWithType(1, s_http->url("/live.mp4"), QStringLiteral("教室"));
    window->setRootViewController(screen);
    testsupport::spin();
    // The stream's own reports stop; the test gives the player's reports itself.
    const auto report = screen->mediaPlayer()->onStateChanged;
    screen->mediaPlayer()->setMedia(QString());
    QElapsedTimer clock;
    clock.start();
    qint64 lastReport = 0;
    // Reports go out at about 0, 1 and 2 s. If a report did not restart the countdown, the cover
    // would lift at about 3 s, just 1 s after the last one, and the check on 2900 would fail.
    for (int i = 0; i < 3; ++i) {
        // Read before the report, so that the app's three seconds start no sooner.
        lastReport = clock.elapsed();
        report(LivePlayer::State::Buffering);
        EXPECT_FALSE(screen->viewMask()->hidden());
        EXPECT_TRUE(screen->activityView()->isAnimating());
        if (i < 2)
            testsupport::spin(1000ms);
    }
    ASSERT_TRUE(testsupport::waitFor([&] { return screen->viewMask()->hidden(); }, 15s));
    // Never sooner than 3 s after the last report (a loaded machine may show it later).
    EXPECT_GE(clock.elapsed() - lastReport, 2900);
    EXPECT_FALSE(screen->activityView()->isAnimating());
    // Any other state shows the picture at once.
    report(LivePlayer::State::Buffering);
    report(LivePlayer::State::Playing);
    EXPECT_TRUE(screen->viewMask()->hidden());
}

namespace {

// The screen playing the HTTP stream, once its picture is up.
VLCPlayerViewController *livePlayerPlaying(platform::Window *window, const QString &address)
{
    auto *screen = new VLCPlayerViewController();
    screen->bindWithType(1, address, QStringLiteral("教室"));
    window->setRootViewController(screen);
    // Callers may rely on an uncovered picture with frames already drawn. That matters because
    // buffering is handled differently before the first picture and during play.
    EXPECT_TRUE(testsupport::waitFor([&] { return screen->viewPlayer()->framesShown() > 5 && screen->viewMask()->hidden(); }, 20s));
    return screen;
}

bool livePlayerControlShows(VLCPlayerViewController *screen, const QString &kind)
{
    // Compares the drawn picture with the named one, so `kind` is the middle part of the file
    // name, such as "replay" or "play".
    return screen->playControl()->backgroundImage().bitmap()
        == platform::Image::named(QStringLiteral("player_btn_%1_normal.png").arg(kind)).bitmap();
}

} // namespace

TEST_F(LivePlayerTest, ABufferingReportDuringPlayCoversThePictureOnlyOnceItStalls)
{
    VLCPlayerViewController *screen = livePlayerPlaying(window.get(), s_http->url("/live.mp4"));
    ASSERT_TRUE(screen->viewMask()->hidden());
    // The stream's own reports and frames stop; the test gives both itself.
    const auto report = screen->mediaPlayer()->onStateChanged;
    screen->mediaPlayer()->setMedia(QString());
    // Kept while the stream still provides it. Showing it again counts as a new frame for the
    // screen, although the image is the same.
    const QImage picture = screen->viewPlayer()->currentFrame();
    QTimer frames;
    // Ten frames a second, far closer together than the 3 s after which the picture counts as
    // stalled.
    frames.setInterval(100);
    QObject::connect(&frames, &QTimer::timeout, [&] { screen->viewPlayer()->showFrame(picture); });
    frames.start();

    // Frames keep coming: the picture stays in sight through the report and after it.
    report(LivePlayer::State::Buffering);
    EXPECT_TRUE(screen->viewMask()->hidden());
    EXPECT_FALSE(screen->activityView()->isAnimating());
    // Longer than 3 s, so a cover that depended on the report alone, and not on the missing
    // frames, would have come up by now.
    testsupport::spin(3500ms);
    EXPECT_TRUE(screen->viewMask()->hidden());

    // The frames stop: covered with the spinner once none came for 3 s, shown with the next.
    frames.stop();
    QElapsedTimer clock;
    clock.start();
    report(LivePlayer::State::Buffering);
    // The report by itself does not cover the picture. It takes a full stall, measured from the
    // last frame.
    EXPECT_TRUE(screen->viewMask()->hidden());
    ASSERT_TRUE(testsupport::waitFor([&] { return !screen->viewMask()->hidden(); }, 10s));
    // The last frame may have come up to 100 ms before the clock started, so 3000 ms of silence
    // can read as little as 2900 here.
    EXPECT_GE(clock.elapsed(), 2900);
    EXPECT_TRUE(screen->activityView()->isAnimating());
    // A single frame is enough to lift the cover and stop the spinner, with no `Playing` report
    // needed.
    screen->viewPlayer()->showFrame(picture);
    ASSERT_TRUE(testsupport::waitFor([&] { return screen->viewMask()->hidden(); }, 2s));
    EXPECT_FALSE(screen->activityView()->isAnimating());
}

TEST_F(LivePlayerTest, ThePlayControlShowsARestartWhilePlayingAndPlayOnceStopped)
{
    VLCPlayerViewController *screen = livePlayerPlaying(window.get(), s_http->url("/live.mp4"));
    ASSERT_TRUE(screen->mediaPlayer()->isPlaying());
    EXPECT_TRUE(livePlayerControlShows(screen, QStringLiteral("replay")));
    testsupport::screenshot(window.get(), QStringLiteral("live_player_playing_control"));

    // A tap starts the stream over: new frames come and the control keeps its restart picture.
    const int frames = screen->viewPlayer()->framesShown();
    ASSERT_TRUE(testsupport::tapWhenStill([&] { return screen->playControl(); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return screen->viewPlayer()->framesShown() > frames + 5; }, 20s));
    // The picture may change for a moment while the stream starts over, so it is waited for and
    // not read at once.
    ASSERT_TRUE(testsupport::waitFor([&] { return livePlayerControlShows(screen, QStringLiteral("replay")); }, 10s));

    // A stream that stopped shows play, which is what the same tap then does.
    const auto report = screen->mediaPlayer()->onStateChanged;
    // Stopped before the report is given, so the player already says it is not playing when the
    // screen's handler chooses the picture.
    screen->mediaPlayer()->stop();
    report(LivePlayer::State::Stopped);
    EXPECT_FALSE(screen->mediaPlayer()->isPlaying());
    EXPECT_TRUE(livePlayerControlShows(screen, QStringLiteral("play")));
}
