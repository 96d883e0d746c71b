/*
 * Pins down how work reaches the main thread or the background pool, and how timers fire, pause
 * and end. Work for the main thread and timers depend on the event loop, so a test first hands
 * something over, then waits or spins, and only then reads what the closures changed. Most
 * closures refer to locals of the test, which means their work must have run or been dropped
 * before the test returns. Where nothing should happen, a spin gives a wrong call time to show
 * itself.
 */
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Timer.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QMutex>
#include <QPointer>
#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <memory>
#include <thread>

using platform::Dispatch;
using platform::Timer;

TEST(DispatchTest, MainQueueRunsLaterAndInOrder)
{
    QList<int> order;
    for (int i = 0; i < 50; ++i)
        Dispatch::main([&order, i] { order << i; });
    // The test itself is on the main thread, so this shows that posting from there does not
    // shortcut into a direct call.
    EXPECT_TRUE(order.isEmpty()) << "queued, never run inline";
    ASSERT_TRUE(testsupport::waitFor([&] { return order.size() == 50; }));
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(order[i], i);
}

TEST(DispatchTest, BackgroundWorkHandsItsResultToTheMainThread)
{
    QThread *worker = nullptr;
    QThread *resultThread = nullptr;
    QList<int> order;
    Dispatch::background([&] {
        // Set before the first post, so it can be read on the main thread once the posted results
        // have arrived.
        worker = QThread::currentThread();
        for (int i = 0; i < 20; ++i)
            Dispatch::main([&order, &resultThread, i] {
                resultThread = QThread::currentThread();
                order << i;
            });
    });
    ASSERT_TRUE(testsupport::waitFor([&] { return order.size() == 20; }));
    EXPECT_NE(worker, QCoreApplication::instance()->thread());
    EXPECT_EQ(resultThread, QCoreApplication::instance()->thread());
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(order[i], i);
    EXPECT_TRUE(Dispatch::isMainThread());
    std::atomic<bool> offMain{true};
    // This thread was not started by Qt, unlike the pool's, and must still be told apart from the
    // main one. The join comes before the result is read.
    std::thread([&] { offMain = !Dispatch::isMainThread(); }).join();
    EXPECT_TRUE(offMain);
}

TEST(DispatchTest, WorkForADestroyedContextIsDropped)
{
    int runs = 0;
    auto context = std::make_unique<QObject>();
    Dispatch::main(context.get(), [&] { ++runs; });
    Dispatch::after(0, context.get(), [&] { ++runs; });
    // Both pieces of work are already queued when their context dies, and the loop has not turned
    // since, so neither has had a chance to run.
    context.reset();
    // A guard that is already empty when the work is handed over drops it too.
    const QPointer<QObject> gone;
    Dispatch::main(gone, [&] { ++runs; });
    Dispatch::after(0, gone, [&] { ++runs; });
    QObject alive;
    bool ran = false;
    // Serves as a marker: it is handed over last and with a longer delay, so once it has run, the
    // dropped work would have had its turn too. It also shows that a living context does let work
    // through.
    Dispatch::after(1, &alive, [&] { ran = true; });
    ASSERT_TRUE(testsupport::waitFor([&] { return ran; }));
    testsupport::spin();
    EXPECT_EQ(runs, 0);
}

