// A 48 MiB download to a file from a server that sends it at 8 MiB/s (six seconds), as a
// learning video comes down. BM_DownloadMainThreadCpu runs the app's download (HttpRequest to
// a destination path, with a progress callback as the video screen sets) beside its twin, the
// way the app read downloads before its network thread: a QNetworkAccessManager GET whose
// every readyRead chunk the main thread writes to a QFile. Reported: each side's main-thread
// processor time from the start to the end (median of the rounds), "cpu_ratio", the median of
// the rounds' ratios (ours over the twin's), "cpu_ratio_best", the best of ours over the best
// of the twin's; for scale, the main thread's time over an idle event loop as long as a
// download, and over the same download made by a thread of its own ("floor": the kernel's
// network work charged to the main thread); how many times each side's main thread heard of
// the download (progress calls, chunks read) and how many times it was woken.
//
// BM_GlideDuringDownload counts the frames a list draws while it glides (slides of its content
// offset, one after the other, as flicks leave it) for as long as a download takes, with no
// download, during the app's and during the twin's: frames per second of each, "frame_ratio"
// (during ours over none; 1 draws as many), and the longest gap between two frames of each.
#include "bench/support/BenchMain.h"
#include "bench/support/FeedTable.h"
#include "bench/support/Median.h"
#include "bench/support/ThreadCpu.h"
#include "bench/support/RunOnce.h"
#include "platform/httpserver/ServerThread.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/ScrollView.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

// The suite's single pass (bench/support/RunOnce.h) downloads a twelfth as much: it checks that
// the bench works, not what it measures, and a whole download takes six seconds.
const qint64 kDownloadBytes = (benchsupport::runOnce() ? 4LL : 48LL) * 1024 * 1024;
constexpr qint64 kBytesPerSecond = 8LL * 1024 * 1024;
constexpr size_t kServerChunk = 64 * 1024;
constexpr int kDownloadTimeoutMs = 60000;
// Rounds of each benchmark: every side goes first, second and last once.
constexpr int kRounds = 3;

// Sends kDownloadBytes at kBytesPerSecond, each reply paced from its own first byte; and a
// small file at once, to warm up with.
struct PacedServer {
    httplib::Server server;
    std::thread thread;
    int port = 0;

    PacedServer()
    {
        server.set_tcp_nodelay(true);
        server.Get("/video.mp4", [](const httplib::Request &, httplib::Response &res) {
            auto start = std::make_shared<std::chrono::steady_clock::time_point>();
            res.set_content_provider(size_t(kDownloadBytes), "video/mp4",
                                     [start](size_t offset, size_t length, httplib::DataSink &sink) {
                if (offset == 0)
                    *start = std::chrono::steady_clock::now();
                std::this_thread::sleep_until(*start + std::chrono::microseconds(qint64(offset) * 1000000 / kBytesPerSecond));
                static const std::string chunk(kServerChunk, 'v');
                return sink.write(chunk.data(), std::min(length, kServerChunk));
            });
        });
        server.Get("/warm-up.bin", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(std::string(kServerChunk, 'w'), "application/octet-stream");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = platform::serverthread::listen(server);
    }
    ~PacedServer()
    {
        server.stop();
        thread.join();
    }
    QUrl url(const QString &path = QStringLiteral("/video.mp4")) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port) + path);
    }
};

PacedServer &server()
{
    static PacedServer shared;
    return shared;
}

// One download under way, of either side.
struct Download {
    virtual ~Download() = default;
    virtual bool ended() const = 0;
    virtual bool whole() const = 0;
    std::function<void()> onEnded;
    // How often the main thread heard of the download: progress calls, or chunks read.
    int deliveries = 0;

protected:
    void tellEnded()
    {
        if (onEnded)
            onEnded();
    }
};

