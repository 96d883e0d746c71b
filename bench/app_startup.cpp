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
//
// BM_MemoryOnTheNewcomersRoad: the app's own program (BRIGHTWICK_BENCH_APP or this build's)
// walks a new person's first run against the devserver, driven from outside with the X
// server's test input (xdotool) as a person would: the launch picture and the activity
// pop-up, the pop-up closed, the guest home with its two article lists, 我的 and the login
// prompt, 立即登录 and the login screen, the parent's account and password typed, 登 录 and the
// tab shell. After each step settles (the devserver has answered and the app has stopped
// working) it reads the app's resident size and its peak so far from /proc, and reports the
// peak against the anchor window's. Needs a real X server (xvfb-run with a screen at least
// 1136 pixels tall, QT_QPA_PLATFORM=xcb); BW_BENCH_ROAD_SHOTS=DIR keeps a picture of the
// phone at each step, to compare two builds' screens.
#include "app/AppDelegate.h"
#include "app/RootViewController.h"
#include "core/SettingData.h"
#include "app/QMVLoginRequest.h"
#include "platform/foundation/Allocator.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screenshot.h"
#include "bench/support/BenchMain.h"
#include "bench/support/LaunchScreen.h"
#include "bench/support/Median.h"
#include "bench/support/RunOnce.h"
#include "tools/devserver/DevServer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QThread>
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
#include <functional>
#include <optional>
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

// The anchor window's peak as it reports it itself: a spawned child's rusage also holds the
// spawning process's resident size from before the exec, and this process is the larger one
// once it serves the devserver's pictures. 0 when it did not run.
double minimalWindowPeakKb()
{
    QProcessEnvironment environment = platformEnvironment();
    environment.insert(QStringLiteral("BW_PRINT_PEAK_KB"), QStringLiteral("1"));
    QProcess window;
    window.setProcessEnvironment(environment);
    window.setStandardErrorFile(QProcess::nullDevice());
    window.start(QStringLiteral(BW_MINIMAL_WINDOW_PATH), {});
    window.waitForFinished(60000);
    const QByteArray report = window.readAllStandardOutput();
    const qsizetype at = report.indexOf("peak_kb=");
    return at < 0 ? 0 : report.mid(at + 8).trimmed().toDouble();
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
    state.counters["launch_ms"] = benchsupport::median(app);
    state.counters["minimal_window_ms"] = benchsupport::median(plain);
    state.counters["ratio"] = benchsupport::median(ratios);
    state.counters["launch_peak_kb"] = benchsupport::median(appKb);
    state.counters["minimal_window_peak_kb"] = benchsupport::median(plainKb);
}
BENCHMARK(BM_WholeProcessStartUpToLaunchScreen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(benchsupport::iterations(15));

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
    platform::Allocator::boundArenas();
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

// Starts the devserver, served from this process's own threads while it waits for the app,
// and gives the environment that points the app at it; the benchmark is skipped when it does
// not start.
std::optional<QProcessEnvironment> startDevServer(devserver::DevServer &devserver, benchmark::State &state)
{
    devserver.setLog([](const QString &) {});
    if (!devserver.start()) {
        state.SkipWithError("the devserver did not start");
        return std::nullopt;
    }
    QProcessEnvironment environment = platformEnvironment();
    const QMap<QString, QString> urls = devserver.environment();
    for (auto it = urls.cbegin(); it != urls.cend(); ++it)
        environment.insert(it.key(), it.value());
    return environment;
}

// A first run's: a fresh sandbox home and a file server port of its own.
QProcessEnvironment firstRunEnvironment(QProcessEnvironment environment, const QTemporaryDir &home)
{
    environment.insert(QStringLiteral("BRIGHTWICK_HOME"), home.path());
    environment.insert(QStringLiteral("BRIGHTWICK_FILE_SERVER_PORT"), QString::number(freePort()));
    return environment;
}

void BM_PeakMemoryLoggedInAtTheShell(benchmark::State &state)
{
    devserver::DevServer devserver;
    const std::optional<QProcessEnvironment> started = startDevServer(devserver, state);
    if (!started)
        return;
    for (auto _ : state) {
        QTemporaryDir home;
        QProcessEnvironment child = firstRunEnvironment(*started, home);
        child.insert(QString::fromLatin1(kShellChildVariable), QStringLiteral("1"));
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
        const double windowKb = minimalWindowPeakKb();
        state.counters["peak_rss_kb"] = peakKb;
        state.counters["minimal_window_peak_kb"] = windowKb;
        state.counters["ratio"] = windowKb > 0 ? peakKb / windowKb : 0;
    }
}
BENCHMARK(BM_PeakMemoryLoggedInAtTheShell)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- the newcomer's road

struct ProcessMemory {
    double residentMb = 0;
    double peakMb = 0;
};

ProcessMemory processMemory(qint64 pid)
{
    ProcessMemory memory;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return memory;
    for (const QByteArray &line : status.readAll().split('\n')) {
        const auto kb = [&line] { return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024; };
        if (line.startsWith("VmRSS:"))
            memory.residentMb = kb();
        else if (line.startsWith("VmHWM:"))
            memory.peakMb = kb();
    }
    return memory;
}

// The clock ticks the process has run for; -1 once it is gone.
long long processTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // Fields after the command name (which may hold spaces): state is the first, utime the 12th.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.value(11).toLongLong() + fields.value(12).toLongLong();
}

