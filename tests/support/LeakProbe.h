#pragma once

// Runs a test of this program that leaks on purpose in a process of its own, with leak
// checking on under the suite's suppressions (scripts/lsan-suppressions.txt), and hands back
// what the leak check said: a test of the suppressions proves with it that a leak of our own
// is reported where a system library's frames sit under it.

#include <QString>

namespace testsupport {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kLeakChecked = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kLeakChecked = true;
#else
inline constexpr bool kLeakChecked = false;
#endif
#else
inline constexpr bool kLeakChecked = false;
#endif

struct LeakProbeRun {
    bool finished = false;
    int exitCode = 0;
    // The probe's standard error: the leak report, and the suppressions it used.
    QString report;
};

// Runs the disabled test `test` ("Suite.DISABLED_Name") of this program with the suite's
// LSAN_OPTIONS. `fullUnwind` unwinds every stack in full (through libraries built without frame
// pointers) instead of following frame pointers; `asanOptions` are added to the leak check's own.
LeakProbeRun runLeakProbe(const QString &test, bool fullUnwind, const QString &asanOptions = {});

} // namespace testsupport