class AppDownload : public Download {
public:
    AppDownload(const QUrl &url, const QString &path)
        : m_path(path), m_request(platform::HttpRequest::create(url))
    {
        m_request->setDownloadDestinationPath(path);
        m_request->setMaxBodyBytes(-1);
        m_request->setReplyTimeLimit(0);
        m_request->setBytesReceivedCallback([this](platform::HttpRequest &, qint64 received, qint64) {
            m_received += received;
            ++deliveries;
        });
        m_request->setFinishedCallback([this](platform::HttpRequest &r) {
            m_ok = r.statusCode() == 200;
            m_ended = true;
            tellEnded();
        });
        m_request->setFailedCallback([this](platform::HttpRequest &) {
            m_ended = true;
            tellEnded();
        });
        m_request->startAsynchronous();
    }
    ~AppDownload() override { m_request->clearCallbacksAndCancel(); }
    bool ended() const override { return m_ended; }
    bool whole() const override { return m_ok && m_received == kDownloadBytes && QFileInfo(m_path).size() == kDownloadBytes; }

private:
    QString m_path;
    platform::HttpRequestPtr m_request;
    qint64 m_received = 0;
    bool m_ended = false;
    bool m_ok = false;
};

class TwinDownload : public Download {
public:
    TwinDownload(QNetworkAccessManager &manager, const QUrl &url, const QString &path) : m_file(path)
    {
        m_file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        m_reply = manager.get(QNetworkRequest(url));
        QObject::connect(m_reply, &QIODevice::readyRead, m_reply, [this] {
            m_file.write(m_reply->readAll());
            ++deliveries;
        });
        QObject::connect(m_reply, &QNetworkReply::finished, m_reply, [this] {
            m_file.write(m_reply->readAll());
            m_file.close();
            m_ok = m_reply->error() == QNetworkReply::NoError;
            m_ended = true;
            tellEnded();
        });
    }
    ~TwinDownload() override
    {
        m_reply->abort();
        delete m_reply;
    }
    bool ended() const override { return m_ended; }
    bool whole() const override { return m_ok && QFileInfo(m_file.fileName()).size() == kDownloadBytes; }

private:
    QFile m_file;
    QNetworkReply *m_reply = nullptr;
    bool m_ended = false;
    bool m_ok = false;
};

// The floor: the same download read and written by a thread of its own, the main thread told
// only of its end. What the main thread is charged then is the machine's (the kernel's network
// work lands on whichever thread runs), not the download's.
class ThreadDownload : public Download {
public:
    ThreadDownload(const QUrl &url, const QString &path) : m_path(path)
    {
        m_thread = std::thread([this, target = url.path().toStdString()] {
            QFile file(m_path);
            bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
            httplib::Client client("127.0.0.1", server().port);
            const auto reply = client.Get(target, [&file](const char *data, size_t length) {
                return file.write(data, qint64(length)) == qint64(length);
            });
            ok = ok && reply && reply->status == 200;
            file.close();
            QMetaObject::invokeMethod(&m_context, [this, ok] {
                m_ok = ok;
                m_ended = true;
                tellEnded();
            }, Qt::QueuedConnection);
        });
    }
    ~ThreadDownload() override { m_thread.join(); }
    bool ended() const override { return m_ended; }
    bool whole() const override { return m_ok && QFileInfo(m_path).size() == kDownloadBytes; }

private:
    QString m_path;
    // Its end reaches the main thread through this, and no longer once it is gone.
    QObject m_context;
    std::thread m_thread;
    bool m_ended = false;
    bool m_ok = false;
};

// Runs the event loop until the download ends, woken by its end alone (a polling timer would
// cost the main thread more than the download's own events); false on the time-out.
bool waitForEnd(Download &download)
{
    QEventLoop loop;
    download.onEnded = [&loop] { loop.quit(); };
    QTimer::singleShot(kDownloadTimeoutMs, &loop, &QEventLoop::quit);
    if (!download.ended())
        loop.exec();
    download.onEnded = nullptr;
    return download.ended();
}

enum class Side { None, App, Twin, Floor };

struct Stage {
    QTemporaryDir dir;
    QNetworkAccessManager manager;
    QString path;

    // Each side's first download pays for what a process does once (the network library
    // opened, Qt Network's thread started): one of each, unmeasured, before any measure.
    Stage() : path(dir.filePath(QStringLiteral("video.mp4")))
    {
        manager.setProxy(QNetworkProxy::NoProxy);
        for (Side side : {Side::App, Side::Twin})
            waitForEnd(*start(side, server().url(QStringLiteral("/warm-up.bin"))));
        clear();
    }

