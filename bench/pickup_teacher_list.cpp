// The teacher's pick-up list after a reply: regrouping the children by initial plus the
// table's first layout, for a class of 10 and a (much too large) class of 1,000.
// time_per_child is the whole step divided by the children; it should stay flat, since the
// table makes cells only for the rows on screen.
#include "pickup/SafePickUpViewController.h"
#include "platform/ui/TableView.h"
#include "bench/support/BenchMain.h"

#include <benchmark/benchmark.h>

#include <QVariantList>
#include <QVariantMap>

namespace {

QVariantList pickUpBenchChildren(int count)
{
    const QStringList surnames{QStringLiteral("王"), QStringLiteral("李"), QStringLiteral("张"), QStringLiteral("陈"),
                               QStringLiteral("刘"), QStringLiteral("Alice"), QStringLiteral("3号")};
    QVariantList children;
    for (int i = 0; i < count; ++i) {
        QVariantList events;
        for (const char *type : {"001", "002", "003", "004"})
            events.append(QVariantMap{{QStringLiteral("attendanceInformation"), QString::fromLatin1(type)},
                                      {QStringLiteral("isCreditCard"), i % 3 ? QStringLiteral("1") : QStringLiteral("0")},
                                      {QStringLiteral("pickUpTime"), QStringLiteral("2015-03-09 08:05:31")},
                                      {QStringLiteral("photosSmallUrl"), QString()},
                                      {QStringLiteral("photosBigUrl"), QString()}});
        children.append(QVariantMap{{QStringLiteral("name"), surnames.at(i % surnames.size()) + QString::number(i)},
                                    {QStringLiteral("headPhoto"), QString()},
                                    {QStringLiteral("attendanceInformationList"), events}});
    }
    return children;
}

void BM_PickUpRegroupAndLayout(benchmark::State &state)
{
    const int count = int(state.range(0));
    const QVariantList children = pickUpBenchChildren(count);
    SafePickUpViewController screen;
    screen.view();  // loads the table, fetches nothing until it appears
    for (auto _ : state) {
        screen.listArray = children;
        screen.reloadTableView();
        screen.tableSection->layoutIfNeeded();
        benchmark::DoNotOptimize(screen.tableSection->visibleCells().size());
    }
    state.counters["time_per_child"] =
        benchmark::Counter(double(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PickUpRegroupAndLayout)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runWidgetBenchmarks(argc, argv);
}
