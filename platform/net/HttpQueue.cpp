#include "platform/net/HttpQueue.h"

#include "platform/foundation/Dispatch.h"

#include <QCoreApplication>

namespace platform {

HttpQueue &HttpQueue::shared()
{
    // Never destroyed: its requests would be destroyed at exit after the statics they report
    // to. Its work ends with the application instead (endWithApplication).
    static auto *queue = new HttpQueue;
    return *queue;
}

void HttpQueue::endWithApplication()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || m_application == app)
        return;
    m_application = app;
    // When the event loop ends, while every screen still stands; and, for a run whose loop
    // never ends, when the application object goes. Nothing runs after a plain exit(),
    // which leaves the requests to the operating system.
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { shared().stopAll(); });
    qAddPostRoutine([] { shared().stopAll(); });
}

void HttpQueue::stopAll()
{
    // No callback: what they would reach is going away. A download that cannot resume
    // removes its partial file as it stops.
    const QList<HttpRequestPtr> all = m_operations;
    for (const HttpRequestPtr &r : all)
        r->stopSilently();
}

void HttpQueue::add(const HttpRequestPtr &request)
{
    if (!request)
        return;
    if (QCoreApplication::instance() && !Dispatch::isMainThread()) {
        Dispatch::main([this, request] { add(request); });
        return;
    }
    if (request->state() != HttpRequest::State::Ready || m_operations.contains(request))
        return;
    endWithApplication();
    m_operations.append(request);
    QObject::connect(request.get(), &HttpRequest::ended, request.get(),
                     [this, raw = request.get()] { remove(raw); });
    request->start();
}

void HttpQueue::remove(HttpRequest *request)
{
    m_operations.removeIf([request](const HttpRequestPtr &r) { return r.get() == request; });
}

void HttpQueue::cancelAllOwnedBy(const QObject *owner)
{
    if (!owner)
        return;
    QList<HttpRequestPtr> mine;
    for (const HttpRequestPtr &r : m_operations) {
        if (r->isOwnedBy(owner))
            mine.append(r);
    }
    cancelEach(mine);
}

void HttpQueue::cancelAll()
{
    // Cancelling removes each request from m_operations, so walk a copy.
    const QList<HttpRequestPtr> all = m_operations;
    cancelEach(all);
}

void HttpQueue::cancelEach(const QList<HttpRequestPtr> &requests)
{
    // The copies keep each request alive while it leaves the queue.
    for (const HttpRequestPtr &r : requests)
        r->clearCallbacksAndCancel();
}

} // namespace platform
