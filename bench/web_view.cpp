// The web view and start-up. The launch screen's first paint before any web view was made
// and again once the engine runs: the same when the engine starts lazily (were it started at
// launch, the first would carry its start). The tap that opens the run's first web page: how
// long until the page's screen is first painted, its loading HUD shows and the engine's page
// exists (once a run, the engine's start in it). Then the first load of a page in a new view
// through WebView against a bare engine view loading the same loopback page, alternating,
// once the engine runs (its start is reported on its own); reports the ratio. And a film of a
// web mode opened right after six of the app's pictures from the same service of the devserver
// (their kept connections idle on it) against the same film opened with none before it,
// alternating: the time to the film's first frame (its video can show one) of each and their
// ratio; a server whose workers the app's idle connections fill makes the film wait for one of
// them to reach its keep-alive's end.
#include "platform/webengine/WebEngineBackend.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/WebViewDelegate.h"
#include "platform/ui/Window.h"
#include "widgets/QXWebViewController.h"
#include "bench/support/LaunchScreen.h"
#include "bench/support/RunOnce.h"
#include "tests/support/ScreenPaintWatch.h"
#include "tests/support/WebTestServer.h"
#include "tools/devserver/DevServer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTemporaryDir>
#include <QWebEngineView>

#include <functional>

namespace {

constexpr qint64 kWebViewBenchWaitMs = 60000;

const char kWebViewBenchPage[] = R"(<!doctype html><html><head><title>阳光幼儿园</title>
<link rel="stylesheet" href="/style.css"><script src="/app.js"></script></head>
<body><h1>阳光幼儿园</h1><p>欢迎来到我们的班级主页。本周主题：认识秋天。</p>
<ul><li>周一：落叶拼贴画</li><li>周三：果园参观</li><li>周五：亲子故事会</li></ul></body></html>)";

