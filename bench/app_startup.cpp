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
//
// BM_PeakMemoryLoggedInAtTheShell: a process of its own (this program again) launches the app
// against the devserver, logs in as a teacher the way the launch screen does, stands at the
// tab shell until its first fetches have answered, and reports its peak resident memory,
// against the anchor window's. It measures this build's code (the child is this program);
// BW_BENCH_SHELL_MAPS=FILE keeps the child's /proc/self/smaps at the end, to see what the
// memory is.
#include "app/AppDelegate.h"
#include "app/RootViewController.h"
#include "core/SettingData.h"
#include "app/QMVLoginRequest.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screenshot.h"
#include "bench/support/BenchMain.h"
#include "bench/support/LaunchScreen.h"
#include "tools/devserver/DevServer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

constexpr const char *kShellChildVariable = "BW_BENCH_SHELL_CHILD";
constexpr int kShellSettleMs = 4000;

// The child: the app as main() starts it, then the launch screen's login (its keychain read
// aside), the shell, and a few seconds for the shell's fetches. Exits with its peak on stdout.
int loggedInShellChild(int argc, char **argv)
{
    platform::Screen::useDeviceScale();
    QApplication qtApplication(argc, argv);
    platform::Sandbox::ensureLayout();
    platform::Screen::main().show();
    AppDelegate delegate;
    auto &application = platform::Application::shared();
    application.setDelegate(&delegate);
    application.finishLaunching();
    platform::Dispatch::after(RootViewController::kLaunchPauseMs, [] {
        auto request = QMVLoginRequest::initRequest();
        request->setQxLoginName(QStringLiteral("13800000001"));
        request->setQxPassword(QStringLiteral("Sun2024go"));
        request->setProvinceCode(QString());
        request->setFinishBlock([](TolvaneRequest &) {
            SettingData::sharedSettingData().upDateLoginStatus(true);
            AppDelegate::shared()->initTabbarController();
            platform::Dispatch::after(kShellSettleMs, [] { QCoreApplication::exit(0); });
        });
        request->setFailedBlock([](TolvaneRequest &) { QCoreApplication::exit(3); });
        request->startRun();
    });
    const int result = qtApplication.exec();
    if (qEnvironmentVariableIsSet("BW_BENCH_SHELL_MAPS")) {
        QFile maps(QStringLiteral("/proc/self/smaps"));
        maps.open(QIODevice::ReadOnly);
        QFile out(qEnvironmentVariable("BW_BENCH_SHELL_MAPS"));
        out.open(QIODevice::WriteOnly);
        out.write(maps.readAll());
    }
    std::printf("peak_kb=%ld logged_in=%d\n", peakResidentKb(), int(SettingData::sharedSettingData().isLogoIn));
    std::fflush(stdout);
    std::_Exit(result);
}

void BM_PeakMemoryLoggedInAtTheShell(benchmark::State &state)
{
    // Served from this process's own threads while it waits for the child.
    devserver::DevServer devserver;
    devserver.setLog([](const QString &) {});
    if (!devserver.start()) {
        state.SkipWithError("the devserver did not start");
        return;
    }
    QProcessEnvironment environment = platformEnvironment();
    const QMap<QString, QString> urls = devserver.environment();
    for (auto it = urls.cbegin(); it != urls.cend(); ++it)
        environment.insert(it.key(), it.value());
    for (auto _ : state) {
        QTemporaryDir home;
        QProcessEnvironment child = environment;
        child.insert(QString::fromLatin1(kShellChildVariable), QStringLiteral("1"));
        child.insert(QStringLiteral("BRIGHTWICK_HOME"), home.path());
        child.insert(QStringLiteral("BRIGHTWICK_FILE_SERVER_PORT"), QString::number(freePort()));
        QProcess shell;
        shell.setProcessEnvironment(child);
        shell.setStandardErrorFile(QProcess::nullDevice());
        shell.start(QCoreApplication::applicationFilePath(), {});
        shell.waitForFinished(60000);
        const QByteArray report = shell.readAllStandardOutput();
        if (shell.exitCode() != 0 || !report.contains("logged_in=1")) {
            state.SkipWithError("the app did not reach the logged-in shell");
            break;
        }
        const qsizetype at = report.indexOf("peak_kb=") + 8;
        const double peakKb = report.mid(at, report.indexOf(' ', at) - at).toDouble();
        const ProcessRun window = minimalWindowRun();
        state.counters["peak_rss_kb"] = peakKb;
        state.counters["minimal_window_peak_kb"] = double(window.peakKb);
        state.counters["ratio"] = window.peakKb > 0 ? peakKb / double(window.peakKb) : 0;
    }
}
BENCHMARK(BM_PeakMemoryLoggedInAtTheShell)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIntValue(kShellChildVariable) == 1)
        return loggedInShellChild(argc, argv);
    return benchsupport::runAppLaunchBenchmarks(argc, argv);
}
