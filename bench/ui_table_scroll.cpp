// Scrolling a table whose rows have different heights, as the notice and moment feeds do.
// BM_TableScroll reports layout frames per second (one frame = one new content offset and
// the cell placement it causes; painting only now and then). BM_TableMemory scrolls a 100-row and a
// 10,000-row table from top to bottom and reports the cells each keeps, the heap each holds
// and the process's peak memory after each; cell_ratio and peak_rss_ratio (10,000 rows over
// 100) must stay near 1 (heap_ratio shows the 8 bytes of row geometry per row).
#include "bench/support/BenchMain.h"
#include "bench/support/FeedTable.h"
#include "bench/support/RunOnce.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <malloc.h>
#include <memory>

using namespace platform;

namespace {

// Heap in use, in bytes: unlike the resident size it does not hide what a table takes
// behind memory freed earlier.
long heapInUse()
{
    return long(mallinfo2().uordblks);
}

// The process's peak resident size so far, in kilobytes.
long peakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// The feed table, and a pass over it as a flick goes.
struct Stage : benchsupport::FeedTable {
    using FeedTable::FeedTable;

    // One pass from the top to the bottom in 40-point steps, about a flick's frame; the
    // events each frame posts are handled as the run loop would between frames.
    void scrollThrough()
    {
        const qreal end = table->maximumOffset().y();
        for (qreal y = 0; y <= end; y += 40) {
            table->setContentOffset(QPointF(0, y));
            QCoreApplication::processEvents();
        }
    }
};

void BM_TableScroll(benchmark::State &state)
{
    Stage stage(int(state.range(0)));
    const qreal end = stage.table->maximumOffset().y();
    qreal y = 0;
    int frame = 0;
    for (auto _ : state) {
        y += 40;
        if (y > end)
            y = 0;
        stage.table->setContentOffset(QPointF(0, y));
        benchmark::DoNotOptimize(stage.table->visibleCells().size());
        // Now and then the run loop gets its turn, so posted events do not pile up.
        if ((++frame & 255) == 0)
            QCoreApplication::processEvents();
    }
    state.counters["frames_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["cells"] = stage.table->cellCount();
}
BENCHMARK(BM_TableScroll)->Arg(100)->Arg(10000);

void BM_TableMemory(benchmark::State &state)
{
    struct Measure {
        long heap = 0;
        int cells = 0;
    };
    auto measure = [](int rows) {
        const long before = heapInUse();
        Stage stage(rows);
        stage.scrollThrough();
        stage.scrollThrough();
        return Measure{std::max(1L, heapInUse() - before), stage.table->cellCount()};
    };
    // Warm up once so that allocator and font caches do not count against the first table.
    measure(100);
    Measure small, large;
    long peakSmall = 0, peakLarge = 0;
    // The suite's single pass scrolls a tenth of the long table through: it checks that the
    // bench works, and the whole one takes seconds.
    const int manyRows = benchsupport::runOnce() ? 1000 : 10000;
    for (auto _ : state) {
        small = measure(100);
        peakSmall = std::max(peakSmall, peakResidentKb());
        large = measure(manyRows);
        peakLarge = std::max(peakLarge, peakResidentKb());
    }
    state.counters["cells_100"] = small.cells;
    state.counters["cells_10000"] = large.cells;
    state.counters["cell_ratio"] = double(large.cells) / std::max(1, small.cells);
    state.counters["heap_kb_100"] = double(small.heap) / 1024;
    state.counters["heap_kb_10000"] = double(large.heap) / 1024;
    // The 10,000-row table holds 8 bytes of geometry per row beyond the 100-row one.
    state.counters["heap_ratio"] = double(large.heap) / double(small.heap);
    state.counters["peak_rss_kb_100"] = double(peakSmall);
    state.counters["peak_rss_kb_10000"] = double(peakLarge);
    state.counters["peak_rss_ratio"] = double(peakLarge) / double(std::max(1L, peakSmall));
}
BENCHMARK(BM_TableMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runWidgetBenchmarks(argc, argv);
}
