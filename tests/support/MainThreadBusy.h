#pragma once

// Runs the event loop until `condition` holds (or mustComeDeadline(`timeout`) passes) and answers the longest
// the main thread was busy at a time: the processor time of its longest single pass over
// the events waiting for it, which is how long a frame would have waited. Processor time,
// not the wall clock: a loaded machine stretches the one and not the other.
//
//   qreal longest = 0;
//   ASSERT_TRUE(testsupport::waitMeasuringBusy([&] { return r->isEnded(); }, 60s, longest));
//   EXPECT_LT(longest, 100);

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <functional>

namespace testsupport {

inline bool waitMeasuringBusy(const std::function<bool()> &condition, std::chrono::milliseconds timeout,
                              qreal &longestMs)
{
    QDeadlineTimer deadline(mustComeDeadline(timeout));
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        const qreal before = threadCpuMs();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        longestMs = std::max(longestMs, threadCpuMs() - before);
        QThread::msleep(1);
    }
    return true;
}

} // namespace testsupport
