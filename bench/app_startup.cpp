// Start-up of the app to its first painted launch screen as a whole process (spawn to exit
// at the first painted frame), against a phone-sized Qt Widgets window program built beside
// it (bench_minimal_window: a label, four tabs and a button) that leaves at its first paint
// too. The two alternate, one pair per iteration, so drift on the machine touches both alike; "ratio" is the median of the pairs'
// ratios (app over window, lower is better), and the peak resident memory of each process is
// reported beside it. The platform is the caller's QT_QPA_PLATFORM (offscreen when unset), so
// the same program measures under Xvfb. BRIGHTWICK_BENCH_APP names another app binary to
// measure (an earlier build, for a before-and-after run).
//
// BM_PeakMemoryAtTheShell: the peak resident memory of this process once the tab shell stands.
#include "app/AppDelegate.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screenshot.h"
#include "bench/support/BenchMain.h"
#include "bench/support/LaunchScreen.h"

#include <benchmark/benchmark.h>

#include <QHostAddress>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

extern char **environ;

namespace {

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

struct ProcessRun {
    double ms = -1;      // negative: did not start or did not exit cleanly
    long peakKb = 0;
    std::string why;
};

// Spawns `program` with `environment` and waits for it; wait4 gives the child's own peak
// resident memory.
ProcessRun runProcess(const QString &program, const QProcessEnvironment &environment)
{
    ProcessRun run;
    const std::string path = program.toStdString();
    std::vector<std::string> variables;
    for (const QString &entry : environment.toStringList())
        variables.push_back(entry.toStdString());
    std::vector<char *> envp;
    for (std::string &entry : variables)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string argv0 = path;
    char *argv[] = {argv0.data(), nullptr};

    // The children's warnings would bury the table.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto started = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        run.why = path + ": cannot start";
        return run;
    }
    int status = 0;
    rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        run.why = path + ": did not exit cleanly";
        return run;
    }
    run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    run.peakKb = usage.ru_maxrss;
    return run;
}

QProcessEnvironment platformEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

QString appPath()
{
    const QString chosen = qEnvironmentVariable("BRIGHTWICK_BENCH_APP");
    return chosen.isEmpty() ? QStringLiteral(BW_APP_PATH) : chosen;
}

// A fresh home per run, so every launch is a first launch with nothing left by the one before.
ProcessRun appRun()
{
    QTemporaryDir home;
    QProcessEnvironment environment = platformEnvironment();
    environment.insert(QStringLiteral("BRIGHTWICK_HOME"), home.path());
    environment.insert(QStringLiteral("BRIGHTWICK_OFFLINE"), QStringLiteral("1"));
    environment.insert(QStringLiteral("BRIGHTWICK_FILE_SERVER_PORT"), QString::number(freePort()));
    environment.insert(QStringLiteral("BRIGHTWICK_EXIT_AT_FIRST_PAINT"), QStringLiteral("1"));
    environment.remove(QStringLiteral("BRIGHTWICK_SCREENSHOT_AFTER_MS"));
    return runProcess(appPath(), environment);
}

ProcessRun minimalWindowRun()
{
    return runProcess(QStringLiteral(BW_MINIMAL_WINDOW_PATH), platformEnvironment());
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

void BM_WholeProcessStartUpToLaunchScreen(benchmark::State &state)
{
    std::vector<double> app, plain, ratios, appKb, plainKb;
    for (auto _ : state) {
        const bool windowFirst = state.iterations() % 2 == 1;
        ProcessRun window;
        if (windowFirst)
            window = minimalWindowRun();
        const ProcessRun launched = appRun();
        if (!windowFirst)
            window = minimalWindowRun();
        if (launched.ms < 0 || window.ms < 0) {
            state.SkipWithError((launched.ms < 0 ? launched.why : window.why).c_str());
            return;
        }
        state.SetIterationTime(launched.ms / 1e3);
        app.push_back(launched.ms);
        plain.push_back(window.ms);
        ratios.push_back(launched.ms / window.ms);
        appKb.push_back(double(launched.peakKb));
        plainKb.push_back(double(window.peakKb));
    }
    state.counters["launch_ms"] = median(app);
    state.counters["minimal_window_ms"] = median(plain);
    state.counters["ratio"] = median(ratios);
    state.counters["launch_peak_kb"] = median(appKb);
    state.counters["minimal_window_peak_kb"] = median(plainKb);
}
BENCHMARK(BM_WholeProcessStartUpToLaunchScreen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

long peakResidentKb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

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
    return benchsupport::runAppLaunchBenchmarks(argc, argv);
}