bool webViewBenchWait(const std::function<bool()> &done, qint64 limitMs = kWebViewBenchWaitMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

class WebViewBenchDelegate : public platform::WebViewDelegate {
public:
    bool ended = false;
    bool finished = false;
    void webViewDidFinishLoad(platform::WebView &) override { ended = finished = true; }
    void webViewDidFailLoad(platform::WebView &, int, const QString &) override { ended = true; }
};

// Milliseconds from making a WebView to its page's finish, or negative when it failed.
double webViewBenchWebViewMs(const QUrl &url)
{
    QElapsedTimer timer;
    timer.start();
    WebViewBenchDelegate delegate;
    platform::WebView view(QRectF(0, 0, 320, 504));
    view.setDelegate(&delegate);
    view.show();
    view.loadRequest(url);
    if (!webViewBenchWait([&] { return delegate.ended; }) || !delegate.finished)
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

double webViewBenchBareViewMs(const QUrl &url)
{
    QElapsedTimer timer;
    timer.start();
    QWebEngineView view;
    view.resize(640, 1008);
    view.show();
    bool ended = false;
    QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool) { ended = true; });
    view.load(url);
    if (!webViewBenchWait([&] { return ended; }))
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

double webViewBenchPaintBeforeMs = 0;

// A row of two sides alternated, each summed over the iterations: their means, the ratio of the
// first to the second, and the engine's start, which the first load of the row paid.
void webViewBenchReportPair(benchmark::State &state, double engineStartMs, std::pair<const char *, double> measured,
                            std::pair<const char *, double> twin)
{
    const double n = double(state.iterations());
    state.counters["engine_start_ms"] = engineStartMs;
    state.counters[measured.first] = measured.second / n;
    state.counters[twin.first] = twin.second / n;
    state.counters["ratio"] = measured.second / std::max(twin.second, 1e-6);
}

void BM_LaunchScreenFirstPaintBeforeAnyWebView(benchmark::State &state)
{
    // The process's very first launch loads fonts and pictures once; both sides start warm.
    benchsupport::launchScreenMs();
    double total = 0;
    for (auto _ : state)
        total += benchsupport::launchScreenMs();
    webViewBenchPaintBeforeMs = total / double(state.iterations());
    state.counters["paint_ms"] = webViewBenchPaintBeforeMs;
    state.counters["engine_started"] = platform::WebEngineBackend::hasStarted() ? 1 : 0;
}
BENCHMARK(BM_LaunchScreenFirstPaintBeforeAnyWebView)->Unit(benchmark::kMillisecond)->Iterations(benchsupport::iterations(30));

void BM_TapToTheFirstWebPagesScreen(benchmark::State &state)
{
    WebTestServer server;
    server.server.Get("/portal", [](const httplib::Request &, httplib::Response &res) {
        res.set_content(kWebViewBenchPage, "text/html; charset=utf-8");
    });
    server.start();
    const QUrl portal(server.url("/portal"));
    double firstFrame = 0, hud = 0, engine = 0;
    for (auto _ : state) {
        if (platform::WebEngineBackend::hasStarted()) {
            state.SkipWithError("the engine ran before the first web page's tap");
            return;
        }
        platform::Window window;
        auto *start = new platform::ViewController;
        auto *navigation = new platform::NavigationController(start);
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
        auto *open = new platform::Button(QRectF(110, 200, 100, 100));
        QPointer<QXWebViewController> page;
        testsupport::ScreenPaintWatch watch;
        open->addTarget(platform::Control::Event::TouchUpInside, [&](platform::Control *) {
            page = new QXWebViewController(QStringLiteral("微门户"), portal);
            watch.screen = page->view();
            navigation->pushViewController(page, true);
        });
        start->view()->addSubview(open);
        webViewBenchWait([] { return false; }, 300);
        qApp->installEventFilter(&watch);
        double hudMs = -1, engineMs = -1;
        watch.clock.start();
        platform::TouchSimulator::tap(open);
        const bool ready = webViewBenchWait([&] {
            const double now = double(watch.clock.nsecsElapsed()) / 1e6;
            if (hudMs < 0 && platform::ProgressHUD::isVisible())
                hudMs = now;
            if (engineMs < 0 && page && page->webView() && page->webView()->backend())
                engineMs = now;
            return watch.paintedMs >= 0 && hudMs >= 0 && engineMs >= 0;
        });
        qApp->removeEventFilter(&watch);
        platform::ProgressHUD::dismiss();
        if (!ready) {
            state.SkipWithError("the page's screen, its HUD or its engine never came");
            return;
        }
        firstFrame += watch.paintedMs;
        hud += hudMs;
        engine += engineMs;
    }
    const double n = double(state.iterations());
    state.counters["first_frame_ms"] = firstFrame / n;
    state.counters["loading_hud_ms"] = hud / n;
    state.counters["engine_ready_ms"] = engine / n;
}
// The engine starts once a run: the first tap is the one measured.
BENCHMARK(BM_TapToTheFirstWebPagesScreen)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FirstPageLoadWebViewAgainstBareView(benchmark::State &state)
{
    WebTestServer server;
    server.server.Get("/page", [](const httplib::Request &, httplib::Response &res) {
        res.set_content(kWebViewBenchPage, "text/html; charset=utf-8");
    });
    server.server.Get("/style.css", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("body { font-family: sans-serif; color: #333; } h1 { color: #2a8; }", "text/css");
    });
    server.server.Get("/app.js", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("document.title = document.title + ' · 班级';", "application/javascript");
    });
    server.start();
    const QUrl page(server.url("/page"));

    // The engine's own start, paid by whichever view comes first.
    const double engineStartMs = webViewBenchWebViewMs(page);
    double webView = 0, bare = 0;
    for (auto _ : state) {
        const double ours = webViewBenchWebViewMs(page);
        const double theirs = ours < 0 ? -1 : webViewBenchBareViewMs(page);
        if (engineStartMs < 0 || theirs < 0) {
            state.SkipWithError("a page did not load");
            return;
        }
        webView += ours;
        bare += theirs;
    }
    webViewBenchReportPair(state, engineStartMs, {"webview_ms", webView}, {"bare_view_ms", bare});
}
BENCHMARK(BM_FirstPageLoadWebViewAgainstBareView)->Unit(benchmark::kMillisecond)->Iterations(benchsupport::iterations(30));