// A step has settled when the app has done (next to) no work for a while: its replies are
// in, its pictures decoded and its animations over. A blinking text cursor costs less than
// the tick allowed.
bool waitUntilSettled(qint64 pid, int quietMs = 800, int timeoutMs = 30000)
{
    constexpr int kPollMs = 100;
    long long last = processTicks(pid);
    int quiet = 0;
    for (int waited = 0; waited < timeoutMs; waited += kPollMs) {
        QThread::msleep(kPollMs);
        const long long now = processTicks(pid);
        if (now < 0)
            return false;
        quiet = now - last <= 1 ? quiet + kPollMs : 0;
        if (now - last > 1)
            last = now;
        if (quiet >= quietMs)
            return true;
    }
    return false;
}

bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// The phone's top-level window; the app may take a while to map it.
QString phoneWindow(qint64 pid)
{
    for (int tries = 0; tries < 100; ++tries) {
        QProcess search;
        search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                 QStringLiteral("--pid"), QString::number(pid)});
        search.waitForFinished(5000);
        const QByteArray found = search.readAllStandardOutput().trimmed();
        if (!found.isEmpty())
            return QString::fromLatin1(found.split('\n').constLast());
        QThread::msleep(100);
    }
    return {};
}

// A tap at a point of the phone (points, as the app lays out its screens; the window is at
// the device scale).
bool tapAt(const QString &window, QPointF point)
{
    constexpr double kDeviceScale = 2;
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                    QString::number(qRound(point.x() * kDeviceScale)), QString::number(qRound(point.y() * kDeviceScale)),
                    QStringLiteral("click"), QStringLiteral("1")});
}

bool typeText(const QString &text)
{
    return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
}

int requestsTo(const devserver::DevServer &server, const QString &path)
{
    int count = 0;
    for (const devserver::LoggedRequest &request : server.requestLog())
        count += request.path.endsWith(path) ? 1 : 0;
    return count;
}

// Waits for the devserver to have seen `count` requests to `path`; its threads answer while
// this thread sleeps.
bool waitForRequests(const devserver::DevServer &server, const QString &path, int count, int timeoutMs = 20000)
{
    for (int waited = 0; waited < timeoutMs; waited += 50) {
        if (requestsTo(server, path) >= count)
            return true;
        QThread::msleep(50);
    }
    return false;
}

struct RoadStep {
    const char *key;    // the counter's name
    const char *shown;  // what the person sees
    std::function<bool(const QString &window, const devserver::DevServer &server)> walk;
};

const QString kActivityListPath = QStringLiteral("/activity/getActivityInfoList");
const QString kLoginPath = QStringLiteral("/publicV4/loginV4");

// Where a person taps (points of the 320 x 568 phone).
const QPointF kPopUpClose(288, 25);
const QPointF kMeTab(280, 544);
const QPointF kPromptLogin(227, 330);
const QPointF kAccountField(160, 178);
const QPointF kPasswordField(160, 230);
const QPointF kLoginButton(160, 292);
constexpr int kShellMeasuredAfterMs = 4000;

