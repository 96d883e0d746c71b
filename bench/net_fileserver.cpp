// The embedded file server as the movie player uses it: many small requests on one
// kept-alive connection, the same on eight connections at once, and one large file streamed
// whole. Each run is paired with the same work against nginx (one worker, sendfile) serving
// the same folder at the same addresses (under the run's prefix) as a process of its own, the
// pairs alternated; "ratio" is the median of the pairs' ratios (ours over nginx's rate,
// higher is better). Without an nginx on the PATH (bench/anchors.sh installs it) only our own
// rates are reported.
#include "platform/httpserver/FileServer.h"
#include "platform/foundation/Config.h"
#include "bench/support/BenchMain.h"
#include "bench/support/Median.h"
#include "bench/support/RunOnce.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <thread>
#include <vector>

namespace {

constexpr qint64 kSmallSize = 4 * 1024;
constexpr qint64 kLargeSize = 50 * 1024 * 1024;
constexpr int kRequestsPerRun = 2000;
constexpr int kConnections = 8;
constexpr int kPairs = 9;

// The target of `name` in the served folder, as the app's player asks for it.
std::string servedTarget(const char *name)
{
    return platform::Config::fileServerUrl(QLatin1String(name)).path().toStdString();
}

quint16 freeLoopbackPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// nginx as its own process on a loopback port, serving `root`.
class Nginx {
public:
    explicit Nginx(const QString &root)
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("nginx"),
                                                               {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin")});
        if (program.isEmpty() || !m_prefix.isValid())
            return;
        m_port = freeLoopbackPort();
        QFile conf(m_prefix.filePath(QStringLiteral("nginx.conf")));
        if (!conf.open(QIODevice::WriteOnly))
            return;
        // The served folder is private to this user; a worker of another user could not read it.
        const QByteArray user = geteuid() == 0 ? "user root;\n" : "";
        conf.write(user + "worker_processes 1;\ndaemon off;\npid nginx.pid;\nerror_log error.log;\n"
                          "events { worker_connections 256; }\n"
                          "http {\n  access_log off;\n  sendfile on;\n  tcp_nopush on;\n  tcp_nodelay on;\n"
                          "  keepalive_requests 1000000;\n  default_type application/octet-stream;\n"
                          "  client_body_temp_path tmp; proxy_temp_path tmp; fastcgi_temp_path tmp;\n"
                          "  uwsgi_temp_path tmp; scgi_temp_path tmp;\n"
                          "  server { listen 127.0.0.1:" + QByteArray::number(m_port) + ";\n"
                          "    location /" + platform::Config::fileServerPathPrefix().toLatin1() + "/ { alias "
                          + QFile::encodeName(root) + "/; }\n  }\n}\n");
        conf.close();
        QDir(m_prefix.path()).mkpath(QStringLiteral("tmp"));
        m_process.setProgram(program);
        m_process.setArguments({QStringLiteral("-p"), m_prefix.path(), QStringLiteral("-c"), conf.fileName(),
                                QStringLiteral("-e"), m_prefix.filePath(QStringLiteral("error.log"))});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        if (!m_process.waitForStarted())
            return;
        for (int i = 0; i < 2000; ++i) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, m_port);
            if (probe.waitForConnected(50)) {
                m_running = true;
                return;
            }
            if (m_process.state() != QProcess::Running)
                return;
            QThread::msleep(5);
        }
    }

    ~Nginx()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished();
    }

    bool running() const { return m_running; }
    quint16 port() const { return m_port; }

private:
    QTemporaryDir m_prefix;
    QProcess m_process;
    quint16 m_port = 0;
    bool m_running = false;
};

struct ServedFolder {
    QTemporaryDir dir;
    platform::FileServer server;
    std::unique_ptr<Nginx> nginx;

    ServedFolder()
    {
        write(QStringLiteral("small.bin"), QByteArray(kSmallSize, 'a'));
        write(QStringLiteral("large.mp4"), QByteArray(kLargeSize, 'b'));
        server.setDocumentRoot(dir.path());
        server.setPort(0);
        server.start();
        nginx = std::make_unique<Nginx>(dir.path());
    }

    void write(const QString &name, const QByteArray &data)
    {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(data);
    }
};

ServedFolder &folder()
{
    static ServedFolder shared;
    return shared;
}