// Milliseconds from a film's load in a new view to its first frame, or negative when none came.
double webViewBenchFilmFrameMs(const QUrl &film)
{
    QElapsedTimer timer;
    timer.start();
    platform::WebView view(QRectF(0, 0, 320, 504));
    view.show();
    view.loadMedia(film);
    bool asked = false, shown = false;
    const bool came = webViewBenchWait([&] {
        auto *engine = view.backend() ? qobject_cast<QWebEngineView *>(view.backend()->widget()) : nullptr;
        if (engine && !asked) {
            asked = true;
            engine->page()->runJavaScript(QStringLiteral("(function(){const v=document.querySelector('video');"
                                                         "return v ? v.readyState : -1;})()"),
                                          [&](const QVariant &state) {
                                              asked = false;
                                              shown = state.toInt() >= 2;
                                          });
        }
        return shown;
    });
    return came ? double(timer.nsecsElapsed()) / 1e6 : -1;
}

void BM_FilmFirstFrameAfterItsServicesPictures(benchmark::State &state)
{
    devserver::DevServer server;
    server.setLog([](const QString &) {});
    QTemporaryDir caches;
    if (!server.start() || !caches.isValid()) {
        state.SkipWithError("the devserver did not start");
        return;
    }
    const QString resource = server.baseUrl(QStringLiteral("RESOURCE"));
    platform::ImageLoader loader(caches.path());
    int round = 0;
    // Each film and picture address is new to every cache.
    const auto film = [&] { return QUrl(resource + QStringLiteral("/media/10001.mp4?round=%1").arg(++round)); };
    const auto pictures = [&] {
        int left = 6;
        QObject owners[6];
        for (int i = 0; i < 6; ++i) {
            const QUrl url(resource + QStringLiteral("/pictures/avatar-13800000001.png?round=%1-%2").arg(round).arg(i));
            loader.load(url, &owners[i], [&left](const platform::Image &, const QUrl &) { --left; });
        }
        return webViewBenchWait([&] { return left == 0; });
    };
    // The engine's own start, paid by the first film.
    const double engineStartMs = webViewBenchFilmFrameMs(film());
    double after = 0, alone = 0;
    for (auto _ : state) {
        double ms[2] = {-1, -1};
        for (int i = 0; i < 2; ++i) {
            const int side = int((state.iterations() + i) % 2);
            if (side == 0 && !pictures()) {
                state.SkipWithError("the pictures did not come");
                return;
            }
            if (side == 1)
                // Past the devserver's keep-alive: the app's connections of the round before are gone.
                webViewBenchWait([] { return false; }, devserver::DevServer::kKeepAliveSeconds * 1000 + 500);
            ms[side] = webViewBenchFilmFrameMs(film());
        }
        if (engineStartMs < 0 || ms[0] < 0 || ms[1] < 0) {
            state.SkipWithError("a film showed no frame");
            return;
        }
        after += ms[0];
        alone += ms[1];
    }
    webViewBenchReportPair(state, engineStartMs, {"after_pictures_ms", after}, {"alone_ms", alone});
}
BENCHMARK(BM_FilmFirstFrameAfterItsServicesPictures)->Unit(benchmark::kMillisecond)->Iterations(benchsupport::iterations(8));

void BM_LaunchScreenFirstPaintOnceTheEngineRuns(benchmark::State &state)
{
    double total = 0;
    for (auto _ : state)
        total += benchsupport::launchScreenMs();
    const double after = total / double(state.iterations());
    state.counters["paint_ms"] = after;
    state.counters["engine_started"] = platform::WebEngineBackend::hasStarted() ? 1 : 0;
    state.counters["ratio_to_before"] = after / std::max(webViewBenchPaintBeforeMs, 1e-6);
}
BENCHMARK(BM_LaunchScreenFirstPaintOnceTheEngineRuns)->Unit(benchmark::kMillisecond)->Iterations(benchsupport::iterations(30));

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runAppLaunchBenchmarks(argc, argv);
}