    // Takes away what the last download left, outside any measure: freeing 48 MiB of file
    // costs the thread that does it more than some of the downloads themselves.
    void clear() { QFile::remove(path); }

    // A new download of `side` (none for Side::None).
    std::unique_ptr<Download> start(Side side, const QUrl &url = server().url())
    {
        if (side == Side::App)
            return std::make_unique<AppDownload>(url, path);
        if (side == Side::Twin)
            return std::make_unique<TwinDownload>(manager, url, path);
        if (side == Side::Floor)
            return std::make_unique<ThreadDownload>(url, path);
        return {};
    }
};

// The main thread's processor seconds over one whole download, and its wall seconds; both 0
// when it did not come whole.
struct CpuRun {
    double cpu = 0;
    double wall = 0;
    int deliveries = 0;
    long wakeups = 0;
};

CpuRun cpuOfDownload(Stage &stage, Side side)
{
    stage.clear();
    QElapsedTimer wall;
    wall.start();
    const double before = benchsupport::threadCpuSeconds();
    const long wokenBefore = benchsupport::threadWakeups();
    const std::unique_ptr<Download> download = stage.start(side);
    if (!waitForEnd(*download) || !download->whole())
        return {};
    return {benchsupport::threadCpuSeconds() - before, double(wall.nsecsElapsed()) / 1e9, download->deliveries,
            benchsupport::threadWakeups() - wokenBefore};
}

// The main thread's processor seconds over an event loop left idle for `seconds`: what either
// side would cost with no download at all.
double idleCpu(double seconds)
{
    const double before = benchsupport::threadCpuSeconds();
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    return benchsupport::threadCpuSeconds() - before;
}

void BM_DownloadMainThreadCpu(benchmark::State &state)
{
    Stage stage;
    const double idle = idleCpu(double(kDownloadBytes) / double(kBytesPerSecond));
    benchsupport::MedianCounters counters;
    double bestOurs = 0, bestTwin = 0;
    for (auto _ : state) {
        // Each side takes its turn first, second and last.
        const Side order[3][3] = {{Side::App, Side::Twin, Side::Floor},
                                  {Side::Twin, Side::Floor, Side::App},
                                  {Side::Floor, Side::App, Side::Twin}};
        CpuRun runs[4];
        for (Side side : order[state.iterations() % 3])
            runs[int(side)] = cpuOfDownload(stage, side);
        const CpuRun &app = runs[int(Side::App)], &twin = runs[int(Side::Twin)], &floor = runs[int(Side::Floor)];
        if (app.cpu <= 0 || twin.cpu <= 0 || floor.cpu <= 0) {
            state.SkipWithError(app.cpu <= 0 ? "the app's download did not come whole" : "another download did not come whole");
            return;
        }
        state.SetIterationTime(app.cpu);
        bestOurs = bestOurs > 0 ? std::min(bestOurs, app.cpu) : app.cpu;
        bestTwin = bestTwin > 0 ? std::min(bestTwin, twin.cpu) : twin.cpu;
        counters.add("ours_cpu_ms", app.cpu * 1e3);
        counters.add("twin_cpu_ms", twin.cpu * 1e3);
        counters.add("floor_cpu_ms", floor.cpu * 1e3);
        counters.add("cpu_ratio", app.cpu / twin.cpu);
        counters.add("ours_wall_s", app.wall);
        counters.add("ours_deliveries", app.deliveries);
        counters.add("twin_deliveries", twin.deliveries);
        counters.add("ours_wakeups", double(app.wakeups));
        counters.add("twin_wakeups", double(twin.wakeups));
    }
    counters.report(state);
    if (bestTwin > 0)
        state.counters["cpu_ratio_best"] = bestOurs / bestTwin;
    state.counters["idle_cpu_ms"] = idle * 1e3;
}
BENCHMARK(BM_DownloadMainThreadCpu)->UseManualTime()->Iterations(benchsupport::iterations(kRounds))->Unit(benchmark::kMillisecond);

