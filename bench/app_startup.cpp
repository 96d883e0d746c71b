// Start-up of the app to its first painted launch screen, in-process, against a minimal
// Qt Widgets window painted the same way; the same for the whole process (spawn to exit at
// the first painted frame) against this program re-run as a plain window; and the peak
// resident memory once the tab shell stands. Reports the start-up ratios and the peak in
// kilobytes.
#include "app/AppDelegate.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screenshot.h"
#include "bench/support/BenchMain.h"
#include "bench/support/LaunchScreen.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

namespace {

constexpr char kMinimalWindowArgument[] = "--minimal-window";
constexpr int kProcessTimeoutMs = 30000;

// The whole-process baseline: a plain phone-sized window that leaves at its first paint,
// the way the app does under BRIGHTWICK_EXIT_AT_FIRST_PAINT.
class FirstPaintWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_painted) {
            m_painted = true;
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }
    }

private:
    bool m_painted = false;
};

int runMinimalWindow(int argc, char **argv)
{
    QApplication qtApplication(argc, argv);
    FirstPaintWindow window;
    window.resize(320, 568);
    window.show();
    return qtApplication.exec();
}

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Milliseconds from spawning `program` to its exit, or a negative value when it did not
// start, crashed, timed out or exited with an error (`why` says which).
double processMs(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment, QString *why)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessEnvironment(environment);
    // Kept, not shown: the runs' own warnings would bury the table, but explain a failure.
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer timer;
    timer.start();
    process.start();
    if (!process.waitForFinished(kProcessTimeoutMs)) {
        *why = program + QStringLiteral(": ") + process.errorString();
        process.kill();
        process.waitForFinished();
        return -1;
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *why = program + QStringLiteral(" exited with code ") + QString::number(process.exitCode()) + QStringLiteral(": ")
            + QString::fromLocal8Bit(process.readAll());
        return -1;
    }
    return ms;
}

QProcessEnvironment offscreenEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

// A fresh home per run, so every launch is a first launch with nothing left by the one before.
double appProcessMs(QString *why)
{
    QTemporaryDir home;
    QProcessEnvironment environment = offscreenEnvironment();
    environment.insert(QStringLiteral("BRIGHTWICK_HOME"), home.path());
    environment.insert(QStringLiteral("BRIGHTWICK_OFFLINE"), QStringLiteral("1"));
    environment.insert(QStringLiteral("BRIGHTWICK_FILE_SERVER_PORT"), QString::number(freePort()));
    environment.insert(QStringLiteral("BRIGHTWICK_EXIT_AT_FIRST_PAINT"), QStringLiteral("1"));
    environment.remove(QStringLiteral("BRIGHTWICK_SCREENSHOT_AFTER_MS"));
    return processMs(QStringLiteral(BW_APP_PATH), {}, environment, why);
}

double minimalWindowProcessMs(QString *why)
{
    return processMs(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kMinimalWindowArgument)}, offscreenEnvironment(), why);
}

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

void BM_StartUpToLaunchScreen(benchmark::State &state)
{
    double app = 0, plain = 0;
    for (auto _ : state) {
        app += benchsupport::launchScreenMs();
        plain += minimalWindowMs();
        QCoreApplication::processEvents();
    }
    state.counters["launch_ms"] = app / double(state.iterations());
    state.counters["minimal_window_ms"] = plain / double(state.iterations());
    state.counters["ratio"] = app / std::max(plain, 1e-6);
}
BENCHMARK(BM_StartUpToLaunchScreen)->Unit(benchmark::kMillisecond)->Iterations(20);

// Both programs alternate, so drift on the machine touches both alike; the iteration time is
// the app's.
void BM_WholeProcessStartUpToLaunchScreen(benchmark::State &state)
{
    double app = 0, plain = 0;
    for (auto _ : state) {
        QString why;
        const double appMs = appProcessMs(&why);
        const double plainMs = appMs < 0 ? -1 : minimalWindowProcessMs(&why);
        if (plainMs < 0) {
            state.SkipWithError(why.toStdString().c_str());
            return;
        }
        state.SetIterationTime(appMs / 1e3);
        app += appMs;
        plain += plainMs;
    }
    state.counters["launch_ms"] = app / double(state.iterations());
    state.counters["minimal_window_ms"] = plain / double(state.iterations());
    state.counters["ratio"] = app / std::max(plain, 1e-6);
}
BENCHMARK(BM_WholeProcessStartUpToLaunchScreen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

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
    if (argc > 1 && qstrcmp(argv[1], kMinimalWindowArgument) == 0)
        return runMinimalWindow(argc, argv);
    return benchsupport::runAppLaunchBenchmarks(argc, argv);
}
