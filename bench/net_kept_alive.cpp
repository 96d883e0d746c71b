// Requests behind a network of a 50 ms round trip (a loopback proxy that holds each direction
// 25 ms and charges a new connection its handshake's round trip), as the app makes them on a
// phone's network. BM_ListPagesAndPictures reads five pages of a list, each a JSON call
// (TolvaneRequest) and then its ten pictures at once through ImageLoader, one page after the
// other; BM_SixPhotoUploads sends six photos one after another as a moment's photos go
// (FileUploadForm's multipart POST). Each run has its twin in the same process: the same
// road against the same routes where the server ends every connection after one reply
// ("Connection: close"), so that each request has a connection of its own, as the app's own
// HTTP/1.1 exchange had; and beside them the road as the app's Qt Network client took it
// before (the same requests, bytes and order through a QNetworkAccessManager). The sides take
// turns going first. Reported: the median wall time of each side, the connections the proxy
// saw on each, "time_ratio", the median of the rounds' ratios (kept-alive over
// one-per-request; at most 1 is no slower) and "qt_time_ratio" (kept-alive over Qt Network's).
// BM_SixPhotoUploadsToDevServer sends the same six photos to the devserver's own upload service
// (its workers and its keep-alive, as a person runs the app against it) behind the
// same delay, beside the way where each upload has a connection of its own, closed after its
// answer (Qt Network with "Connection: close"): "time_ratio" is the app's over that way's.
#include "bench/support/BenchMain.h"
#include "bench/support/DelayingProxy.h"
#include "bench/support/Median.h"
#include "bench/support/RunOnce.h"
#include "core/SettingData.h"
#include "core/requests/TolvaneRequest.h"
#include "core/upload/FileUploadForm.h"
#include "core/upload/FileUploadReply.h"
#include "platform/httpserver/ServerThread.h"
#include "platform/ui/ImageLoader.h"
#include "tools/devserver/DevServer.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr std::chrono::milliseconds kOneWayDelay(25);
constexpr int kPages = 5;
constexpr int kPicturesPerPage = 10;
constexpr int kPhotos = 6;
// Rounds of each benchmark; the three sides take turns going first.
constexpr int kRounds = 6;
constexpr int kRoadTimeoutMs = 60000;

QByteArray jpeg(int side, int seed)
{
    QImage image(side, side, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int y = 0; y < side; y += 8) {
        for (int x = 0; x < side; x += 8)
            painter.fillRect(x, y, 8, 8, QColor::fromHsv((x + y + seed * 37) % 360, 160, 200 - (x * y + seed) % 60));
    }
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return bytes;
}

// The list's routes: a page of records naming its pictures, the pictures, and the upload
// handler. With `oneReplyPerConnection` every reply says "Connection: close" and ends its
// connection.
struct ListServer {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    QByteArray picture = jpeg(240, 1);

    explicit ListServer(bool oneReplyPerConnection)
    {
        server.set_tcp_nodelay(true);
        // More workers than the client ever holds connections, so none waits for a thread.
        server.new_task_queue = [] { return new httplib::ThreadPool(32); };
        // A server's own keep-alive count (cpp-httplib's default ends a connection after five
        // requests) would stand between the client and the connections it keeps.
        server.set_keep_alive_max_count(oneReplyPerConnection ? 1 : 1000);
        server.Get("/api/list", [](const httplib::Request &req, httplib::Response &res) {
            const std::string page = req.get_param_value("page");
            std::string records;
            for (int i = 0; i < kPicturesPerPage; ++i) {
                records += std::string(i ? "," : "") + R"({"id":")" + page + "-" + std::to_string(i)
                           + R"(","title":"今天的户外活动","picurl":"/pictures/)" + page + "-" + std::to_string(i) + R"(.jpg"})";
            }
            res.set_content(R"({"code":200,"msg":"ok","result":[)" + records + "]}", "application/json");
        });
        server.Get(R"(/pictures/.+\.jpg)", [this](const httplib::Request &, httplib::Response &res) {
            res.set_content(picture.constData(), size_t(picture.size()), "image/jpeg");
        });
        // The upload's hand-written multipart body is not one cpp-httplib parses; the handler
        // reads it raw, as the devserver's does.
        server.set_pre_routing_handler([](const httplib::Request &req, httplib::Response &) {
            if (req.path == FileUploadForm::kHandlerPath) {
                auto &headers = const_cast<httplib::Request &>(req).headers;
                headers.erase("Content-Type");
                headers.emplace("Content-Type", "application/octet-stream");
            }
            return httplib::Server::HandlerResponse::Unhandled;
        });
        server.Post(FileUploadForm::kHandlerPath, [](const httplib::Request &req, httplib::Response &res) {
            res.set_content(req.body.size() > 1000 ? "f" + std::to_string(req.body.size()) : std::string("<error/>"),
                            "text/plain");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = platform::serverthread::listen(server);
    }
    ~ListServer()
    {
        server.stop();
        thread.join();
    }
};

