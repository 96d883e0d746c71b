#include "platform/net/HttpQueue.h"

#include "platform/foundation/Dispatch.h"

#include <QCoreApplication>

namespace platform {

HttpQueue &HttpQueue::shared()
{
    static HttpQueue queue;
    return queue;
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
