// What a long list from the server costs the main thread: adding n views to one parent, the
// activity pop-up filled with n activities and the pick-up persons row with n persons, for
// n = 100, 10,000 and 50,000. time_per_element is the step divided by n: for adding views it
// should stay flat (adding is linear), and for the two screens it should fall as n grows,
// since they build only what their layout shows.
#include "bench/support/BenchMain.h"
#include "info/QMVWinterActivityPopView.h"
#include "pickup/RecognizeImagesCell.h"
#include "platform/ui/View.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

namespace {

// Times `build`, which makes a view and fills it with n elements, and reports the time per
// element; the view is destroyed, and the work it queued is run, outside the timing.
template <class Build>
void timeBuilding(benchmark::State &state, int n, Build build)
{
    for (auto _ : state) {
        auto view = build();
        benchmark::DoNotOptimize(view.get());
        state.PauseTiming();
        view.reset();
        QCoreApplication::sendPostedEvents();
        state.ResumeTiming();
    }
    state.counters["time_per_element"] =
        benchmark::Counter(double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The pictures' addresses are left empty: the loader answers them with the placeholder and
// no network is involved.
QVariantList longListActivities(int n)
{
    QVariantList activities;
    activities.reserve(n);
    for (int i = 0; i < n; ++i)
        activities.append(QVariantMap{{QStringLiteral("PKID"), QString::number(i)},
                                      {QStringLiteral("PictureUrl"), QString()},
                                      {QStringLiteral("URL"), QStringLiteral("http://example.org/a/%1").arg(i)},
                                      {QStringLiteral("Params"), QStringLiteral("userId")},
                                      {QStringLiteral("BtnPicUrl"), QStringLiteral("b")}});
    return activities;
}

QVariantList longListPersons(int n)
{
    QVariantList persons;
    persons.reserve(n);
    for (int i = 0; i < n; ++i)
        persons.append(QVariantMap{{QStringLiteral("pkid"), QString::number(5000 + i)},
                                   {QStringLiteral("name"), QStringLiteral("接送人%1").arg(i)},
                                   {QStringLiteral("smallPhotoUrl"), QString()}});
    return persons;
}

void BM_AddSubviews(benchmark::State &state)
{
    const int n = int(state.range(0));
    timeBuilding(state, n, [n] {
        auto parent = std::make_unique<platform::View>(QRectF(0, 0, 320, 568));
        for (int i = 0; i < n; ++i)
            parent->addSubview(new platform::View(QRectF(0, i, 10, 1)));
        return parent;
    });
}
BENCHMARK(BM_AddSubviews)->Arg(100)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_ActivityPopUp(benchmark::State &state)
{
    const int n = int(state.range(0));
    const QVariantList activities = longListActivities(n);
    timeBuilding(state, n, [&activities] {
        auto pop = std::make_unique<QMVWinterActivityPopView>();
        pop->initPopImageV(activities);
        return pop;
    });
}
BENCHMARK(BM_ActivityPopUp)->Arg(100)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_RecognizePersons(benchmark::State &state)
{
    const int n = int(state.range(0));
    const QVariantList persons = longListPersons(n);
    timeBuilding(state, n, [&persons] {
        auto cell = std::make_unique<RecognizeImagesCell>();
        cell->showPersons(persons);
        return cell;
    });
}
BENCHMARK(BM_RecognizePersons)->Arg(100)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runWidgetBenchmarks(argc, argv);
}