class ListPageRequest : public TolvaneRequest {
    TOLVANE_REQUEST(ListPageRequest)

public:
    int page = 0;
    QStringList pictures;

    void startRun() override
    {
        setArgument(QStringLiteral("page"), QString::number(page));
        setUrlString(serverUrl(platform::Server::Json, QStringLiteral("/api/list")));
        startWithType(RequestSendTypeGet);
    }

protected:
    void requestFinished() override
    {
        const auto reply = readEnvelope();
        if (reply) {
            for (const QVariant &record : reply->value(QStringLiteral("result")).toList())
                pictures << record.toMap().value(QStringLiteral("picurl")).toString();
        }
        finishOrFail(reply && ResultCode() == 200 && pictures.size() == kPicturesPerPage);
    }
};

// Runs the event loop until `done` says so; false on the road's time-out.
bool runUntil(const std::function<bool()> &done)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(1);
    QTimer::singleShot(kRoadTimeoutMs, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
    return done();
}

// Five pages one after the other, each page's pictures all asked at once as its cells
// appear; false when anything failed.
bool readListPages(const QString &base)
{
    qputenv("BRIGHTWICK_URL_JSON", base.toUtf8());
    QTemporaryDir cache;
    platform::ImageLoader loader(cache.path());
    for (int page = 0; page < kPages; ++page) {
        bool ended = false, ok = false;
        auto request = ListPageRequest::initRequest();
        request->page = page;
        request->setFinishBlock([&](TolvaneRequest &) { ended = ok = true; });
        request->setFailedBlock([&](TolvaneRequest &) { ended = true; });
        request->startRun();
        if (!runUntil([&] { return ended; }) || !ok)
            return false;
        std::vector<std::unique_ptr<QObject>> cells;
        int shown = 0, failed = 0;
        for (const QString &path : std::as_const(request->pictures)) {
            cells.push_back(std::make_unique<QObject>());
            loader.load(QUrl(base + path), cells.back().get(), [&](const platform::Image &image, const QUrl &) {
                ++(image.isNull() ? failed : shown);
            });
        }
        if (!runUntil([&] { return shown + failed == kPicturesPerPage; }) || failed > 0)
            return false;
    }
    return true;
}

bool uploadPhotos(const QString &base)
{
    qputenv("BRIGHTWICK_URL_SOAP", base.toUtf8());
    for (int i = 0; i < kPhotos; ++i) {
        auto upload = FileUploadForm::request(FileUploadForm::Upload::FeedPhoto, jpeg(640, i + 2));
        bool ended = false;
        bool stored = false;
        const auto end = [&](platform::HttpRequest &r) {
            ended = true;
            stored = FileUploadForm::fileId(r).has_value();
        };
        upload->setFinishedCallback(end);
        upload->setFailedCallback(end);
        upload->startAsynchronous();
        if (!runUntil([&] { return ended; }) || !stored)
            return false;
    }
    return true;
}

