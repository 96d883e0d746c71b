// Grouping an address book of 2,000 contacts into sections by initial, against a bare
// sort of the same names.

#include "media/contacts/AddressBookSections.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

// Compares grouping whole contacts with sorting only their names, both on the same fixed sample
// built before the timed loop.
QList<QXAddressBookInfo> contactsGroupingSample()
{
    const QString firsts = QStringLiteral("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗");
    const QStringList latin = {QStringLiteral("Gary"), QStringLiteral("amy"), QStringLiteral("Olivia"), QStringLiteral("3D")};
    QList<QXAddressBookInfo> list;
    for (int i = 0; i < 2000; ++i) {
        QXAddressBookInfo c;
        // Every tenth name is Latin, taken in turn: 0 gives Gary0, 10 gives amy10, 30 gives 3D30
        // and 40 gives Gary40. The rest start with a surname, as 1 gives 李小1. The appended index
        // keeps all names distinct.
        c.name = i % 10 == 0 ? latin.at(i / 10 % latin.size()) + QString::number(i)
                             : firsts.at(i % firsts.size()) + QStringLiteral("小") + QString::number(i);
        list.append(c);
    }
    return list;
}

void BM_ContactsGroup(benchmark::State &state)
{
    const QList<QXAddressBookInfo> contacts = contactsGroupingSample();
    for (auto _ : state)
        benchmark::DoNotOptimize(AddressBookSections::group(contacts));
}
BENCHMARK(BM_ContactsGroup);

void BM_ContactsBareSort(benchmark::State &state)
{
    QStringList names;
    for (const QXAddressBookInfo &c : contactsGroupingSample())
        names.append(c.name);
    for (auto _ : state) {
        // std::sort works in place, so without a fresh copy later iterations would sort a sorted
        // list.
        QStringList sorted = names;
        std::sort(sorted.begin(), sorted.end());
        benchmark::DoNotOptimize(sorted);
    }
}
BENCHMARK(BM_ContactsBareSort);

} // namespace

BENCHMARK_MAIN();
