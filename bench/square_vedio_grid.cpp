// The age-group list's video grid with 9 items against 900: BM_VedioGridLayout reloads the
// grid (the layout of every item and the cells on screen), BM_VedioGridScroll moves it by
// one frame (40 points) at a time. Both report the cells the grid keeps, which must be the
// same for both sizes; the layout's cost may grow with the items, a scroll frame's should not.
#include "bench/support/BenchMain.h"

#include "core/requests/TolvaneRequest.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "square/ResourceItems.h"
#include "square/SquareVedioListViewController.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <memory>

namespace {

// The screen with `count` items in its list, as the replies would leave it.
class BenchVedioList : public SquareVedioListViewController {
public:
    void fill(int count)
    {
        m_vedioArray.clear();
        for (int n = 0; n < count; ++n) {
            m_vedioArray.append(SquareResourceItem(QVariantMap{
                {QStringLiteral("ResourceId"), QString::number(10000 + n)},
                {QStringLiteral("ResourceName"), QStringLiteral("儿歌 第%1集").arg(n + 1)},
                {QStringLiteral("ResourceUrl"), QStringLiteral("http://127.0.0.1:9/media/%1.mp4").arg(n)},
                {QStringLiteral("Duration"), QStringLiteral("03:%1").arg(n % 60, 2, 10, QLatin1Char('0'))},
                {QStringLiteral("Browse_count"), 100 + n}}));
        }
        reloadList();
    }
};

struct VedioGridStage {
    std::unique_ptr<platform::Window> window = std::make_unique<platform::Window>();
    BenchVedioList *list = new BenchVedioList;

    explicit VedioGridStage(int items)
    {
        window->setRootViewController(new platform::NavigationController(list));
        // The screen's own first fetch goes nowhere and ends at once: the bench fills the list.
        qputenv("BRIGHTWICK_URL_RESOURCE", "http://127.0.0.1:9");
        window->makeKeyAndVisible();
        QCoreApplication::processEvents();
        TolvaneRequest::cancelAllOwnedBy(list);
        list->fill(items);
        QCoreApplication::processEvents();
    }
    platform::CollectionView *grid() const { return list->squareCollectionView(); }
};

void BM_VedioGridLayout(benchmark::State &state)
{
    VedioGridStage stage(int(state.range(0)));
    for (auto _ : state) {
        stage.grid()->reloadData();
        benchmark::DoNotOptimize(stage.grid()->visibleCells().size());
    }
    state.counters["cells"] = stage.grid()->cellCount();
}
BENCHMARK(BM_VedioGridLayout)->Arg(9)->Arg(900);

void BM_VedioGridScroll(benchmark::State &state)
{
    VedioGridStage stage(int(state.range(0)));
    platform::CollectionView *grid = stage.grid();
    const qreal end = grid->maximumOffset().y();
    qreal y = 0;
    int frame = 0;
    for (auto _ : state) {
        y = y + 40 > end ? 0 : y + 40;
        grid->setContentOffset(QPointF(0, y));
        benchmark::DoNotOptimize(grid->visibleCells().size());
        if ((++frame & 255) == 0)
            QCoreApplication::processEvents();
    }
    state.counters["cells"] = grid->cellCount();
}
BENCHMARK(BM_VedioGridScroll)->Arg(9)->Arg(900);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runWidgetBenchmarks(argc, argv);
}