// The same roads as the app's client before its network thread took them: Qt Network's,
// with its own connection cache (six a host, POSTs on kept connections too).
bool waitForReplies(const QList<QNetworkReply *> &replies)
{
    return runUntil([&] {
        return std::all_of(replies.begin(), replies.end(), [](QNetworkReply *r) { return r->isFinished(); });
    });
}

bool readListPagesWithQt(const QString &base)
{
    QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy::NoProxy);
    for (int page = 0; page < kPages; ++page) {
        std::unique_ptr<QNetworkReply> list(manager.get(QNetworkRequest(QUrl(base + QStringLiteral("/api/list?page=%1").arg(page)))));
        if (!waitForReplies({list.get()}) || list->error() != QNetworkReply::NoError)
            return false;
        const QVariantList records = QJsonDocument::fromJson(list->readAll()).object().value(QStringLiteral("result")).toArray().toVariantList();
        std::vector<std::unique_ptr<QNetworkReply>> pictures;
        QList<QNetworkReply *> waiting;
        for (const QVariant &record : records) {
            pictures.emplace_back(manager.get(QNetworkRequest(QUrl(base + record.toMap().value(QStringLiteral("picurl")).toString()))));
            waiting << pictures.back().get();
        }
        if (waiting.size() != kPicturesPerPage || !waitForReplies(waiting))
            return false;
        for (const auto &picture : pictures) {
            if (picture->error() != QNetworkReply::NoError || QImage::fromData(picture->readAll()).isNull())
                return false;
        }
    }
    return true;
}

bool uploadPhotosWithQt(const QString &base, bool connectionEach, const QString &userId = QString())
{
    QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy::NoProxy);
    for (int i = 0; i < kPhotos; ++i) {
        QNetworkRequest request(QUrl(base + QLatin1String(FileUploadForm::kHandlerPath)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, FileUploadForm::contentType());
        if (connectionEach)
            request.setRawHeader("Connection", "close");
        const QByteArray body = FileUploadForm::body(FileUploadForm::Upload::FeedPhoto, userId, jpeg(640, i + 2));
        std::unique_ptr<QNetworkReply> reply(manager.post(request, body));
        if (!waitForReplies({reply.get()}) || reply->error() != QNetworkReply::NoError
            || !FileUploadReply::fileId(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()))
            return false;
    }
    return true;
}

bool uploadPhotosWithQt(const QString &base)
{
    return uploadPhotosWithQt(base, false);
}

// The devserver stores the uploads of one of its accounts only.
constexpr char kDevServerUser[] = "10001";

bool uploadPhotosConnectionEach(const QString &base)
{
    return uploadPhotosWithQt(base, true, QLatin1String(kDevServerUser));
}

struct RoadRun {
    bool ok = false;
    double ms = 0;
    int connections = 0;
};

using Road = bool (*)(const QString &base);

// The road against a server of its own behind a proxy of its own, so that no connection
// of another run is reused.
RoadRun runRoad(bool oneReplyPerConnection, Road road)
{
    ListServer server(oneReplyPerConnection);
    benchsupport::DelayingProxy proxy(uint16_t(server.port), kOneWayDelay);
    if (!server.port || !proxy.port())
        return {};
    QElapsedTimer timer;
    timer.start();
    RoadRun run;
    run.ok = road(QStringLiteral("http://127.0.0.1:%1").arg(proxy.port()));
    run.ms = double(timer.nsecsElapsed()) / 1e6;
    run.connections = proxy.connections();
    return run;
}

