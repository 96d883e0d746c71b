// Calendar hot paths: the page a grid fills on every move, and the lunar text every tile
// asks for. items_per_second is pages per second and lunar days per second.
#include "widgets/LunarCalendar.h"
#include "widgets/QNCalendarLogic.h"

#include <QDate>
#include <QTime>

#include <benchmark/benchmark.h>

namespace {

void BM_MonthPage(benchmark::State &state)
{
    QDate month(2015, 1, 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(QNCalendarLogic::monthPage(month));
        month = month.addMonths(1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MonthPage);

void BM_WeekPage(benchmark::State &state)
{
    QDate day(2015, 1, 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(QNCalendarLogic::weekPage(day));
        day = day.addDays(7);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WeekPage);

// Every supported day, 31 January 1900 to 10 February 2051, once per iteration.
void BM_LunarEveryDay(benchmark::State &state)
{
    const QDate first(1900, 1, 31);
    const QDate last(2051, 2, 10);
    const qint64 days = first.daysTo(last) + 1;
    for (auto _ : state) {
        for (QDate day = first; day <= last; day = day.addDays(1)) {
            const LunarCalendar lunar = LunarCalendar::chineseCalendarDate(QDateTime(day, QTime(12, 0), Qt::LocalTime));
            benchmark::DoNotOptimize(lunar.DayLunar());
        }
    }
    state.SetItemsProcessed(state.iterations() * days);
}
BENCHMARK(BM_LunarEveryDay)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