std::vector<RoadStep> newcomersRoad()
{
    return {
        {"1_popup", "launch picture, then the activity pop-up",
         [](const QString &, const devserver::DevServer &server) { return waitForRequests(server, kActivityListPath, 1); }},
        {"2_guest_home", "pop-up closed, the guest home (首页, 育儿经验 / 安全资讯)",
         [](const QString &window, const devserver::DevServer &server) {
             // The launch screen's login with no saved account is what leads to the guest shell.
             return tapAt(window, kPopUpClose) && waitForRequests(server, kLoginPath, 1);
         }},
        {"3_login_prompt", "我的: the login prompt", [](const QString &window, const devserver::DevServer &) { return tapAt(window, kMeTab); }},
        {"4_login_screen", "立即登录: the login screen",
         [](const QString &window, const devserver::DevServer &) { return tapAt(window, kPromptLogin); }},
        {"5_typed", "account and password typed",
         [](const QString &window, const devserver::DevServer &) {
             return tapAt(window, kAccountField) && typeText(QStringLiteral("13800000002"))
                 && tapAt(window, kPasswordField) && typeText(QStringLiteral("Moon2024go"));
         }},
        {"6_shell", "登 录: the parent's tab shell",
         [](const QString &window, const devserver::DevServer &server) {
             const bool sent = tapAt(window, kLoginButton) && waitForRequests(server, kLoginPath, 2);
             QThread::msleep(kShellMeasuredAfterMs);
             return sent;
         }},
    };
}

void saveRoadShot(const char *key)
{
    const QString dir = qEnvironmentVariable("BW_BENCH_ROAD_SHOTS");
    if (dir.isEmpty() || !QGuiApplication::primaryScreen())
        return;
    QGuiApplication::primaryScreen()->grabWindow(0).copy(0, 0, 640, 1136).save(
        QDir(dir).filePath(QString::fromLatin1(key) + QStringLiteral(".png")));
}

void BM_MemoryOnTheNewcomersRoad(benchmark::State &state)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        benchsupport::skipNeeding(state, "an X server for the road (xvfb-run, QT_QPA_PLATFORM=xcb)");
        return;
    }
    if (QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("version")}) != 0) {
        benchsupport::skipNeeding(state, "xdotool for the road");
        return;
    }
    devserver::DevServer devserver;
    const std::optional<QProcessEnvironment> started = startDevServer(devserver, state);
    if (!started)
        return;
    for (auto _ : state) {
        devserver.clearRequestLog();
        QTemporaryDir home;
        const QProcessEnvironment appEnvironment = firstRunEnvironment(*started, home);
        QProcess app;
        app.setProcessEnvironment(appEnvironment);
        app.setStandardOutputFile(QProcess::nullDevice());
        app.setStandardErrorFile(QProcess::nullDevice());
        app.start(appPath(), {});
        const qint64 pid = app.waitForStarted(10000) ? app.processId() : 0;
        const QString window = pid > 0 ? phoneWindow(pid) : QString();
        if (window.isEmpty()) {
            state.SkipWithError("the app's window did not appear");
            break;
        }
        std::string failed;
        for (const RoadStep &step : newcomersRoad()) {
            if (!step.walk(window, devserver) || !waitUntilSettled(pid)) {
                failed = std::string("the road stopped at: ") + step.shown;
                break;
            }
            const ProcessMemory memory = processMemory(pid);
            saveRoadShot(step.key);
            state.counters[std::string(step.key) + "_rss_mb"] = memory.residentMb;
            state.counters[std::string(step.key) + "_peak_mb"] = memory.peakMb;
            std::printf("road %-16s resident %6.1f MB  peak %6.1f MB  %s\n", step.key, memory.residentMb, memory.peakMb,
                        step.shown);
        }
        const ProcessMemory end = processMemory(pid);
        app.kill();
        app.waitForFinished(5000);
        if (!failed.empty()) {
            state.SkipWithError(failed.c_str());
            break;
        }
        const double anchorMb = minimalWindowPeakKb() / 1024;
        if (anchorMb <= 0) {
            state.SkipWithError("the anchor window did not report its peak");
            break;
        }
        std::printf("road %-16s                    peak %6.1f MB  the minimal window with tabs\n", "anchor", anchorMb);
        std::fflush(stdout);
        state.counters["minimal_window_peak_mb"] = anchorMb;
        state.counters["ratio"] = end.peakMb / anchorMb;
    }
}
BENCHMARK(BM_MemoryOnTheNewcomersRoad)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIntValue(kShellChildVariable) == 1)
        return loggedInShellChild(argc, argv);
    return benchsupport::runAppLaunchBenchmarks(argc, argv);
}
