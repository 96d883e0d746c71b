#pragma once

// The main thread held up at any instruction, as a loaded machine's scheduler holds it: while
// a MainThreadStalls lives, a thread of its own lets the main thread run for about `every`,
// then keeps it asleep for `stall` inside a signal handler, again and again. Other threads
// run meanwhile, so a step that the main thread takes in two calls, back to back, is seen
// half done by them: what a race between those calls and another thread needs to show,
// whatever the machine's load. Made and destroyed on the main thread; one at a time.
//
//   testsupport::MainThreadStalls stalls(std::chrono::microseconds(100), std::chrono::milliseconds(1));

#include <atomic>
#include <chrono>
#include <thread>

#include <pthread.h>
#include <signal.h>
#include <time.h>

namespace testsupport {

class MainThreadStalls {
public:
    MainThreadStalls(std::chrono::microseconds every, std::chrono::microseconds stall)
        : m_main(pthread_self())
    {
        stallNanoseconds().store(std::chrono::nanoseconds(stall).count());
        struct sigaction action = {};
        action.sa_handler = &MainThreadStalls::onSignal;
        // Calls the stall interrupts go on as if nothing happened, as after a preemption.
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(signalNumber(), &action, nullptr);
        // Paced by the stall as well: a signal sent during one would start the next at once.
        m_interrupter = std::thread([this, every, stall] {
            while (m_running.load()) {
                pthread_kill(m_main, signalNumber());
                std::this_thread::sleep_for(stall + every);
            }
        });
    }
    ~MainThreadStalls()
    {
        m_running = false;
        m_interrupter.join();
        // The handler stays: a signal still on its way finds it, and sleeps no more.
        stallNanoseconds().store(0);
    }
    MainThreadStalls(const MainThreadStalls &) = delete;
    MainThreadStalls &operator=(const MainThreadStalls &) = delete;

private:
    static int signalNumber() { return SIGRTMIN + 5; }
    static std::atomic<long long> &stallNanoseconds()
    {
        static std::atomic<long long> nanoseconds{0};
        return nanoseconds;
    }
    // Only what a signal handler may call: the sleep itself.
    static void onSignal(int)
    {
        const long long nanoseconds = stallNanoseconds().load();
        timespec pause = {time_t(nanoseconds / 1000000000), long(nanoseconds % 1000000000)};
        while (nanosleep(&pause, &pause) != 0) {
        }
    }

    pthread_t m_main;
    std::atomic<bool> m_running{true};
    std::thread m_interrupter;
};

} // namespace testsupport
