// A camera photo (3264 x 2448) to the JPEG the picture uploads send, at quality 0.2,
// next to libjpeg-turbo's own cjpeg at -quality 20 on the same pixels (read from a PPM,
// written to a pipe, one process per photo as a phone's encoder would be one call).
#include "bench/support/RunOnce.h"
#include "core/upload/FileUploadForm.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

const QImage &pictureJpegBenchPhoto()
{
    // Smooth light with fine grain, as a photo has: neither flat (too cheap) nor noise
    // (too dear).
    static const QImage photo = [] {
        QImage image(3264, 2448, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int grain = int((unsigned(x * 7919 + y * 104729) >> 3) % 23) - 11;
                line[x] = qRgb(qBound(0, 60 + x * 160 / image.width() + grain, 255),
                               qBound(0, 90 + y * 120 / image.height() + grain, 255),
                               qBound(0, 140 + ((x + y) % 400) / 8 + grain, 255));
            }
        }
        return image;
    }();
    return photo;
}

void BM_PictureUploadJpegQuality02(benchmark::State &state)
{
    const QImage &photo = pictureJpegBenchPhoto();
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray jpeg = FileUploadForm::jpegBytes(photo);
        bytes = jpeg.size();
        benchmark::DoNotOptimize(jpeg.data());
    }
    state.counters["jpeg_bytes"] = double(bytes);
}
BENCHMARK(BM_PictureUploadJpegQuality02)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CjpegQuality20(benchmark::State &state)
{
    const QString cjpeg = QStandardPaths::findExecutable(QStringLiteral("cjpeg"));
    if (cjpeg.isEmpty()) {
        benchsupport::skipNeeding(state, "cjpeg (Debian libjpeg-turbo-progs)");
        return;
    }
    QTemporaryDir dir;
    const QString ppm = dir.filePath(QStringLiteral("photo.ppm"));
    pictureJpegBenchPhoto().convertToFormat(QImage::Format_RGB888).save(ppm, "PPM");
    qint64 bytes = 0;
    for (auto _ : state) {
        QProcess process;
        process.start(cjpeg, {QStringLiteral("-quality"), QStringLiteral("20"), ppm});
        process.waitForFinished(-1);
        const QByteArray jpeg = process.readAllStandardOutput();
        bytes = jpeg.size();
        if (process.exitCode() != 0 || jpeg.isEmpty()) {
            state.SkipWithError("cjpeg failed");
            return;
        }
    }
    state.counters["jpeg_bytes"] = double(bytes);
}
BENCHMARK(BM_CjpegQuality20)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