httplib::Client client(quint16 port)
{
    httplib::Client c("127.0.0.1", port);
    c.set_keep_alive(true);
    c.set_tcp_nodelay(true);
    return c;
}

// One run's rate (per second) and its time; a rate of 0 when a reply was wrong.
struct Run {
    double rate = 0;
    double seconds = 0;
};

Run timedRun(double amount, const std::function<bool()> &work)
{
    QElapsedTimer timer;
    timer.start();
    if (!work())
        return {};
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    return {amount / seconds, seconds};
}

bool getSmallFiles(quint16 port, int requests)
{
    httplib::Client c = client(port);
    for (int i = 0; i < requests; ++i) {
        auto reply = c.Get(servedTarget("small.bin"));
        if (!reply || reply->status != 200 || qint64(reply->body.size()) != kSmallSize)
            return false;
    }
    return true;
}

// Requests per second on one kept-alive connection.
Run smallFileRun(quint16 port)
{
    return timedRun(kRequestsPerRun, [port] { return getSmallFiles(port, kRequestsPerRun); });
}

// Requests per second, all connections together.
Run parallelSmallFileRun(quint16 port)
{
    return timedRun(kRequestsPerRun, [port] {
        std::vector<char> ok(kConnections);
        std::vector<std::thread> threads;
        for (int i = 0; i < kConnections; ++i)
            threads.emplace_back([&ok, i, port] { ok[size_t(i)] = getSmallFiles(port, kRequestsPerRun / kConnections); });
        for (std::thread &t : threads)
            t.join();
        return std::all_of(ok.begin(), ok.end(), [](char o) { return o != 0; });
    });
}

// Megabytes per second for the large file read whole.
Run largeFileRun(quint16 port)
{
    return timedRun(double(kLargeSize) / 1e6, [port] {
        httplib::Client c = client(port);
        qint64 received = 0;
        auto reply = c.Get(servedTarget("large.mp4"), [&received](const char *, size_t length) {
            received += qint64(length);
            return true;
        });
        return reply && reply->status == 200 && received == kLargeSize;
    });
}

// One iteration is one pair: ours and nginx's run of the same work, in alternating order.
// The iteration time is ours.
void runPairs(benchmark::State &state, Run (*run)(quint16), const char *unit)
{
    ServedFolder &f = folder();
    if (!f.server.isRunning()) {
        state.SkipWithError("the file server did not start");
        return;
    }
    const bool anchored = f.nginx->running();
    std::vector<double> ours, theirs, ratios;
    for (auto _ : state) {
        Run mine, nginx;
        const bool nginxFirst = anchored && state.iterations() % 2 == 1;
        if (nginxFirst)
            nginx = run(f.nginx->port());
        mine = run(f.server.listeningPort());
        if (anchored && !nginxFirst)
            nginx = run(f.nginx->port());
        if (mine.rate == 0 || (anchored && nginx.rate == 0)) {
            state.SkipWithError("bad reply");
            return;
        }
        state.SetIterationTime(mine.seconds);
        ours.push_back(mine.rate);
        if (anchored) {
            theirs.push_back(nginx.rate);
            ratios.push_back(mine.rate / nginx.rate);
        }
    }
    state.counters[std::string("ours_") + unit] = benchsupport::median(ours);
    if (anchored) {
        state.counters[std::string("nginx_") + unit] = benchsupport::median(theirs);
        state.counters["ratio"] = benchsupport::median(ratios);
    } else {
        state.SetLabel("no nginx: ours only");
    }
}

void BM_FileServerSmallFileKeepAlive(benchmark::State &state)
{
    runPairs(state, smallFileRun, "req_per_s");
}
BENCHMARK(BM_FileServerSmallFileKeepAlive)->UseManualTime()->Iterations(benchsupport::iterations(kPairs))->Unit(benchmark::kMicrosecond);

void BM_FileServerSmallFileEightConnections(benchmark::State &state)
{
    runPairs(state, parallelSmallFileRun, "req_per_s");
}
BENCHMARK(BM_FileServerSmallFileEightConnections)->UseManualTime()->Iterations(benchsupport::iterations(kPairs))->Unit(benchmark::kMicrosecond);

void BM_FileServerLargeFile(benchmark::State &state)
{
    runPairs(state, largeFileRun, "MB_per_s");
}
BENCHMARK(BM_FileServerLargeFile)->UseManualTime()->Iterations(benchsupport::iterations(kPairs))->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runBenchmarks(argc, argv);
}
