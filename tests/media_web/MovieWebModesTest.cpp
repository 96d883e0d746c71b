// The video screen's web modes on the app's real web engine: a video address plays in the
// page, a camera's page loads.

#include "media/video/MoviePlayerViewController.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/WebViewBackend.h"
#include "platform/ui/Window.h"

#include "support/SharedDevServerTest.h"

#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

constexpr auto movieWebWait = 30s;

class MovieWebModesTest : public testsupport::SharedDevServerTest {
protected:
    void SetUp() override
    {
        SharedDevServerTest::SetUp();
        home = new platform::ViewController();
        navigation = new platform::NavigationController(home);
        window = std::make_unique<platform::Window>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        window.reset();
        testsupport::spin();
        SharedDevServerTest::TearDown();
    }
    MoviePlayerViewController *open(int type, const QString &url, const QString &title)
    {
        auto *screen = new MoviePlayerViewController();
        screen->setVideoType(type);
        screen->setVideoUrlString(url);
        screen->setTitleString(title);
        navigation->pushViewController(screen, false);
        testsupport::spin();
        return screen;
    }
    QVariant evaluate(MoviePlayerViewController *screen, const QString &script)
    {
        auto *engine = qobject_cast<QWebEngineView *>(screen->webView()->backend()->widget());
        if (!engine)
            return {};
        QVariant result;
        bool done = false;
        engine->page()->runJavaScript(script, [&](const QVariant &value) {
            result = value;
            done = true;
        });
        testsupport::waitFor([&] { return done; }, movieWebWait);
        return result;
    }

    std::unique_ptr<platform::Window> window;
    platform::ViewController *home = nullptr;
    platform::NavigationController *navigation = nullptr;
};

} // namespace

TEST_F(MovieWebModesTest, AMomentsVideoPlaysInThePage)
{
    MoviePlayerViewController *screen = open(0, s_server->baseUrl(QStringLiteral("RESOURCE")) + "/media/801.mp4",
                                             QStringLiteral("六一汇演"));
    const QString mediaTime = QStringLiteral("(function() { const m = document.querySelector('video');"
                                             " return m ? m.currentTime : -1; })()");
    EXPECT_TRUE(testsupport::waitFor([&] { return evaluate(screen, mediaTime).toDouble() > 0.3; }, movieWebWait))
        << evaluate(screen, mediaTime).toDouble();
    testsupport::screenshot(window.get(), QStringLiteral("movie_mode0_page"));
}

TEST_F(MovieWebModesTest, ACamerasPageLoads)
{
    MoviePlayerViewController *screen = open(1, s_server->baseUrl(QStringLiteral("RESOURCE")) + "/camera/corridor.html",
                                             QStringLiteral("走廊"));
    EXPECT_TRUE(testsupport::waitFor([&] { return evaluate(screen, QStringLiteral("document.title")).toString() == QStringLiteral("走廊"); },
                                     movieWebWait));
    EXPECT_TRUE(evaluate(screen, QStringLiteral("!!document.getElementById('live')")).toBool());
    testsupport::spin(500ms);
    testsupport::screenshot(window.get(), QStringLiteral("movie_mode1_camera_page"));
}
