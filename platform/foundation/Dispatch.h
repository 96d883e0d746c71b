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
    // As above, dropped when `context` is destroyed before the call runs.
    static void main(QObject *context, std::function<void()> work);
    // Runs `work` on a pool thread; higher priorities start first when the pool is busy.
    static void background(std::function<void()> work, Priority priority = Priority::Default);
    // Runs `work` on the main thread after `ms` milliseconds, unless a non-null
    // `context` has been destroyed by then.
    static void after(int ms, QObject *context, std::function<void()> work);

    static bool isMainThread();
};

} // namespace platform
