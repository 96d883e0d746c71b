// The video road's two costs: how soon a live RTSP camera shows its first frame through our
// player against a bare GStreamer playbin on the same stream, and how fast the file server
// hands out a video still being written against the same video once finished.
#include "support/BenchMain.h"
#include "bench/support/RunOnce.h"

#include "media/video/VideoDownloadFiles.h"
#include "platform/av/LivePlayer.h"
#include "platform/av/VideoFrameView.h"
#include "platform/foundation/Config.h"
#include "platform/httpserver/FileServer.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// Times the first frame of a live stream and the transfer of a served video, each as a pair of
// benchmarks. The first of a pair leaves its result in a file-level variable, and the second
// reports a ratio only if that result is there, so their order of registration matters. The stream
// server and the file server are each started at first use and then shared. Frame benchmarks hand
// in times they measured themselves, while transfers run on the wall clock.
constexpr qint64 mediaBenchVideoBytes = 32 * 1024 * 1024;
// Must divide the video's length exactly, because the writer takes a full chunk from the buffer at
// each step: 32 MiB in chunks of 256 KiB makes 128 writes.
constexpr qint64 mediaBenchChunk = 256 * 1024;

QString mediaBenchSource(const char *relative)
{
    QString root = qEnvironmentVariable("BRIGHTWICK_SOURCE_DIR");
    if (root.isEmpty())
        root = QStringLiteral(BW_BENCH_SOURCE_DIR);
    return root + QLatin1Char('/') + QLatin1String(relative);
}

