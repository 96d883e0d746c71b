// Property-list cost of the settings store's save (every update rewrites the file) and
// of the notification centre's post, which every push event and overlay goes through.
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Plist.h"
#include "bench/support/BenchMain.h"
#include "bench/support/Median.h"
#include "bench/support/RunOnce.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

QVariantMap settings(int historyEntries)
{
    QVariantList history;
    for (int i = 0; i < historyEntries; ++i)
        history.append(QVariantMap{{QStringLiteral("title"), QStringLiteral("儿歌 %1").arg(i)},
                                   {QStringLiteral("url"), QStringLiteral("http://res.example/%1.mp3").arg(i)},
                                   {QStringLiteral("time"), i * 60}});
    return {
        {QStringLiteral("loginDict"), QVariantMap{{QStringLiteral("userId"), QStringLiteral("12345$62000000")}}},
        {QStringLiteral("loginStatus"), true},
        {QStringLiteral("loginIp"), QStringLiteral("4")},
        {QStringLiteral("search"), QVariantList{QStringLiteral("安全"), QStringLiteral("故事")}},
        {QStringLiteral("history"), history},
    };
}

void serialize(benchmark::State &state)
{
    const QVariantMap value = settings(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::Plist::serialize(value));
}
BENCHMARK(serialize)->Arg(10)->Arg(200);

void parse(benchmark::State &state)
{
    const QByteArray xml = platform::Plist::serialize(settings(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::Plist::parse(xml));
}
BENCHMARK(parse)->Arg(10)->Arg(200);

void atomicWrite(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/SettingData.plist");
    const QVariantMap value = settings(50);
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::Plist::write(path, value));
}
BENCHMARK(atomicWrite);

// The settings store's save as it grows: a document of 200 history entries against one of
// 10, one pair per iteration, alternated. "ratio" is the median time of the large over the
// median of the small; a cost that grows linearly with the entries gives about 20.
// `save` is what one save does with a document.
template <class Save>
void growthPairs(benchmark::State &state, const Save &save)
{
    const QVariantMap small = settings(10);
    const QVariantMap large = settings(200);
    constexpr int kSavesPerRun = 20;
    const auto timeSaves = [&save](const QVariantMap &value) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kSavesPerRun; ++i)
            save(value);
        return double(timer.nsecsElapsed()) / kSavesPerRun;
    };
    std::vector<double> smallNs, largeNs;
    for (auto _ : state) {
        const bool largeFirst = state.iterations() % 2 == 1;
        if (largeFirst)
            largeNs.push_back(timeSaves(large));
        smallNs.push_back(timeSaves(small));
        if (!largeFirst)
            largeNs.push_back(timeSaves(large));
    }
    state.counters["save10_us"] = benchsupport::median(smallNs) / 1e3;
    state.counters["save200_us"] = benchsupport::median(largeNs) / 1e3;
    state.counters["ratio"] = benchsupport::median(largeNs) / benchsupport::median(smallNs);
}

// The document alone, as the save builds it.
void serializeGrowth(benchmark::State &state)
{
    growthPairs(state, [](const QVariantMap &value) { benchmark::DoNotOptimize(platform::Plist::serialize(value)); });
}
BENCHMARK(serializeGrowth)->Iterations(benchsupport::iterations(31))->Unit(benchmark::kMillisecond);

// The whole save: the document into a temporary file, synced, renamed over the old one.
void atomicWriteGrowth(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/SettingData.plist");
    growthPairs(state, [&path](const QVariantMap &value) { benchmark::DoNotOptimize(platform::Plist::write(path, value)); });
}
BENCHMARK(atomicWriteGrowth)->Iterations(benchsupport::iterations(31))->Unit(benchmark::kMillisecond);

void postToObservers(benchmark::State &state)
{
    platform::NotificationCenter center;
    std::vector<std::unique_ptr<QObject>> observers;
    int delivered = 0;
    for (int i = 0; i < state.range(0); ++i) {
        observers.push_back(std::make_unique<QObject>());
        center.addObserver(observers.back().get(), QStringLiteral("E%1").arg(i % 4),
                           [&](const platform::Notification &) { ++delivered; }, platform::Delivery::PostingThread);
    }
    for (auto _ : state)
        center.post(QStringLiteral("E0"));
    benchmark::DoNotOptimize(delivered);
}
BENCHMARK(postToObservers)->Arg(8)->Arg(200);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runBenchmarks(argc, argv);
}
