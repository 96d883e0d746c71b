#include "support/LeakProbe.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#if BW_LEAK_CHECKED
#include <sanitizer/asan_interface.h>

#include <link.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#endif

namespace testsupport {

LeakProbeRun runLeakProbe(const QString &test, bool fullUnwind, const QString &asanOptions, const QString &lsanOptions)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       QStringLiteral("detect_leaks=1") + (asanOptions.isEmpty() ? QString() : QLatin1Char(':') + asanOptions));
    // The suite's own leak options (tests/CMakeLists.txt sets some per suite), then the
    // suppressions and the unwinding asked for.
    environment.insert(QStringLiteral("LSAN_OPTIONS"),
                       QStringLiteral("%1:suppressions=%2/scripts/lsan-suppressions.txt:fast_unwind_on_malloc=%3:print_suppressions=1")
                               .arg(qEnvironmentVariable("LSAN_OPTIONS"), qEnvironmentVariable("BRIGHTWICK_SOURCE_DIR"))
                               .arg(fullUnwind ? 0 : 1)
                           + (lsanOptions.isEmpty() ? QString() : QLatin1Char(':') + lsanOptions));
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + test});
    LeakProbeRun run;
    run.finished = probe.waitForFinished(testsupport::scaled(240000));
    run.exitCode = probe.exitCode();
    run.report = QString::fromUtf8(probe.readAllStandardError());
    return run;
}

#if BW_LEAK_CHECKED

namespace {

// The one frame under the allocator that matches the engine's suppression when nothing of the
// app's is kept below it.
constexpr int kEngineFramesKept = 2;
int engineStacksFramesKept = 0;

__attribute__((noinline)) void *engineStacksAllocateBelow(int calls)
{
    void *block = calls == 0 ? std::malloc(1) : engineStacksAllocateBelow(calls - 1);
    // Keeps each call a call (no jump in its place), so that each one is a frame.
    asm volatile("" ::: "memory");
    return block;
}

// What the run's options (malloc_context_size, in ASAN_OPTIONS or LSAN_OPTIONS) leave of a
// stack, read off an allocation made a few calls deep: the sanitizer's own count, not our
// reading of its options.
int engineStacksMeasureFramesKept()
{
    void *block = engineStacksAllocateBelow(4);
    void *trace[64];
    int thread = 0;
    const size_t kept = __asan_get_alloc_stack(block, trace, std::size(trace), &thread);
    std::free(block);
    return int(kept);
}

int engineStacksFindEngine(dl_phdr_info *info, size_t, void *found)
{
    const char *path = info->dlpi_name;
    const char *slash = path ? std::strrchr(path, '/') : nullptr;
    const char *name = slash ? slash + 1 : path;
    if (name && std::strncmp(name, "libQt6WebEngineCore.so", std::strlen("libQt6WebEngineCore.so")) == 0) {
        *static_cast<bool *>(found) = true;
        return 1;
    }
    return 0;
}

// Registered in main, so it runs before the sanitizer's own exit handler (registered at its
// start) checks for leaks; the engine's library, opened late, stays loaded to the end.
void engineStacksCheckAtExit()
{
    bool engine = false;
    dl_iterate_phdr(engineStacksFindEngine, &engine);
    if (!engine || engineStacksFramesKept <= kEngineFramesKept)
        return;
    std::fflush(nullptr);
    std::fprintf(stderr,
                 "\n%s stacks of more than %d frames kept per allocation (malloc_context_size); its "
                 "suppression in scripts/lsan-suppressions.txt names its library whole and would hide the "
                 "app's leaks in the engine's calls into the app. A suite that runs the real engine links "
                 "Qt6::WebEngineWidgets, which keeps %d frames for it "
                 "(tests/CMakeLists.txt); one that does not mean to gives its web views the recording backend "
                 "(platform::WebView::setBackendFactory).\n",
                 kEngineStacksFailure, kEngineFramesKept, kEngineFramesKept);
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

void failAtExitIfTheEngineRunsWithWholeStacks()
{
    engineStacksFramesKept = engineStacksMeasureFramesKept();
    std::atexit(engineStacksCheckAtExit);
}

#else

void failAtExitIfTheEngineRunsWithWholeStacks() {}

#endif

} // namespace testsupport