TEST(DispatchTest, DelayedWorkRunsOnTheMainThreadByDelay)
{
    QStringList order;
    QThread *thread = nullptr;
    // The thread's work is handed over first and armed at the main loop's next turn; the late
    // one, armed at once, is due far later than anything between the two can take.
    std::thread([&] {
        // The calling thread has ended before the main loop turns again, so the delay cannot
        // depend on that thread or on an event loop of its own.
        Dispatch::after(5, [&] {
            thread = QThread::currentThread();
            order << QStringLiteral("early");
        });
    }).join();
    Dispatch::after(400, [&] { order << QStringLiteral("late"); });
    ASSERT_TRUE(testsupport::waitFor([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (QStringList{QStringLiteral("early"), QStringLiteral("late")}));
    EXPECT_EQ(thread, QCoreApplication::instance()->thread());
}

TEST(DispatchTest, HighPriorityStartsBeforeLowWhenThePoolIsBusy)
{
    // Shared so that pool threads still leaving a semaphore never touch a dead one.
    struct State {
        // started counts the blockers that hold a thread, release lets them go, done counts
        // recorded tags and blockersDone counts blockers that have left.
        QSemaphore started, release, done, blockersDone;
        QMutex lock;
        QStringList order;
    };
    auto state = std::make_shared<State>();
    // Has to match the size of the pool: two cores give 4, sixteen give 16. With fewer threads in
    // the pool the wait for started would never be met, and with more a spare one could take
    // queued work before the release.
    const int threads = qMax(4, QThread::idealThreadCount());
    for (int i = 0; i < threads; ++i)
        Dispatch::background([state] {
            state->started.release();
            state->release.acquire();
            state->blockersDone.release();
        });
    ASSERT_TRUE(testsupport::waitFor([&] { return state->started.available() == threads; }));

    auto record = [state](const QString &tag) {
        return [state, tag] {
            QMutexLocker locker(&state->lock);
            state->order << tag;
            // Signalled after the tag is stored, so three of these mean the order is complete.
            state->done.release();
        };
    };
    // Queued from lowest to highest, so running by order of arrival would give the reverse of the
    // expected list.
    Dispatch::background(record(QStringLiteral("low")), Dispatch::Priority::Low);
    Dispatch::background(record(QStringLiteral("default")));
    Dispatch::background(record(QStringLiteral("high")), Dispatch::Priority::High);
    // Free one pool thread: it runs the queued work one by one, highest first.
    state->release.release(1);
    const bool allRan = state->done.tryAcquire(3, 10000);
    // Comes before the result is asserted, so that the other blockers are let go even when the
    // queued work did not finish in time.
    state->release.release(threads - 1);
    ASSERT_TRUE(allRan);
    ASSERT_TRUE(state->blockersDone.tryAcquire(threads, 10000));
    // A pool thread signals done while it still holds this lock, so reading the list takes the
    // lock as well.
    QMutexLocker locker(&state->lock);
    EXPECT_EQ(state->order, (QStringList{QStringLiteral("high"), QStringLiteral("default"), QStringLiteral("low")}));
}

TEST(TimerTest, SingleShotFiresOnceAndIsSpent)
{
    QObject owner;
    int fired = 0;
    Timer *timer = Timer::scheduled(0.01, false, [&] { ++fired; }, &owner);
    EXPECT_TRUE(timer->isValid());
    ASSERT_TRUE(testsupport::waitFor([&] { return fired == 1; }));
    EXPECT_FALSE(timer->isValid());
    // Neither starting nor firing by hand may revive a timer that has already gone off.
    timer->start();
    timer->fire();
    testsupport::spin(std::chrono::milliseconds(50));
    EXPECT_EQ(fired, 1);
}

TEST(TimerTest, RepeatingTimerTicksUntilInvalidated)
{
    QObject owner;
    int ticks = 0;
    QThread *thread = nullptr;
    Timer *timer = nullptr;
    // The action reads this variable at its third tick, so it is declared beforehand and captured
    // by reference; the assignment is done before the loop can deliver a tick.
    timer = Timer::scheduled(0.005, true, [&] {
        thread = QThread::currentThread();
        if (++ticks == 3)
            timer->invalidate();
    }, &owner);
    // Accepts more than three so that a surplus tick is caught by the exact count below instead of
    // by a timeout.
    ASSERT_TRUE(testsupport::waitFor([&] { return ticks >= 3; }));
    testsupport::spin(std::chrono::milliseconds(50));
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(timer->isValid());
    EXPECT_FALSE(timer->isRunning());
    EXPECT_EQ(thread, QCoreApplication::instance()->thread());
}

TEST(TimerTest, PausedTimerWaitsUntilStartedAgain)
{
    QObject owner;
    int ticks = 0;
    Timer *timer = Timer::scheduled(0.001, true, [&] { ++ticks; }, &owner);
    timer->pause();
    // Pausing stops the timer but leaves it valid, which is what lets start() take it up again; an
    // invalidated timer is neither running nor valid.
    EXPECT_FALSE(timer->isRunning());
    EXPECT_TRUE(timer->isValid());
    testsupport::spin(std::chrono::milliseconds(20));
    EXPECT_EQ(ticks, 0);
    timer->start();
    EXPECT_TRUE(testsupport::waitFor([&] { return ticks >= 2; }));
}

TEST(TimerTest, TimerNeverFiresAfterInvalidationOrItsOwnerIsGone)
{
    int fired = 0;
    auto owner = std::make_unique<QObject>();
    Timer::scheduled(0.001, true, [&] { ++fired; }, owner.get());
    // With no owner to delete it, this timer belongs to the test.
    Timer *stopped = Timer::scheduled(0.001, false, [&] { ++fired; }, nullptr);
    stopped->invalidate();
    owner.reset();
    testsupport::spin(std::chrono::milliseconds(50));
    // Deleted only after the spin, so that invalidate() alone has to keep it silent.
    delete stopped;
    EXPECT_EQ(fired, 0);
}

TEST(TimerTest, ActionMayDeleteItsOwnTimer)
{
    auto owner = std::make_unique<QObject>();
    int fired = 0;
    Timer::scheduled(0.001, true, [&] {
        ++fired;
        // Destroys the timer while its own action is running, so this stays the last statement:
        // nothing captured may be used afterwards.
        owner.reset();
    }, owner.get());
    ASSERT_TRUE(testsupport::waitFor([&] { return fired == 1; }));
    testsupport::spin(std::chrono::milliseconds(30));
    EXPECT_EQ(fired, 1);
}