// Counts the table's frames and the longest gap between two of them.
class FrameCounter : public QObject {
public:
    explicit FrameCounter(QWidget *watched) : m_watched(watched) { watched->installEventFilter(this); }
    ~FrameCounter() override { m_watched->removeEventFilter(this); }

    int frames = 0;
    double longestGapMs = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_watched && event->type() == QEvent::Paint) {
            if (frames > 0)
                longestGapMs = std::max(longestGapMs, double(m_sinceLast.nsecsElapsed()) / 1e6);
            m_sinceLast.start();
            ++frames;
        }
        return false;
    }

private:
    QWidget *m_watched;
    QElapsedTimer m_sinceLast;
};

struct GlideRun {
    double framesPerSecond = 0;
    double longestGapMs = 0;
    int frames = 0;
};

// The table slides back and forth, each slide a few screens long, as one flick after another
// carries it, while `side`'s download runs (or for `seconds`, with none).
GlideRun glide(Stage &stage, benchsupport::FeedTable &feed, Side side, double seconds)
{
    platform::TableView *table = feed.table;
    stage.clear();
    table->setContentOffset(QPointF(0, 0));
    QCoreApplication::processEvents();
    bool down = true;
    bool gliding = true;
    table->onDidEndScrollingAnimation = [&](platform::ScrollView *) {
        if (!gliding)
            return;
        down = !down;
        table->setContentOffset(QPointF(0, down ? 1500 : 0), true);
    };
    FrameCounter counter(table);
    QElapsedTimer wall;
    wall.start();
    table->setContentOffset(QPointF(0, 1500), true);
    const std::unique_ptr<Download> download = stage.start(side);
    bool ok = true;
    if (download) {
        ok = waitForEnd(*download) && download->whole();
    } else {
        QEventLoop loop;
        QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
        loop.exec();
    }
    const double elapsed = double(wall.nsecsElapsed()) / 1e9;
    const int frames = counter.frames;
    gliding = false;
    table->onDidEndScrollingAnimation = nullptr;
    table->setContentOffset(table->contentOffset());
    if (!ok)
        return {};
    return {frames / elapsed, counter.longestGapMs, frames};
}

void BM_GlideDuringDownload(benchmark::State &state)
{
    Stage stage;
    benchsupport::FeedTable feed(400);
    const double seconds = double(kDownloadBytes) / double(kBytesPerSecond);
    benchsupport::MedianCounters counters;
    for (auto _ : state) {
        // Each side takes its turn first, second and last.
        const Side order[3][3] = {{Side::None, Side::App, Side::Twin},
                                  {Side::App, Side::Twin, Side::None},
                                  {Side::Twin, Side::None, Side::App}};
        GlideRun runs[3];
        for (Side side : order[state.iterations() % 3])
            runs[int(side)] = glide(stage, feed, side, seconds);
        const GlideRun &n = runs[int(Side::None)], &a = runs[int(Side::App)], &t = runs[int(Side::Twin)];
        if (n.frames == 0 || a.frames == 0 || t.frames == 0) {
            state.SkipWithError("no frame drawn, or a download did not come whole");
            return;
        }
        state.SetIterationTime(seconds);
        counters.add("none_fps", n.framesPerSecond);
        counters.add("ours_fps", a.framesPerSecond);
        counters.add("twin_fps", t.framesPerSecond);
        counters.add("frame_ratio", a.framesPerSecond / n.framesPerSecond);
        counters.add("twin_frame_ratio", t.framesPerSecond / n.framesPerSecond);
        counters.add("none_frames", n.frames);
        counters.add("ours_frames", a.frames);
        counters.add("twin_frames", t.frames);
        counters.add("none_gap_ms", n.longestGapMs);
        counters.add("ours_gap_ms", a.longestGapMs);
        counters.add("twin_gap_ms", t.longestGapMs);
    }
    counters.report(state);
}
BENCHMARK(BM_GlideDuringDownload)->UseManualTime()->Iterations(benchsupport::iterations(kRounds))->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runRequestBenchmarks(argc, argv);
}
