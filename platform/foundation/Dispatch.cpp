#include "platform/foundation/Dispatch.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

namespace platform {

namespace {

QThreadPool &pool()
{
    // A pool of our own so that work of the app does not queue behind Qt's own users of
    // the global pool (and the reverse).
    static QThreadPool *instance = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(qMax(4, QThread::idealThreadCount()));
        return p;
    }();
    return *instance;
}

int poolPriority(Dispatch::Priority priority)
{
    switch (priority) {
    case Dispatch::Priority::High: return 1;
    case Dispatch::Priority::Low: return -1;
    case Dispatch::Priority::Default: break;
    }
    return 0;
}

} // namespace

bool Dispatch::isMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void Dispatch::main(std::function<void()> work)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || !work)
        return;
    QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

void Dispatch::main(QObject *context, std::function<void()> work)
{
    if (!context)
        return;
    main([guard = QPointer<QObject>(context), work = std::move(work)] {
        if (guard)
            work();
    });
}

void Dispatch::background(std::function<void()> work, Priority priority)
{
    if (!work)
        return;
    pool().start(std::move(work), poolPriority(priority));
}

void Dispatch::after(int ms, QObject *context, std::function<void()> work)
{
    if (!context)
        return;
    after(ms, [guard = QPointer<QObject>(context), work = std::move(work)] {
        if (guard)
            work();
    });
}

void Dispatch::after(int ms, std::function<void()> work)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || !work)
        return;
    auto arm = [ms, work = std::move(work)]() mutable {
        QTimer::singleShot(qMax(0, ms), Qt::PreciseTimer, QCoreApplication::instance(), std::move(work));
    };
    // Timers belong to the thread that starts them; start this one on the main thread.
    if (isMainThread())
        arm();
    else
        main(std::move(arm));
}

} // namespace platform
