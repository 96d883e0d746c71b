// A bare QNetworkAccessManager round trip on loopback: the floor under every request
// of the app's request layer.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <thread>

namespace {

// Times one GET at a time against a cpp-httplib server that runs on its own thread in the same
// process and answers with a fixed JSON body. The constructor binds before that thread starts, so
// the port is known when the benchmark builds its URL. Each iteration blocks in a local event loop
// until its reply finishes.
struct LoopbackServer {
    httplib::Server server;
    std::thread thread;
    int port = 0;

    LoopbackServer()
    {
        server.set_tcp_nodelay(true);
        server.Get("/ping", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(R"({"code":200,"msg":"ok","result":{}})", "application/json");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // Polls in 1 ms sleeps, at most 2000 of them, so start-up stays out of the timed loop.
        for (int i = 0; i < 2000 && !server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer()
    {
        server.stop();
        thread.join();
    }
};

void BM_QNetworkAccessManagerRoundTrip(benchmark::State &state)
{
    LoopbackServer server;
    QNetworkAccessManager manager;
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/ping").arg(server.port));
    for (auto _ : state) {
        QNetworkReply *reply = manager.get(QNetworkRequest(url));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        if (reply->error() != QNetworkReply::NoError) {
            state.SkipWithError("request failed");
            // The break skips the deleteLater at the end of the body, so the failed reply is
            // released here.
            reply->deleteLater();
            break;
        }
        benchmark::DoNotOptimize(reply->readAll());
        reply->deleteLater();
    }
    state.SetItemsProcessed(state.iterations());
}
// Wall time, because the thread mostly sleeps in the event loop and its CPU time would miss the
// wait.
BENCHMARK(BM_QNetworkAccessManagerRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
