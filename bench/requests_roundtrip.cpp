// A JSON API request through the app's request layer (arguments to query, the shared
// queue, the reply's envelope read and the finish callback) against a bare
// QNetworkAccessManager GET of the same URL, both on loopback. The ratio of the two
// times is the cost of the layer above Qt.
#include "bench/support/BenchMain.h"
#include "core/requests/TolvaneRequest.h"
#include "platform/httpserver/ServerThread.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <thread>

namespace {

// Times the same GET in two ways, straight through QNetworkAccessManager and through PingRequest,
// each benchmark with a loopback server of its own. On the second way startRun sets the arguments
// and URL, requestFinished judges the envelope, and the finish or failed block ends the local
// event loop that the iteration waits in.
struct LoopbackServer {
    httplib::Server server;
    std::thread thread;
    int port = 0;

    LoopbackServer()
    {
        server.set_tcp_nodelay(true);
        server.Get("/public/ping", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(R"({"code":200,"msg":"ok","result":{"provinceCode":"11000000"}})", "application/json");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = platform::serverthread::listen(server);
    }
    ~LoopbackServer()
    {
        // stop() makes the listening thread return, so it has to come before join(), and the join
        // before the thread member is destroyed, since destroying a joinable std::thread
        // terminates the process.
        server.stop();
        thread.join();
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port); }
};

class PingRequest : public TolvaneRequest {
    TOLVANE_REQUEST(PingRequest)

public:
    void startRun() override
    {
        // These two arguments and the path mirror the query written out in
        // BM_BareQNetworkAccessManager; change both together, or the two times no longer compare
        // the same request.
        setArgument(QStringLiteral("userAccount"), QStringLiteral("13800000000"));
        setArgument(QStringLiteral("provinceCode"), QStringLiteral("11000000"));
        setUrlString(serverUrl(platform::Server::Json, QStringLiteral("/public/ping")));
        startWithType(RequestSendTypeGet);
    }

protected:
    void requestFinished() override
    {
        const auto reply = readEnvelope();
        // The reply is tested first, so ResultCode() is asked only after an envelope was read. The
        // server's fixed "code":200 passes; a 500 there would count as a failure even over HTTP
        // 200.
        finishOrFail(reply && ResultCode() == 200);
    }
};

void BM_BareQNetworkAccessManager(benchmark::State &state)
{
    LoopbackServer server;
    QNetworkAccessManager manager;
    const QUrl url(server.base() + QStringLiteral("/public/ping?userAccount=13800000000&provinceCode=11000000"));
    for (auto _ : state) {
        QNetworkReply *reply = manager.get(QNetworkRequest(url));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        if (reply->error() != QNetworkReply::NoError) {
            state.SkipWithError("request failed");
            reply->deleteLater();
            break;
        }
        benchmark::DoNotOptimize(reply->readAll());
        reply->deleteLater();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareQNetworkAccessManager)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_TolvaneRequestRoundTrip(benchmark::State &state)
{
    LoopbackServer server;
    // The system picks a new port for each server, so the base is set again on every call of this
    // function, before the first request starts.
    qputenv("BRIGHTWICK_URL_JSON", server.base().toUtf8());
    for (auto _ : state) {
        QEventLoop loop;
        // Stays false when the failed block runs; both blocks quit the loop, so this flag alone
        // tells the outcomes apart after exec() returns.
        bool ok = false;
        auto request = PingRequest::initRequest();
        request->setFinishBlock([&](TolvaneRequest &) {
            ok = true;
            loop.quit();
        });
        request->setFailedBlock([&](TolvaneRequest &) { loop.quit(); });
        request->startRun();
        loop.exec();
        if (!ok) {
            state.SkipWithError("request failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TolvaneRequestRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runBenchmarks(argc, argv);
}
