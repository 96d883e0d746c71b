// Cost of one play: the history is rewritten whole (atomic write of the settings file), so
// adding to a long history costs more than adding to a short one.
#include "bench/support/BenchMain.h"
#include "core/SettingData.h"
#include "square/SquarePlayHistory.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QVariantMap playHistoryBenchItem(int i)
{
    // Item 1000 gets id 11000, icon 1000 % 12 = 4 and, since 1000 % 3 is 1, MP4; multiples of 3
    // get MP3.
    return {{QStringLiteral("ResourceId"), QString::number(10000 + i)},
            {QStringLiteral("ResourceName"), QStringLiteral("睡前故事 月亮船 %1").arg(i)},
            {QStringLiteral("ResourceUrl"), QStringLiteral("http://127.0.0.1:5005/media/%1.mp4").arg(10000 + i)},
            {QStringLiteral("ResourceIcon"), QStringLiteral("http://127.0.0.1:5005/pictures/resource-%1.png").arg(i % 12)},
            {QStringLiteral("ExtensionName"), i % 3 ? QStringLiteral("MP4") : QStringLiteral("MP3")},
            {QStringLiteral("Duration"), QStringLiteral("03:25")},
            {QStringLiteral("Browse_count"), 100 + i}};
}

void addOneResourceEntry(benchmark::State &state)
{
    QTemporaryDir home;
    // The settings object is shared and outlives this call while the folder is new each time, so
    // the variable is set first and the file read again after it.
    qputenv("BRIGHTWICK_HOME", home.path().toUtf8());
    SettingData &data = SettingData::sharedSettingData();
    data.reloadFromFile();
    QVariantList history;
    for (int i = 0; i < state.range(0); ++i)
        history.append(playHistoryBenchItem(i));
    // One past the last index: a history of 10 holds ids 10000 to 10009 and this is 10010, so it
    // repeats none.
    const QVariantMap played = playHistoryBenchItem(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        // Hands over the prepared history before each add, untimed, so that every pass adds to the
        // same list.
        data.upDateHistoryArray(history);
        state.ResumeTiming();
        benchmark::DoNotOptimize(SquarePlayHistory::addResourceEntry(played));
    }
    // The folder is deleted on return, so the variable must not go on naming it.
    qunsetenv("BRIGHTWICK_HOME");
}
BENCHMARK(addOneResourceEntry)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runBenchmarks(argc, argv);
}
