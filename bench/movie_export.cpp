// The moment video's export of a 15 s 640 x 480 MPEG-4 Part 2 recording to faststart MPEG-4,
// next to the ffmpeg command copying the same file with the same result
// (`-c copy -movflags +faststart`, a process per iteration), and the first-frame grab of the
// publish screen's cell. The recording is written with libavcodec at start; without the
// ffmpeg command its run is skipped.
#include "support/MovieFixture.h"

#include "platform/av/MovieExporter.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct MovieExportInput {
    QTemporaryDir dir;
    QString path;
    bool made = false;

    MovieExportInput()
    {
        path = dir.filePath(QStringLiteral("capture.mkv"));
        testsupport::MovieRecipe recipe;
        recipe.width = 640;
        recipe.height = 480;
        recipe.fps = 30;
        recipe.frames = 15 * 30;
        made = testsupport::writeTestMovie(path, recipe);
    }
};

const MovieExportInput &movieExportInput()
{
    static MovieExportInput input;
    return input;
}

void BM_MovieExport_15s_640x480(benchmark::State &state)
{
    const MovieExportInput &input = movieExportInput();
    if (!input.made) {
        state.SkipWithError("the recording could not be written");
        return;
    }
    const QString out = input.dir.filePath(QStringLiteral("ours.mp4"));
    for (auto _ : state) {
        if (!platform::MovieExporter::exportFile(input.path, out).ok) {
            state.SkipWithError("the export failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * QFile(input.path).size());
}
BENCHMARK(BM_MovieExport_15s_640x480)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FfmpegCopiesTheSame15s(benchmark::State &state)
{
    const MovieExportInput &input = movieExportInput();
    if (!input.made) {
        state.SkipWithError("the recording could not be written");
        return;
    }
    const QString out = input.dir.filePath(QStringLiteral("ffmpeg.mp4"));
    for (auto _ : state) {
        if (QProcess::execute(QStringLiteral("ffmpeg"),
                              {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"),
                               input.path, QStringLiteral("-c"), QStringLiteral("copy"), QStringLiteral("-movflags"),
                               QStringLiteral("+faststart"), out})
            != 0) {
            state.SkipWithError("ffmpeg failed or is missing");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * QFile(input.path).size());
}
BENCHMARK(BM_FfmpegCopiesTheSame15s)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MovieFirstFrame_640x480(benchmark::State &state)
{
    const MovieExportInput &input = movieExportInput();
    if (!input.made) {
        state.SkipWithError("the recording could not be written");
        return;
    }
    for (auto _ : state) {
        const QImage frame = platform::MovieExporter::firstFrame(input.path);
        if (frame.isNull()) {
            state.SkipWithError("no frame");
            return;
        }
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_MovieFirstFrame_640x480)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
