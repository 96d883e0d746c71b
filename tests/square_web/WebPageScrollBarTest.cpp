// Every screen that shows a web page, on the app's real web engine: a page taller than the
// screen shows no scroll bar beside it, as a web view on the phone shows none, and moves under
// the finger.

#include "media/video/MoviePlayerViewController.h"
#include "square/AudioWebViewController.h"
#include "widgets/QXWebViewController.h"

#include "platform/ui/Screenshot.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/WebView.h"

#include "support/EngineScript.h"
#include "support/NavigationScreenTest.h"
#include "support/SharedDevServerTest.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr auto webScrollBarWait = 30s;

// What the page is covered with for the look at its edge: a colour no scroll bar is drawn in.
const QColor kWebScrollBarCover(250, 20, 120);

// A song or film address shows first as the engine's own media page, which has a video too,
// until the player's page (whose video names its address itself) takes its place.
const QString kPlayerPageShown = QStringLiteral("!!document.querySelector('video[src]')");

struct WebScreen {
    const char *name;
    // Pushes the screen and answers its web view.
    std::function<platform::WebView *()> open;
    // True once the screen's own page is in place.
    QString shown;
};

class WebPageScrollBarTest : public testsupport::NavigationScreenTest<testsupport::SharedDevServerTest> {
protected:
    WebPageScrollBarTest() { recordingWeb = false; }

    QString at(const char *service, const char *path) const
    {
        return s_server->baseUrl(QString::fromLatin1(service)) + QString::fromLatin1(path);
    }

    // The film or camera screen for an address of the resource host.
    platform::WebView *movie(int videoType, const char *path, const QString &title)
    {
        auto *screen = new MoviePlayerViewController();
        screen->setVideoType(videoType);
        screen->setVideoUrlString(at("RESOURCE", path));
        screen->setTitleString(title);
        return push(screen)->webView();
    }

    static bool pageShown(QWebEngineView *engine, const WebScreen &screen)
    {
        return testsupport::waitFor([&] { return testsupport::evaluateInPage(engine, screen.shown).toBool(); },
                                    webScrollBarWait);
    }

    // Every screen that shows a web page: pushes it and answers its web view.
    std::vector<WebScreen> webScreens()
    {
        return {
            {"portal",
             [&] {
                 return push(new QXWebViewController(QStringLiteral("微门户"), QUrl(at("SHARE", "/portal/51001.html"))))->webView();
             },
             QStringLiteral("document.title === '晨光幼儿园微门户'")},
            {"bedtime story",
             [&] {
                 auto *page = new AudioWebViewController();
                 page->setPageTitle(QStringLiteral("月亮船"));
                 page->setUrl(AudioWebViewController::urlForResource(at("RESOURCE", "/media/10001.mp4")));
                 return push(page)->webView();
             },
             kPlayerPageShown},
            {"moments video", [this] { return movie(0, "/media/801.mp4", QStringLiteral("六一汇演")); },
             kPlayerPageShown},
            {"camera page", [this] { return movie(1, "/camera/corridor.html", QStringLiteral("走廊")); },
             QStringLiteral("document.title === '走廊'")},
        };
    }
};

} // namespace

TEST_F(WebPageScrollBarTest, NoPageShowsAScrollBarBesideIt)
{
    for (const WebScreen &c : webScreens()) {
        SCOPED_TRACE(c.name);
        QPointer<platform::WebView> view = c.open();
        QWebEngineView *engine = testsupport::engineViewOf(view);
        ASSERT_TRUE(engine);
        ASSERT_TRUE(pageShown(engine, c));
        testsupport::spin(500ms);
        testsupport::screenshot(window.get(), QStringLiteral("web_page_%1").arg(QString::fromLatin1(c.name).replace(' ', '_')));
        // The page is made taller than the screen and covered, where its content goes, with one
        // colour: whatever else the right-hand strip shows is drawn beside the page.
        testsupport::evaluateInPage(engine, QStringLiteral(
            "document.documentElement.style.minHeight = '400vh';"
            " const cover = document.createElement('div');"
            " cover.style.cssText = 'position:fixed;left:0;top:0;right:0;bottom:0;z-index:2147483647;background:%1';"
            " document.documentElement.appendChild(cover);"
            " window.bwPainted = false;"
            " requestAnimationFrame(() => requestAnimationFrame(() => { window.bwPainted = true; })); 1")
                                        .arg(kWebScrollBarCover.name()));
        ASSERT_TRUE(testsupport::waitFor([&] {
            return testsupport::evaluateInPage(engine, QStringLiteral("window.bwPainted")).toBool();
        }, webScrollBarWait));
        EXPECT_TRUE(testsupport::evaluateInPage(engine, QStringLiteral("document.documentElement.scrollHeight > innerHeight")).toBool());
        EXPECT_EQ(testsupport::evaluateInPage(engine, QStringLiteral("innerWidth - document.documentElement.clientWidth")).toInt(), 0);
        // The engine's painted cover has reached the view (its middle shows it).
        ASSERT_TRUE(testsupport::waitFor([&] {
            const QImage shown = platform::Screenshot::grab(view, 1);
            return !shown.isNull() && shown.pixelColor(shown.width() / 2, shown.height() / 2) == kWebScrollBarCover;
        }, webScrollBarWait));

        const QImage shot = platform::Screenshot::grab(view, 1);
        ASSERT_FALSE(shot.isNull());
        // The strip a desktop scroll bar takes, over the page's whole height.
        int strayPixels = 0;
        QColor stray;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = shot.width() - 20; x < shot.width(); ++x) {
                const QColor pixel = shot.pixelColor(x, y);
                if (pixel != kWebScrollBarCover) {
                    ++strayPixels;
                    stray = pixel;
                }
            }
        }
        EXPECT_EQ(strayPixels, 0) << "e.g. " << stray.name().toStdString();
        navigation->popToRootViewController(false);
        testsupport::spin();
    }
}

