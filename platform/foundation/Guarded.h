#pragma once

#include <QMutex>
#include <QMutexLocker>

namespace platform {

// A copy of a value read under its lock, for the many one-line getters of the shared
// services that callers may use from any thread.
template <typename T>
T guardedCopy(QMutex &lock, const T &value)
{
    QMutexLocker locker(&lock);
    return value;
}

} // namespace platform
