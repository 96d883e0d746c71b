// Start-up of the app to its first painted launch screen, in-process, against a minimal
// Qt Widgets window painted the same way; and the peak resident memory once the tab shell
// stands. Reports the start-up ratio and the peak in kilobytes.
#include "app/AppDelegate.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/MemoryKeychainBackend.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screenshot.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWidget>

#include <sys/resource.h>

namespace {

long peakResidentKb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double minimalWindowMs()
{
    QElapsedTimer timer;
    timer.start();
    QWidget window;
    window.resize(320, 568);
    window.setStyleSheet(QStringLiteral("background: white"));
    window.show();
    benchmark::DoNotOptimize(window.grab());
    return double(timer.nsecsElapsed()) / 1e6;
}

double launchScreenMs()
{
    QElapsedTimer timer;
    timer.start();
    AppDelegate app;
    platform::Application::shared().setDelegate(&app);
    app.didFinishLaunching({});
    benchmark::DoNotOptimize(platform::Screenshot::grabScreen());
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    platform::Application::shared().setDelegate(nullptr);
    return ms;
}

void BM_StartUpToLaunchScreen(benchmark::State &state)
{
    double app = 0, plain = 0;
    for (auto _ : state) {
        app += launchScreenMs();
        plain += minimalWindowMs();
        QCoreApplication::processEvents();
    }
    state.counters["launch_ms"] = app / double(state.iterations());
    state.counters["minimal_window_ms"] = plain / double(state.iterations());
    state.counters["ratio"] = app / std::max(plain, 1e-6);
}
BENCHMARK(BM_StartUpToLaunchScreen)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_PeakMemoryAtTheShell(benchmark::State &state)
{
    for (auto _ : state) {
        AppDelegate app;
        platform::Application::shared().setDelegate(&app);
        app.didFinishLaunching({});
        app.initTabbarController();
        benchmark::DoNotOptimize(platform::Screenshot::grabScreen());
        state.counters["peak_rss_kb"] = double(peakResidentKb());
        platform::Application::shared().setDelegate(nullptr);
    }
}
BENCHMARK(BM_PeakMemoryAtTheShell)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    platform::Sandbox::setHome(home.path());
    platform::Sandbox::ensureLayout();
    qputenv("BRIGHTWICK_FILE_SERVER_PORT", "0");
    // Nothing leaves the machine: the launch screen's fetches wait in the queue.
    platform::Reachability::setOverride(platform::Reachability::Status::NotReachable);
    platform::Keychain::setBackend(std::make_shared<platform::MemoryKeychainBackend>());
    QApplication qtApplication(argc, argv);
    platform::Application::shared().finishLaunching();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