// The finger drags the page along on every screen, wherever on it the drag starts, and a tap
// on a link follows it.
TEST_F(WebPageScrollBarTest, EveryPageMovesUnderADragAndATapFollowsALink)
{
    using platform::TouchSimulator;
    for (const WebScreen &c : webScreens()) {
        SCOPED_TRACE(c.name);
        QPointer<platform::WebView> view = c.open();
        QWebEngineView *engine = testsupport::engineViewOf(view);
        ASSERT_TRUE(engine);
        ASSERT_TRUE(pageShown(engine, c));
        // Taller than the screen, with a link that stays at its top.
        ASSERT_TRUE(testsupport::waitFor([&] {
            return testsupport::evaluateInPage(engine, QStringLiteral(
                "if (!document.getElementById('bwLink') && document.body) {"
                "  document.documentElement.style.minHeight = '400vh';"
                "  const link = document.createElement('a');"
                "  link.id = 'bwLink'; link.href = '#tapped'; link.textContent = '本周活动';"
                "  link.style.cssText = 'position:fixed;left:0;top:0;right:0;height:40px;z-index:2147483647;background:#fff';"
                "  document.body.appendChild(link); window.scrollTo(0, 0);"
                "  window.bwPointers = 0;"
                "  for (const kind of ['pointerdown', 'pointermove', 'pointerup'])"
                "    window.addEventListener(kind, () => ++window.bwPointers, true);"
                "}"
                " !!document.getElementById('bwLink') && document.documentElement.scrollHeight > innerHeight")).toBool();
        }, webScrollBarWait));
        const auto scrolled = [&] {
            return testsupport::evaluateInPage(engine, QStringLiteral("Math.round(window.scrollY)")).toInt();
        };
        testsupport::spin(500ms);
        ASSERT_TRUE(testsupport::evaluateInPage(engine, QStringLiteral("!!document.getElementById('bwLink')")).toBool());
        ASSERT_EQ(scrolled(), 0);

        // A slow drag up, held still before the finger lifts, once the screen stands: a finger
        // on a screen still sliding in presses nothing, and a loaded machine may draw that slide
        // long after the page has loaded; nor does one under the HUD of a load still going (a
        // sanitized build loads the bedtime story's audio long after its page). Then the press
        // must fall on the page, not on a view of the app left over it (a mask, a shield that
        // outlived what it covered). The engine, a process of its own, may lose a
        // whole gesture when a loaded machine starves it: a drag of which the page's own
        // listeners saw nothing is made again (a few times); one they saw must move the page,
        // and is judged once the page has come to rest.
        bool moved = false;
        for (int attempt = 0; attempt < 5 && !moved; ++attempt) {
            const QPointF from = TouchSimulator::centerOf(view) + QPointF(0, view->height() / 4.0);
            ASSERT_TRUE(testsupport::pressReachesPage(engine, from));
            testsupport::evaluateInPage(engine, QStringLiteral("window.bwPointers = 0; 1"));
            TouchSimulator::press(from);
            for (int i = 1; i <= 10; ++i) {
                testsupport::spin(30ms);
                TouchSimulator::move(from - QPointF(0, 15.0 * i), 30);
            }
            testsupport::spin(200ms);
            TouchSimulator::release(from - QPointF(0, 150), 200);
            moved = testsupport::waitWithin([&] { return scrolled() > 0; }, webScrollBarWait);
            if (!moved) {
                ASSERT_EQ(testsupport::evaluateInPage(engine, QStringLiteral("window.bwPointers")).toInt(), 0)
                    << "the page saw the drag and did not move";
            }
        }
        ASSERT_TRUE(moved);
        const int last = testsupport::restingScrollOf(engine);
        EXPECT_GE(last, 120);
        EXPECT_LE(last, 180);

        TouchSimulator::tap(TouchSimulator::centerOf(view) - QPointF(0, view->height() / 2.0 - 20));
        EXPECT_TRUE(testsupport::waitFor([&] {
            return testsupport::evaluateInPage(engine, QStringLiteral("location.hash")).toString() == QLatin1String("#tapped");
        }, webScrollBarWait));
        navigation->popToRootViewController(false);
        testsupport::spin();
    }
}
