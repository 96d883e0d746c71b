#pragma once

#include "platform/net/HttpTransferEngine.h"

#include <QObject>

namespace platform {

// One request handed to the network thread, as the main thread sees it: a head, the bytes
// a download has written to its file so far, and the end, each as a signal on the main
// thread. Every request of HttpRequest and ImageLoader goes this way.
//
// What the network thread holds of a transfer is bounded whatever the main thread does: a
// reply in memory is at most its ceiling, and a download's progress is one running count,
// however long the main thread takes to hear of it.
//
//   auto *transfer = new HttpTransfer(this);
//   connect(transfer, &HttpTransfer::finished, this, [](const HttpTransferEnd &end) { ... });
//   transfer->start(order);
//
// Main thread; used once.
class HttpTransfer : public QObject {
    Q_OBJECT
public:
    explicit HttpTransfer(QObject *parent = nullptr);
    // Aborts a transfer still running.
    ~HttpTransfer() override;

    void start(const HttpTransferOrder &order);
    // Stops at once and closes the connection; no signal follows.
    void abort();

    // Forgets every cookie a server has set: the next person's requests carry none of the
    // last one's session.
    static void clearCookies();

signals:
    void headReceived(const platform::HttpTransferHead &head);
    // Bytes written to the download's file since the last signal.
    void wrote(qint64 bytes);
    // Once, at the end, unless aborted.
    void finished(const platform::HttpTransferEnd &end);

private:
    friend class HttpTransferHub;

    quint64 m_id = 0;
    bool m_running = false;
};

} // namespace platform
