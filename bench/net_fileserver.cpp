// The embedded file server as the movie player uses it: many small requests on one
// kept-alive connection, and one large file streamed whole.
#include "platform/httpserver/FileServer.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

namespace {

struct ServedFolder {
    QTemporaryDir dir;
    platform::FileServer server;

    ServedFolder()
    {
        write(QStringLiteral("small.bin"), QByteArray(4 * 1024, 'a'));
        write(QStringLiteral("large.mp4"), QByteArray(50 * 1024 * 1024, 'b'));
        server.setDocumentRoot(dir.path());
        server.setPort(0);
        server.start();
    }

    void write(const QString &name, const QByteArray &data)
    {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(data);
    }

    httplib::Client client()
    {
        httplib::Client c("127.0.0.1", server.listeningPort());
        c.set_keep_alive(true);
        c.set_tcp_nodelay(true);
        return c;
    }
};

ServedFolder &folder()
{
    static ServedFolder shared;
    return shared;
}

void BM_FileServerSmallFileKeepAlive(benchmark::State &state)
{
    httplib::Client client = folder().client();
    for (auto _ : state) {
        auto reply = client.Get("/small.bin");
        if (!reply || reply->status != 200 || reply->body.size() != 4096) {
            state.SkipWithError("bad reply");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FileServerSmallFileKeepAlive)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_FileServerLargeFile(benchmark::State &state)
{
    httplib::Client client = folder().client();
    for (auto _ : state) {
        size_t received = 0;
        auto reply = client.Get("/large.mp4", [&received](const char *, size_t length) {
            received += length;
            return true;
        });
        if (!reply || received != 50u * 1024 * 1024) {
            state.SkipWithError("bad reply");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 50 * 1024 * 1024);
}
BENCHMARK(BM_FileServerLargeFile)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
