#include "platform/net/HttpTransfer.h"

#include "platform/foundation/NetBackend.h"
#include "platform/foundation/ProxyEnvironment.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>

#include <algorithm>
#include <limits>

namespace platform {

// The main thread's side of the network thread: it starts the engine with the first
// transfer, hands each event back to the main thread as a small queued call, and drops
// those of transfers that are gone. Never destroyed, as the queue: the engine stops with
// the application instead.
class HttpTransferHub final : public QObject, public HttpTransferListener {
public:
    HttpTransferEngine *runningEngine() const { return m_engine; }

    static HttpTransferHub &shared()
    {
        static auto *hub = new HttpTransferHub;
        return *hub;
    }

    // Null when the network library cannot be opened.
    HttpTransferEngine *engine()
    {
        if (!m_engine) {
            const NetBackendModule *network = NetBackend::module();
            if (!network)
                return nullptr;
            m_engine = network->makeEngine(this);
            // Every transfer stops quietly with the application; nothing reaches a main
            // thread that has gone.
            qAddPostRoutine([] { shared().stopEngine(); });
        }
        return m_engine;
    }

    quint64 add(HttpTransfer *transfer)
    {
        const quint64 id = ++m_lastId;
        m_live.insert(id, transfer);
        return id;
    }

    void forget(quint64 id)
    {
        m_live.remove(id);
        QMutexLocker locker(&m_writesLock);
        m_unreportedWrites.remove(id);
    }

    // Network thread.
    void transferHead(quint64 id, const HttpTransferHead &head) override
    {
        QMetaObject::invokeMethod(this, [this, id, head] {
            if (HttpTransfer *transfer = m_live.value(id))
                emit transfer->headReceived(head);
        }, Qt::QueuedConnection);
    }

    void transferWrote(quint64 id, qint64 bytes) override
    {
        // One call at a time on its way: a main thread that falls behind finds the sum.
        {
            QMutexLocker locker(&m_writesLock);
            qint64 &pending = m_unreportedWrites[id];
            pending += bytes;
            if (pending != bytes)
                return;
        }
        QMetaObject::invokeMethod(this, [this, id] { reportWrites(id); }, Qt::QueuedConnection);
    }

    void transferEnded(quint64 id, const HttpTransferEnd &end) override
    {
        QMetaObject::invokeMethod(this, [this, id, end] {
            reportWrites(id);
            HttpTransfer *transfer = m_live.take(id);
            if (transfer) {
                transfer->m_running = false;
                emit transfer->finished(end);
            }
        }, Qt::QueuedConnection);
    }

private:
    void reportWrites(quint64 id)
    {
        qint64 bytes = 0;
        {
            QMutexLocker locker(&m_writesLock);
            bytes = m_unreportedWrites.take(id);
        }
        HttpTransfer *transfer = m_live.value(id);
        if (transfer && bytes > 0)
            emit transfer->wrote(bytes);
    }

    void stopEngine()
    {
        HttpTransferEngine *engine = m_engine;
        m_engine = nullptr;
        if (engine) {
            engine->shutdown();
            delete engine;
        }
    }

    HttpTransferEngine *m_engine = nullptr;
    quint64 m_lastId = 0;
    QHash<quint64, QPointer<HttpTransfer>> m_live;
    QMutex m_writesLock;
    QHash<quint64, qint64> m_unreportedWrites;
};

HttpTransfer::HttpTransfer(QObject *parent)
    : QObject(parent)
{
}

HttpTransfer::~HttpTransfer()
{
    abort();
}

void HttpTransfer::start(const HttpTransferOrder &order)
{
    if (m_id)
        return;
    HttpTransferHub &hub = HttpTransferHub::shared();
    m_id = hub.add(this);
    m_running = true;
    HttpTransferEngine *engine = hub.engine();
    if (!engine) {
        hub.transferEnded(m_id, {HttpError::Other, QStringLiteral("The network library cannot be loaded"), {}});
        return;
    }
    HttpTransferOrder stretched = order;
    if (stretched.url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0)
        stretched.proxy = ProxyEnvironment::httpProxy();
    const double factor = NetBackend::timeoutFactor();
    if (factor != 1.0 && stretched.timeoutMs > 0)
        stretched.timeoutMs = int(std::min(double(stretched.timeoutMs) * factor, double(std::numeric_limits<int>::max())));
    engine->start(m_id, stretched);
}

void HttpTransfer::abort()
{
    if (!m_running)
        return;
    m_running = false;
    HttpTransferHub &hub = HttpTransferHub::shared();
    hub.forget(m_id);
    if (HttpTransferEngine *engine = hub.runningEngine())
        engine->cancel(m_id);
}

void HttpTransfer::clearCookies()
{
    if (HttpTransferEngine *engine = HttpTransferHub::shared().runningEngine())
        engine->clearCookies();
}

} // namespace platform
