#pragma once

// The suite runs every bench row once (bench/run-once.py), so that a bench that breaks fails CI:
// a row's error fails it, a crash too, but not a row that says it needs what the machine lacks.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace benchsupport {

// Whether this run is the suite's single pass (BRIGHTWICK_BENCH_ONCE=1).
inline bool runOnce()
{
    const char *once = std::getenv("BRIGHTWICK_BENCH_ONCE");
    return once && std::strcmp(once, "1") == 0;
}

// The iterations of a row that sets its own count: that count, or one in the suite's pass. The
// flag --benchmark_min_time brings the other rows down to one; a row's own count outranks it.
inline benchmark::IterationCount iterations(benchmark::IterationCount count)
{
    return runOnce() ? 1 : count;
}

// A bench's own deadline (a helper process starting, a first frame): in the suite's pass the
// bench runs beside the whole suite on a loaded machine, where it gets four times as long; its
// figures count for nothing there, only that it works.
inline int patience(int milliseconds)
{
    return runOnce() ? 4 * milliseconds : milliseconds;
}

// Skips a row that cannot run on this machine for want of a tool or a set-up (an X server, a
// program, a folder a script prepares). bench/run-once.py takes a skip saying "needs ..." for
// what it is, and every other error for a broken bench.
inline void skipNeeding(benchmark::State &state, const std::string &what)
{
    state.SkipWithError(("needs " + what).c_str());
}

} // namespace benchsupport
