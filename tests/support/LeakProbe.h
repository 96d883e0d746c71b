#pragma once

// Runs a test of this program that leaks on purpose in a process of its own, with leak
// checking on under the suite's suppressions (scripts/lsan-suppressions.txt), and hands back
// what the leak check said: a test of the suppressions proves with it that a leak of our own
// is reported where a system library's frames sit under it.

#include <QString>

namespace testsupport {

#if defined(__SANITIZE_ADDRESS__)
#define BW_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BW_LEAK_CHECKED 1
#endif
#endif
#ifndef BW_LEAK_CHECKED
#define BW_LEAK_CHECKED 0
#endif

inline constexpr bool kLeakChecked = BW_LEAK_CHECKED;

struct LeakProbeRun {
    bool finished = false;
    int exitCode = 0;
    // The probe's standard error: the leak report, and the suppressions it used.
    QString report;
};

// Runs the disabled test `test` ("Suite.DISABLED_Name") of this program with the suite's
// LSAN_OPTIONS. `fullUnwind` unwinds every stack in full (through libraries built without frame
// pointers) instead of following frame pointers; `asanOptions` are added to the leak check's own,
// `lsanOptions` after the suite's.
LeakProbeRun runLeakProbe(const QString &test, bool fullUnwind, const QString &asanOptions = {},
                          const QString &lsanOptions = {});

// The message with which a leak-checked run fails at exit when the web engine ran in it with
// more than two frames kept of each allocation.
inline constexpr char kEngineStacksFailure[] = "The web engine ran in this process with";

// In a leak-checked build, makes the program fail at exit, before the leak check, when the web
// engine's library is loaded and the sanitizer keeps more than the allocator and the allocating
// function of each allocation. scripts/lsan-suppressions.txt names that library whole (it has
// no symbols), which is sound only with two frames: with more, the engine's frames under the
// app's code in its calls into the app would hide every leak the app makes there. Called once,
// early in main.
void failAtExitIfTheEngineRunsWithWholeStacks();

} // namespace testsupport
