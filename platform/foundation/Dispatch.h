#pragma once

#include <functional>

class QObject;

namespace platform {

// Main-thread queue, background pool and delayed calls. Work queued to the main thread
// runs in the order it was queued; nothing here blocks the caller.
class Dispatch {
public:
    enum class Priority { Default, High, Low };

    // Queues `work` on the main thread (always later, even when called there).
    static void main(std::function<void()> work);
    // As above, dropped when `context` is destroyed before the call runs. A null context
    // counts as destroyed: callers hand in a QPointer that may already be empty.
    static void main(QObject *context, std::function<void()> work);
    // Runs `work` on a pool thread; higher priorities start first when the pool is busy.
    static void background(std::function<void()> work, Priority priority = Priority::Default);
    // Runs `work` on the main thread after `ms` milliseconds, unless `context` has been
    // destroyed by then (a null context counts as destroyed, as for main()).
    static void after(int ms, QObject *context, std::function<void()> work);
    // Runs `work` on the main thread after `ms` milliseconds, tied to nothing.
    static void after(int ms, std::function<void()> work);

    static bool isMainThread();
};

} // namespace platform
