#pragma once

// The processor time the calling thread has spent, in milliseconds: what a test bounds where it
// bounds a cost, since a loaded machine stretches the wall clock but not this.

#include <QtGlobal>

#include <ctime>

namespace testsupport {

inline qreal threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qreal(now.tv_sec) * 1000 + qreal(now.tv_nsec) / 1e6;
}

} // namespace testsupport