// The loopback RTSP test stream, started once for the run.
class MediaBenchRtsp {
public:
    MediaBenchRtsp()
    {
        m_process.start(QStringLiteral("/usr/bin/python3"), {mediaBenchSource("tests/support/rtsp_test_server.py")});
        // The script's first output line is taken as the stream's address. If the script does not
        // start or stays silent, the address stays empty and both frame benchmarks skip
        // themselves.
        if (m_process.waitForStarted(benchsupport::patience(5000)) && m_process.waitForReadyRead(benchsupport::patience(10000)))
            m_url = QString::fromUtf8(m_process.readLine()).trimmed();
    }
    ~MediaBenchRtsp()
    {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
    QString url() const { return m_url; }

private:
    QProcess m_process;
    QString m_url;
};

MediaBenchRtsp &mediaBenchRtsp()
{
    // Built at the first call, so a run that selects only the file server benchmarks starts no
    // Python process.
    static MediaBenchRtsp shared;
    return shared;
}

// Returns the milliseconds from just before setMedia() to the first frame shown, or -1 if none
// came in time.
double mediaBenchOurFirstFrameMs(const QString &url)
{
    // Declared before the player, so the view is still there when the player is destroyed.
    platform::VideoFrameView view(QRectF(0, 0, 320, 240));
    platform::LivePlayer player;
    player.setDrawable(&view);
    QElapsedTimer clock;
    clock.start();
    player.setMedia(url);
    player.play();
    const QDeadlineTimer deadline(benchsupport::patience(20000));
    // No event loop runs here, so events are pumped by hand. The call does not sleep when nothing
    // is pending, so a new frame is noticed quickly.
    while (view.framesShown() == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Asks for the frame count again, not the deadline, so a frame that arrived in the last pass
    // still counts. The clock is read before stop() to keep the teardown out of the figure.
    const double ms = view.framesShown() > 0 ? clock.nsecsElapsed() / 1e6 : -1;
    player.stop();
    return ms;
}

// The figure is the one the script prints, so the time this process spends launching Python is not
// added. A timeout or output that is not a number gives -1.
double mediaBenchBareFirstFrameMs(const QString &url)
{
    QProcess probe;
    probe.start(QStringLiteral("/usr/bin/python3"), {mediaBenchSource("bench/support/first_rtsp_frame.py"), url});
    if (!probe.waitForFinished(benchsupport::patience(30000)))
        return -1;
    bool ok = false;
    const double ms = QString::fromUtf8(probe.readAllStandardOutput()).trimmed().toDouble(&ok);
    return ok ? ms : -1;
}

double mediaBenchOurMean = 0;

void BM_FirstRtspFrameOurPlayer(benchmark::State &state)
{
    const QString url = mediaBenchRtsp().url();
    if (url.isEmpty()) {
        state.SkipWithError("no RTSP test stream");
        return;
    }
    double total = 0;
    for (auto _ : state) {
        const double ms = mediaBenchOurFirstFrameMs(url);
        if (ms < 0) {
            state.SkipWithError("no frame");
            return;
        }
        // Manual time is in seconds, while the total and the counter stay in milliseconds: 250 ms
        // is handed over as 0.25.
        state.SetIterationTime(ms / 1000.0);
        total += ms;
    }
    // Reached only when every iteration showed a frame; after a skip it stays 0 and the bare twin
    // leaves out its ratio.
    mediaBenchOurMean = total / double(state.iterations());
    state.counters["first_frame_ms"] = mediaBenchOurMean;
}
BENCHMARK(BM_FirstRtspFrameOurPlayer)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(benchsupport::iterations(5));

void BM_FirstRtspFrameBarePlaybin(benchmark::State &state)
{
    const QString url = mediaBenchRtsp().url();
    if (url.isEmpty()) {
        state.SkipWithError("no RTSP test stream");
        return;
    }
    double total = 0;
    for (auto _ : state) {
        const double ms = mediaBenchBareFirstFrameMs(url);
        if (ms < 0) {
            state.SkipWithError("no frame");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
        total += ms;
    }
    const double mean = total / double(state.iterations());
    state.counters["first_frame_ms"] = mean;
    // Above 1 means our player is slower: 300 ms against 200 ms gives 1.5.
    if (mediaBenchOurMean > 0)
        state.counters["ours_to_bare"] = mediaBenchOurMean / mean;
}
BENCHMARK(BM_FirstRtspFrameBarePlaybin)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(benchsupport::iterations(5));

// The file server's folder with a video announced at its whole length.
struct MediaBenchServed {
    // Declared before the server, so the folder is removed only after the server is destroyed.
    QTemporaryDir dir;
    platform::FileServer server;
    QByteArray video = QByteArray(mediaBenchVideoBytes, 'v');

    MediaBenchServed()
    {
        server.setDocumentRoot(dir.path());
        server.setPort(0);
        server.setLengthProvider([](const QString &file) {
            return file == VideoDownloadFiles::kFileName ? mediaBenchVideoBytes : 0;
        });
        server.start();
    }
    QString path() const { return dir.filePath(VideoDownloadFiles::kFileName); }
    // Counts the bytes received and drops them. The request's own result is not looked at: a
    // failed or broken transfer shows as a count below the video's length, which callers must
    // check.
    qint64 fetch()
    {
        httplib::Client client("127.0.0.1", server.listeningPort());
        qint64 received = 0;
        client.Get(platform::Config::fileServerUrl(VideoDownloadFiles::kFileName).path().toStdString(), [&received](const char *, size_t length) {
            received += qint64(length);
            return true;
        });
        return received;
    }
};

MediaBenchServed &mediaBenchServed()
{
    static MediaBenchServed shared;
    return shared;
}

double mediaBenchFinishedMBps = 0;

void BM_FileServerFinishedVideo(benchmark::State &state)
{
    MediaBenchServed &served = mediaBenchServed();
    QFile file(served.path());
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(served.video);
    file.close();
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        if (served.fetch() != mediaBenchVideoBytes) {
            state.SkipWithError("short reply");
            return;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * mediaBenchVideoBytes);
    // Megabytes here are 10^6 bytes: ten fetches of 33,554,432 bytes in 0.5 s give about 671.
    mediaBenchFinishedMBps = double(mediaBenchVideoBytes) * double(state.iterations()) / 1e6 / (clock.nsecsElapsed() / 1e9);
    state.counters["MB_per_s"] = mediaBenchFinishedMBps;
}
BENCHMARK(BM_FileServerFinishedVideo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(benchsupport::iterations(10));

// The same video while a writer appends it as fast as it can (a download on a fast link).
void BM_FileServerGrowingVideo(benchmark::State &state)
{
    MediaBenchServed &served = mediaBenchServed();
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(served.path());
        // Creates the empty file before the writer starts, so the request finds it even if it gets
        // ahead of the thread.
        QFile(served.path()).open(QIODevice::WriteOnly);
        std::thread writer([&] {
            QFile file(served.path());
            // Unbuffered, so each chunk goes to the file at once instead of waiting in QFile's own
            // buffer.
            file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
            for (qint64 at = 0; at < mediaBenchVideoBytes; at += mediaBenchChunk)
                file.write(served.video.constData() + at, mediaBenchChunk);
        });
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        const qint64 received = served.fetch();
        seconds += clock.nsecsElapsed() / 1e9;
        state.PauseTiming();
        // Joined before the length check, since returning with a joinable thread would end the
        // program, and before the next round removes the file. Timing is paused, so waiting for
        // the writer is not counted.
        writer.join();
        state.ResumeTiming();
        if (received != mediaBenchVideoBytes) {
            state.SkipWithError("short reply");
            return;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * mediaBenchVideoBytes);
    const double mbps = double(mediaBenchVideoBytes) * double(state.iterations()) / 1e6 / std::max(seconds, 1e-9);
    state.counters["MB_per_s"] = mbps;
    // Below 1 means the growing file is served more slowly: 400 against 800 MB/s gives 0.5.
    if (mediaBenchFinishedMBps > 0)
        state.counters["growing_to_finished"] = mbps / mediaBenchFinishedMBps;
}
BENCHMARK(BM_FileServerGrowingVideo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(benchsupport::iterations(10));

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runWidgetBenchmarks(argc, argv);
}
