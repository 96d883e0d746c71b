// The upload form's body for a 20 MB video, next to one plain copy of the same bytes: the
// form should cost about one copy of the file, whatever its size.
#include "core/upload/FileUploadForm.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>

namespace {

const QByteArray &uploadBenchVideo()
{
    static const QByteArray video = [] {
        QByteArray bytes(20 * 1024 * 1024, Qt::Uninitialized);
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 131) ^ (i >> 9));
        return bytes;
    }();
    return video;
}

void BM_UploadBodyOfVideo20MB(benchmark::State &state)
{
    const QByteArray &video = uploadBenchVideo();
    const QString user = QStringLiteral("12345$44000000");
    for (auto _ : state) {
        QByteArray body = FileUploadForm::body(FileUploadForm::Upload::Video, user, video);
        benchmark::DoNotOptimize(body.data());
    }
    state.SetBytesProcessed(state.iterations() * video.size());
}
BENCHMARK(BM_UploadBodyOfVideo20MB)->Unit(benchmark::kMillisecond);

void BM_PlainCopyOfVideo20MB(benchmark::State &state)
{
    const QByteArray &video = uploadBenchVideo();
    for (auto _ : state) {
        QByteArray copy(video.constData(), video.size());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(state.iterations() * video.size());
}
BENCHMARK(BM_PlainCopyOfVideo20MB)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
