// The video screen's web modes on the app's real web engine: a video address plays in the
// page, a camera's page loads.

#include "media/video/MoviePlayerViewController.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/WebViewBackend.h"
#include "platform/ui/Window.h"

#include "support/EngineScript.h"
#include "support/NavigationScreenTest.h"
#include "support/SharedDevServerTest.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Limits both the polling loops and each single script run inside them, and has to cover loading
// the page as well as playback.
constexpr auto movieWebWait = 30s;

class MovieWebModesTest : public testsupport::NavigationScreenTest<testsupport::SharedDevServerTest> {
protected:
    // Set in the constructor, so the choice of the real web engine is already made when the
    // fixture's SetUp() runs.
    MovieWebModesTest() { recordingWeb = false; }
    MoviePlayerViewController *open(int type, const QString &url, const QString &title)
    {
        auto *screen = new MoviePlayerViewController();
        // Type, address and title are all set before the push, so the screen has them when it is
        // first shown.
        screen->setVideoType(type);
        screen->setVideoUrlString(url);
        screen->setTitleString(title);
        return push(screen);
    }
    static QVariant evaluate(MoviePlayerViewController *screen, const QString &script)
    {
        // Runs the script in the engine view behind the screen's web view. A result that is no
        // number converts to 0.0, so a poll on the media time simply goes on until playback is
        // under way.
        return testsupport::evaluateInPage(testsupport::engineViewOf(screen->webView()), script, movieWebWait);
    }
};

} // namespace

TEST_F(MovieWebModesTest, AMomentsVideoPlaysInThePage)
{
    MoviePlayerViewController *screen = open(0, s_server->baseUrl(QStringLiteral("RESOURCE")) + "/media/801.mp4",
                                             QStringLiteral("六一汇演"));
    const QString &mediaTime = testsupport::kPageMediaTimeScript;
    // The media time has to pass 0.3, which takes a video that is running and not merely loaded.
    EXPECT_TRUE(testsupport::waitFor([&] { return evaluate(screen, mediaTime).toDouble() > 0.3; }, movieWebWait))
        << evaluate(screen, mediaTime).toDouble();
    testsupport::screenshot(window.get(), QStringLiteral("movie_mode0_page"));
}

TEST_F(MovieWebModesTest, AFilmIsAskedForOnceBeforeItPlays)
{
    const QString path = QStringLiteral("/media/10001.mp4");
    // The server is shared between tests, so requests logged earlier must not be counted here.
    s_server->clearRequestLog();
    MoviePlayerViewController *screen = open(0, s_server->baseUrl(QStringLiteral("RESOURCE")) + path, QStringLiteral("月亮船"));
    // Counting starts only once the film plays, so the requests made on the way there are in the
    // log.
    ASSERT_TRUE(testsupport::waitFor([&] { return evaluate(screen, testsupport::kPageMediaTimeScript).toDouble() > 0.3; },
                                     movieWebWait));
    qsizetype asked = 0;
    // Only the film's own path counts; whatever else the page asks for is ignored.
    for (const devserver::LoggedRequest &request : s_server->requestLog())
        asked += request.path == path ? 1 : 0;
    EXPECT_EQ(asked, 1);
}

TEST_F(MovieWebModesTest, ACamerasPageLoads)
{
    MoviePlayerViewController *screen = open(1, s_server->baseUrl(QStringLiteral("RESOURCE")) + "/camera/corridor.html",
                                             QStringLiteral("走廊"));
    // The title comes from the page itself, so it matches only once the camera's document has
    // loaded.
    EXPECT_TRUE(testsupport::waitFor([&] { return evaluate(screen, QStringLiteral("document.title")).toString() == QStringLiteral("走廊"); },
                                     movieWebWait));
    // The double negation turns the element into a plain true or false that can be carried back as
    // a value.
    EXPECT_TRUE(evaluate(screen, QStringLiteral("!!document.getElementById('live')")).toBool());
    // Gives the page time to draw before the picture is taken.
    testsupport::spin(500ms);
    testsupport::screenshot(window.get(), QStringLiteral("movie_mode1_camera_page"));
}
