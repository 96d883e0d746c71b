// The audio page on the app's real web engine: the devserver's MP3 plays in the page and a
// push tap ends it; a missing address reaches the failure and the HUD goes.

#include "square/AudioWebViewController.h"

#include "core/AppNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/WebView.h"
#include "platform/ui/WebViewBackend.h"
#include "platform/ui/Window.h"

#include "support/EngineScript.h"
#include "support/NavigationScreenTest.h"
#include "support/SharedDevServerTest.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

constexpr auto audioWebWait = 30s;

class AudioWebPageTest : public testsupport::NavigationScreenTest<testsupport::SharedDevServerTest> {
protected:
    AudioWebPageTest() { recordingWeb = false; }
    AudioWebViewController *open(const QString &path)
    {
        auto *page = new AudioWebViewController();
        page->setPageTitle(QStringLiteral("小星星"));
        page->setUrl(AudioWebViewController::urlForResource(s_server->baseUrl(QStringLiteral("RESOURCE")) + path));
        return push(page);
    }
};

} // namespace

TEST_F(AudioWebPageTest, TheSongPlaysAndAPushTapEndsIt)
{
    AudioWebViewController *page = open(QStringLiteral("/media/3.mp3"));
    QPointer<QWebEngineView> engine = testsupport::engineViewOf(page->webView());
    ASSERT_TRUE(engine);
    EXPECT_TRUE(testsupport::waitFor([&] {
        return testsupport::evaluateInPage(engine, testsupport::kPageMediaTimeScript).toDouble() > 0.3;
    }, audioWebWait));
    EXPECT_TRUE(testsupport::waitFor([] { return !platform::ProgressHUD::isVisible(); }, audioWebWait));
    testsupport::spin(500ms);
    testsupport::screenshot(window.get(), QStringLiteral("audio_web_page_playing"));

    platform::NotificationCenter::defaultCenter().post(AppNotifications::TouchAPNStatusBar);
    EXPECT_EQ(page->webView(), nullptr);
    // The page's engine goes with its web view, and the sound with it.
    EXPECT_TRUE(testsupport::waitFor([&] { return engine.isNull(); }, audioWebWait));
    EXPECT_EQ(navigation->topViewController(), page);
}

TEST_F(AudioWebPageTest, AMissingAddressEndsTheLoadingHud)
{
    AudioWebViewController *page = open(QStringLiteral("/audio/missing.mp3"));
    // The screen asks for its HUD as the engine, made once the screen shows, starts the load.
    ASSERT_TRUE(testsupport::engineViewOf(page->webView()));
    EXPECT_TRUE(platform::ProgressHUD::isVisible());
    EXPECT_TRUE(testsupport::waitFor([] { return !platform::ProgressHUD::isVisible(); }, audioWebWait));
    EXPECT_EQ(navigation->topViewController(), page);
}

// A person opens the page, taps in it and leaves by sliding it out, again and again. While the
// slide runs the app's touch gate hears every event of the application, the engine's own
// objects included; in the page the gesture recognisers hear its taps. Neither may touch the
// engine's objects as if they were the app's (a sanitized run stops on the first such call).
TEST_F(AudioWebPageTest, TapsInAndSlidingOutOfALivePageLeaveTheAppRunning)
{
    platform::Animation::setSpeedFactor(1);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        auto *page = new AudioWebViewController();
        page->setPageTitle(QStringLiteral("小星星"));
        page->setUrl(AudioWebViewController::urlForResource(s_server->baseUrl(QStringLiteral("RESOURCE")) + "/media/3.mp3"));
        navigation->pushViewController(page, true);
        QPointer<QWebEngineView> engine = testsupport::engineViewOf(page->webView());
        ASSERT_TRUE(engine);
        ASSERT_TRUE(testsupport::waitFor([&] { return platform::Animation::runningCount() == 0; }, audioWebWait));
        ASSERT_TRUE(testsupport::waitFor([&] {
            return testsupport::evaluateInPage(engine, testsupport::kPageMediaTimeScript).toDouble() > 0.1;
        }, audioWebWait));
        testsupport::evaluateInPage(engine, QStringLiteral(
            "window.bwPresses = 0; document.addEventListener('pointerdown', () => ++window.bwPresses, true); 1"));
        // The loading HUD's mask takes every touch until the page has loaded, which a loaded
        // machine can let come after the song has started, and a screen still sliding or a view
        // of the app left over the page takes them too: the tap comes once the press would fall
        // on the page. The engine, a process of its own, may lose a whole tap when a loaded
        // machine starves it: a tap of which the page's listener saw nothing is made again (a
        // few times).
        const QPointF inPage = platform::TouchSimulator::centerOf(page->webView());
        bool reached = false;
        for (int attempt = 0; attempt < 4 && !reached; ++attempt) {
            ASSERT_TRUE(testsupport::pressReachesPage(engine, inPage));
            platform::TouchSimulator::tap(inPage);
            reached = testsupport::waitWithin([&] {
                return testsupport::evaluateInPage(engine, QStringLiteral("window.bwPresses")).toInt() >= 1;
            }, 5s);
        }
        EXPECT_TRUE(reached) << "the tap never reached the page";

        navigation->popViewController(true);
        ASSERT_TRUE(platform::Animation::runningCount() > 0);
        // Taps on the sliding page are swallowed at the gate while the engine keeps painting.
        while (platform::Animation::runningCount() > 0) {
            platform::TouchSimulator::tap(inPage);
            testsupport::spin(30ms);
        }
        EXPECT_EQ(navigation->topViewController(), home);
        EXPECT_TRUE(testsupport::waitFor([&] { return engine.isNull(); }, audioWebWait));
    }
}