// One iteration runs the app's road on kept connections, the same road with a connection per
// request, and Qt Network's road, each first, second and last in turn.
void runRounds(benchmark::State &state, Road road, Road qtRoad)
{
    benchsupport::MedianCounters counters;
    for (auto _ : state) {
        RoadRun runs[3];
        const std::function<RoadRun()> sides[3] = {[&] { return runRoad(false, road); },
                                                   [&] { return runRoad(true, road); },
                                                   [&] { return runRoad(false, qtRoad); }};
        for (int i = 0; i < 3; ++i) {
            const int side = int((state.iterations() + i) % 3);
            runs[side] = sides[side]();
        }
        const RoadRun &kept = runs[0], &closed = runs[1], &qt = runs[2];
        if (!kept.ok || !closed.ok || !qt.ok) {
            state.SkipWithError(!kept.ok ? "the kept-alive road failed" : !closed.ok ? "the one-per-request road failed"
                                                                                     : "Qt Network's road failed");
            return;
        }
        state.SetIterationTime(kept.ms / 1e3);
        counters.add("kept_ms", kept.ms);
        counters.add("closed_ms", closed.ms);
        counters.add("qt_ms", qt.ms);
        counters.add("time_ratio", kept.ms / closed.ms);
        counters.add("qt_time_ratio", kept.ms / qt.ms);
        counters.add("kept_conns", kept.connections);
        counters.add("closed_conns", closed.connections);
        counters.add("qt_conns", qt.connections);
    }
    counters.report(state);
}

// The road against a devserver of its own (its SOAP service, which takes the uploads) behind
// a proxy of its own.
RoadRun runDevServerRoad(Road road)
{
    devserver::DevServer server;
    server.setLog([](const QString &) {});
    if (!server.start())
        return {};
    QString &userId = SettingData::sharedSettingData().userId;
    const QString before = std::exchange(userId, QLatin1String(kDevServerUser));
    const auto restore = qScopeGuard([&] { userId = before; });
    const QUrl soap(server.baseUrl(QStringLiteral("SOAP")));
    benchsupport::DelayingProxy proxy(uint16_t(soap.port()), kOneWayDelay);
    if (!proxy.port())
        return {};
    QElapsedTimer timer;
    timer.start();
    RoadRun run;
    run.ok = road(QStringLiteral("http://127.0.0.1:%1%2").arg(proxy.port()).arg(soap.path()));
    run.ms = double(timer.nsecsElapsed()) / 1e6;
    run.connections = proxy.connections();
    return run;
}

void BM_ListPagesAndPictures(benchmark::State &state)
{
    runRounds(state, readListPages, readListPagesWithQt);
}
BENCHMARK(BM_ListPagesAndPictures)->UseManualTime()->Iterations(benchsupport::iterations(kRounds))->Unit(benchmark::kMillisecond);

void BM_SixPhotoUploads(benchmark::State &state)
{
    runRounds(state, uploadPhotos, uploadPhotosWithQt);
}
BENCHMARK(BM_SixPhotoUploads)->UseManualTime()->Iterations(benchsupport::iterations(kRounds))->Unit(benchmark::kMillisecond);

void BM_SixPhotoUploadsToDevServer(benchmark::State &state)
{
    benchsupport::MedianCounters counters;
    for (auto _ : state) {
        RoadRun runs[2];
        const std::function<RoadRun()> sides[2] = {[] { return runDevServerRoad(uploadPhotos); },
                                                   [] { return runDevServerRoad(uploadPhotosConnectionEach); }};
        for (int i = 0; i < 2; ++i) {
            const int side = int((state.iterations() + i) % 2);
            runs[side] = sides[side]();
        }
        const RoadRun &app = runs[0], &each = runs[1];
        if (!app.ok || !each.ok) {
            state.SkipWithError(!app.ok ? "the app's road failed" : "the connection-each road failed");
            return;
        }
        state.SetIterationTime(app.ms / 1e3);
        counters.add("app_ms", app.ms);
        counters.add("each_ms", each.ms);
        counters.add("time_ratio", app.ms / each.ms);
        counters.add("app_conns", app.connections);
        counters.add("each_conns", each.connections);
    }
    counters.report(state);
}
BENCHMARK(BM_SixPhotoUploadsToDevServer)->UseManualTime()->Iterations(benchsupport::iterations(kRounds))->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runRequestBenchmarks(argc, argv);
}
