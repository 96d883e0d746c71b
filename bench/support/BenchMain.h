#pragma once

// The main() of a benchmark program that needs a Qt application object: what
// BENCHMARK_MAIN does, run inside that object.

#include <QApplication>
#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <functional>

namespace benchsupport {

namespace detail {
template <class App>
int run(int argc, char **argv, const std::function<void()> &afterAppCreated)
{
    App app(argc, argv);
    if (afterAppCreated)
        afterAppCreated();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
} // namespace detail

// For benchmarks of non-GUI code (event loop, network, files).
inline int runBenchmarks(int argc, char **argv)
{
    return detail::run<QCoreApplication>(argc, argv, {});
}

// For benchmarks that build views; headless unless QT_QPA_PLATFORM says otherwise.
// `afterAppCreated` runs once the application object exists, before any benchmark.
inline int runWidgetBenchmarks(int argc, char **argv, const std::function<void()> &afterAppCreated = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return detail::run<QApplication>(argc, argv, afterAppCreated);
}

} // namespace benchsupport
