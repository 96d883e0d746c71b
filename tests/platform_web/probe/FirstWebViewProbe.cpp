// Opens the first web view of its run the way the app does, for the web tests to run on a real
// display: the phone's window is up and painted before it, the engine's library is opened only
// with the view (nothing of the engine is linked here) and the application starts with no GL
// attribute. Reports on stdout, a line each: the window's native id before and after the page
// came, whether the X server shows the page's colour in the window, and every Qt message.
//
//   web_first_view_probe URL COLOUR
#include "platform/foundation/Sandbox.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WebView.h"
#include "platform/ui/WebViewDelegate.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <cstdio>

namespace {

QStringList probeMessages;

void probeKeepMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    probeMessages << text;
}

class ProbeDelegate : public platform::WebViewDelegate {
public:
    bool ended = false;
    bool finished = false;
    void webViewDidFinishLoad(platform::WebView &) override { ended = finished = true; }
    void webViewDidFailLoad(platform::WebView &, int, const QString &) override { ended = true; }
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
    screen.show();
    bool painted = false;
    screen.afterFirstFrame(&application, [&] { painted = true; });
    if (!QTest::qWaitFor([&] { return painted; }, 30000)) {
        std::fprintf(stderr, "the phone's window never painted\n");
        return 3;
    }

    QWidget *display = screen.display();
    const WId before = display->winId();
    ProbeDelegate delegate;
    auto *view = new platform::WebView(screen.bounds(), display);
    view->setDelegate(&delegate);
    view->show();
    view->loadRequest(QUrl(QString::fromLocal8Bit(argv[1])));
    if (!QTest::qWaitFor([&] { return delegate.ended; }, 90000))
        std::fprintf(stderr, "the page's load never ended\n");
    const QColor colour(QString::fromLocal8Bit(argv[2]));
    const bool shown = delegate.finished && QTest::qWaitFor([&] { return probeShownMiddle(display) == colour; }, 30000);

    std::printf("window-before %llu\n", static_cast<unsigned long long>(before));
    std::printf("window-after %llu\n", static_cast<unsigned long long>(display->winId()));
    std::printf("page-shown %d\n", shown ? 1 : 0);
    for (const QString &message : std::as_const(probeMessages))
        std::printf("message %s\n", qPrintable(QString(message).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    std::fflush(stdout);
    view->setDelegate(nullptr);
    delete view;
    return delegate.finished ? 0 : 1;
}
