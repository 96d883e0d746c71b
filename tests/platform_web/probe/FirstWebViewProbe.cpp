// Opens the first web view of its run the way the app does, for the web tests to run on a real
// display: the phone's window is up and painted before it, a tap on a screen pushes the web
// page's screen, the engine's library is opened only with the view (nothing of the engine is
// linked here) and the application starts with no GL attribute. Reports on stdout, a line
// each: the window's native id before and after the page came, the milliseconds from the tap
// to the first frame that shows the page's screen, whether the engine had started by that
// frame and the last moment (in ms from the tap) it had not, whether the X server shows the
// page's colour in the window, and every Qt message.
//
//   web_first_view_probe URL COLOUR
#include "platform/foundation/Sandbox.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/WebViewDelegate.h"
#include "platform/ui/Window.h"
#include "widgets/QXWebViewController.h"

#include "support/ScreenPaintWatch.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <cstdio>

#include <dlfcn.h>

namespace {

QStringList probeMessages;

void probeKeepMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    probeMessages << text;
}

// The app's web screen, which also says how its loads ended.
class ProbeWebScreen : public QXWebViewController {
public:
    using QXWebViewController::QXWebViewController;
    bool ended = false;
    bool finished = false;
    void webViewDidFinishLoad(platform::WebView &view) override
    {
        QXWebViewController::webViewDidFinishLoad(view);
        ended = finished = true;
    }
    void webViewDidFailLoad(platform::WebView &view, int code, const QString &description) override
    {
        QXWebViewController::webViewDidFailLoad(view, code, description);
        ended = true;
    }
};

// Notes, at every event the application delivers, whether the web engine has started: its
// library, which the first web view opens as the engine's first step, is in the process.
class ProbeEngineWatch : public QObject {
public:
    QElapsedTimer clock;
    bool started = false;
    qint64 lastNotStartedMs = -1;

    bool look()
    {
        if (!started) {
            void *library = dlopen(BW_WEBENGINE_MODULE, RTLD_LAZY | RTLD_NOLOAD);
            started = library != nullptr;
            if (library)
                dlclose(library);
            else if (clock.isValid())
                lastNotStartedMs = clock.elapsed();
        }
        return started;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        look();
        return QObject::eventFilter(watched, event);
    }
};

// The window's middle as the X server has it, which is what a person sees.
QColor probeShownMiddle(QWidget *window)
{
    const QImage shown = window->screen()->grabWindow(window->winId()).toImage();
    return shown.isNull() ? QColor() : shown.pixelColor(shown.width() / 2, shown.height() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    qInstallMessageHandler(probeKeepMessage);
    platform::Screen::useDeviceScale();
    QApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: web_first_view_probe URL COLOUR\n");
        return 2;
    }
    platform::Sandbox::ensureLayout();
    platform::Screen &screen = platform::Screen::main();
    platform::Window window;
    auto *start = new platform::ViewController;
    auto *navigation = new platform::NavigationController(start);
    window.setRootViewController(navigation);
    window.makeKeyAndVisible();
    screen.show();
    bool painted = false;
    screen.afterFirstFrame(&application, [&] { painted = true; });
    if (!QTest::qWaitFor([&] { return painted; }, testsupport::scaled(30000))) {
        std::fprintf(stderr, "the phone's window never painted\n");
        return 3;
    }

    // A tap pushes the web page's screen, as the app's entries do.
    QPointer<ProbeWebScreen> page;
    testsupport::ScreenPaintWatch watch;
    ProbeEngineWatch engine;
    bool engineAtFirstFrame = false;
    watch.firstPainted = [&] { engineAtFirstFrame = engine.look(); };
    auto *open = new platform::Button(QRectF(110, 200, 100, 100));
    open->addTarget(platform::Control::Event::TouchUpInside, [&](platform::Control *) {
        page = new ProbeWebScreen(QStringLiteral("微门户"), QUrl(QString::fromLocal8Bit(argv[1])));
        watch.screen = page->view();
        navigation->pushViewController(page, true);
    });
    start->view()->addSubview(open);
    application.installEventFilter(&watch);
    application.installEventFilter(&engine);
    QTest::qWait(100);
    if (engine.look()) {
        std::fprintf(stderr, "the web engine started before the first web view\n");
        return 4;
    }

    QWidget *display = screen.display();
    const WId before = display->winId();
    watch.clock.start();
    engine.clock.start();
    platform::TouchSimulator::tap(open);
    if (!QTest::qWaitFor([&] { return page && page->ended; }, testsupport::scaled(90000)))
        std::fprintf(stderr, "the page's load never ended\n");
    const bool finished = page && page->finished;
    const QColor colour(QString::fromLocal8Bit(argv[2]));
    const bool shown = finished && QTest::qWaitFor([&] { return probeShownMiddle(display) == colour; }, testsupport::scaled(30000));

    std::printf("window-before %llu\n", static_cast<unsigned long long>(before));
    std::printf("window-after %llu\n", static_cast<unsigned long long>(display->winId()));
    std::printf("tap-to-first-frame-ms %lld\n", static_cast<long long>(watch.paintedMs));
    std::printf("engine-at-first-frame %d\n", engineAtFirstFrame ? 1 : 0);
    std::printf("engine-not-started-ms %lld\n", static_cast<long long>(engine.lastNotStartedMs));
    std::printf("page-shown %d\n", shown ? 1 : 0);
    for (const QString &message : std::as_const(probeMessages))
        std::printf("message %s\n", qPrintable(QString(message).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    std::fflush(stdout);
    return finished ? 0 : 1;
}
