#pragma once

// The main() of a benchmark program that needs a Qt application object: what
// BENCHMARK_MAIN does, run inside that object.

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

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

// For benchmarks of the app's requests: a sandbox home of the run's own (the stored settings and
// caches they read), and no proxy of the environment between them and their loopback servers.
inline int runRequestBenchmarks(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("BRIGHTWICK_HOME", QFile::encodeName(home.path()));
    qputenv("no_proxy", "127.0.0.1,localhost");
    return runWidgetBenchmarks(argc, argv);
}

} // namespace benchsupport
