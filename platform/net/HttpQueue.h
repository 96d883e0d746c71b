#pragma once

#include "platform/net/HttpRequest.h"

#include <QList>
#include <QPointer>

class QCoreApplication;
class QObject;

namespace platform {

// The shared queue every asynchronous request runs on. It holds each request until it
// has ended, lists them, and cancels them. A screen that goes away cancels only what it
// started (cancelAllOwnedBy): cancelling another screen's request would silently lose
// its result. Use from the main thread (add() may be called from any thread). When the
// application's event loop ends, or the application object goes, every request stops with
// no callback run.
class HttpQueue {
public:
    static HttpQueue &shared();

    // Starts the request (on the main thread) and keeps it until it has ended.
    void add(const HttpRequestPtr &request);

    // Requests added and not yet ended, in the order added.
    QList<HttpRequestPtr> operations() const { return m_operations; }
    int operationCount() const { return int(m_operations.size()); }

    // Each request runs its cancelled callback and nothing else.
    void cancelAllOwnedBy(const QObject *owner);
    // Every request, whoever started it (for shutting the app down and tests).
    void cancelAll();

private:
    void endWithApplication();
    // Every request stops with no callback run.
    void stopAll();
    void remove(HttpRequest *request);
    static void cancelEach(const QList<HttpRequestPtr> &requests);

    QList<HttpRequestPtr> m_operations;
    QPointer<QCoreApplication> m_application;
};

} // namespace platform
