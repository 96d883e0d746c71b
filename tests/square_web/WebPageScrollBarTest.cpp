// Every screen that shows a web page, on the app's real web engine: a page taller than the
// screen shows no scroll bar beside it, as a web view on the phone shows none.

#include "media/video/MoviePlayerViewController.h"
#include "square/AudioWebViewController.h"
#include "widgets/QXWebViewController.h"

#include "platform/ui/Screenshot.h"
#include "platform/ui/WebView.h"

#include "support/EngineScript.h"
#include "support/NavigationScreenTest.h"
#include "support/SharedDevServerTest.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>

using namespace std::chrono_literals;

namespace {

constexpr auto webScrollBarWait = 30s;

// What the page is covered with for the look at its edge: a colour no scroll bar is drawn in.
const QColor kWebScrollBarCover(250, 20, 120);

class WebPageScrollBarTest : public testsupport::NavigationScreenTest<testsupport::SharedDevServerTest> {
protected:
    WebPageScrollBarTest() { recordingWeb = false; }

    QString at(const char *service, const char *path) const
    {
        return s_server->baseUrl(QString::fromLatin1(service)) + QString::fromLatin1(path);
    }
};

} // namespace

TEST_F(WebPageScrollBarTest, NoPageShowsAScrollBarBesideIt)
{
    struct Case {
        const char *name;
        // Pushes the screen and answers its web view.
        std::function<platform::WebView *()> open;
        // True once the screen's own page is in place.
        QString shown;
    };
    const Case cases[] = {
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
         QStringLiteral("!!document.querySelector('video')")},
        {"moments video",
         [&] {
             auto *screen = new MoviePlayerViewController();
             screen->setVideoType(0);
             screen->setVideoUrlString(at("RESOURCE", "/media/801.mp4"));
             screen->setTitleString(QStringLiteral("六一汇演"));
             return push(screen)->webView();
         },
         QStringLiteral("!!document.querySelector('video')")},
        {"camera page",
         [&] {
             auto *screen = new MoviePlayerViewController();
             screen->setVideoType(1);
             screen->setVideoUrlString(at("RESOURCE", "/camera/corridor.html"));
             screen->setTitleString(QStringLiteral("走廊"));
             return push(screen)->webView();
         },
         QStringLiteral("document.title === '走廊'")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<platform::WebView> view = c.open();
        QWebEngineView *engine = testsupport::engineViewOf(view);
        ASSERT_TRUE(engine);
        ASSERT_TRUE(testsupport::waitFor([&] {
            return testsupport::evaluateInPage(engine, c.shown).toBool();
        }, webScrollBarWait));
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
        testsupport::spin(300ms);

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
