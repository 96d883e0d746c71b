#pragma once

// What one thread has cost so far: its processor time, which a loaded machine does not stretch
// as it stretches the wall clock, and how often it was woken.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace benchsupport {

inline double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// How many times the calling thread has gone to sleep waiting and been woken again: each costs
// it a pass through its event loop, whatever it then finds to do.
inline long threadWakeups()
{
    FILE *status = std::fopen("/proc/thread-self/status", "r");
    if (!status)
        return 0;
    long wakeups = 0;
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "voluntary_ctxt_switches:", 24) == 0)
            wakeups = std::atol(line + 24);
    }
    std::fclose(status);
    return wakeups;
}

} // namespace benchsupport
