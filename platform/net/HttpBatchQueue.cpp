/*
 * Moves requests from a pending list to a running list, up to the concurrency limit, and takes
 * them out again when their ended signal arrives. That signal drives the batch once go() has run:
 * onEnded() removes the request, runs its callback, then starts the next and checks whether the
 * lists are empty. m_going gates starting and is cleared before the end of the batch is reported,
 * so one go() reports it at most once.
 */
#include "platform/net/HttpBatchQueue.h"

namespace platform {

HttpBatchQueue::HttpBatchQueue(QObject *parent)
    : QObject(parent)
{
}

HttpBatchQueue::~HttpBatchQueue()
{
    reset();
}

void HttpBatchQueue::add(const HttpRequestPtr &request)
{
    if (!request || request->state() != HttpRequest::State::Ready)
        return;
    m_pending.append(request);
    // The lambdas hold the bare pointer: a shared one, stored in the request's own connection,
    // would keep the request alive for good.
    connect(request.get(), &HttpRequest::started, this, [this, raw = request.get()] {
        if (m_requestStarted)
            m_requestStarted(*raw);
    });
    connect(request.get(), &HttpRequest::ended, this, [this, raw = request.get()] { onEnded(raw); });
    if (m_going)
        startMore();
}

void HttpBatchQueue::go()
{
    if (m_going)
        return;
    m_going = true;
    startMore();
    // An empty batch ends here at once.
    finishIfDone();
}

void HttpBatchQueue::startMore()
{
    while (m_going && m_running.size() < m_maxConcurrent && !m_pending.isEmpty()) {
        const HttpRequestPtr next = m_pending.takeFirst();
        // Listed before start(), because a request can end inside that call and onEnded() ignores
        // one it finds in neither list.
        m_running.append(next);
        next->start();
    }
}

void HttpBatchQueue::onEnded(HttpRequest *request)
{
    HttpRequestPtr ended;
    // The pending list is searched too, as a request can be cancelled before its turn.
    for (QList<HttpRequestPtr> *list : {&m_running, &m_pending}) {
        for (qsizetype i = 0; i < list->size(); ++i) {
            if (list->at(i).get() == request) {
                ended = list->takeAt(i);
                break;
            }
        }
    }
    if (!ended)
        return;
    disconnect(request, nullptr, this, nullptr);
    const bool finished = request->state() == HttpRequest::State::Finished;
    const RequestCallback callback = finished ? m_requestFinished : m_requestFailed;
    if (callback)
        callback(*request);
    if (!finished && m_cancelsOnFailure && request->error() != HttpError::Cancelled)
        cancelAll();
    // While cancelling, a request that ends must not start the next one.
    if (m_cancelling)
        return;
    startMore();
    finishIfDone();
}

void HttpBatchQueue::finishIfDone()
{
    if (m_going && m_pending.isEmpty() && m_running.isEmpty()) {
        m_going = false;
        if (m_queueFinished)
            m_queueFinished();
    }
}

void HttpBatchQueue::reset()
{
    const QList<HttpRequestPtr> all = m_running + m_pending;
    m_running.clear();
    m_pending.clear();
    m_going = false;
    for (const HttpRequestPtr &r : all) {
        disconnect(r.get(), nullptr, this, nullptr);
        r->clearCallbacksAndCancel();
    }
}

void HttpBatchQueue::cancelAll()
{
    if (m_cancelling)
        return;
    // A copy, since cancel() re-enters onEnded(), which takes the request out of the lists.
    const QList<HttpRequestPtr> all = m_running + m_pending;
    m_cancelling = true;
    for (const HttpRequestPtr &r : all)
        r->cancel();
    m_cancelling = false;
    finishIfDone();
}

} // namespace platform
