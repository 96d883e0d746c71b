#pragma once

#include "platform/net/HttpTransferEngine.h"

#include <QHash>

#include <curl/curl.h>

#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>


namespace platform {

// The app's HTTP client: libcurl's multi interface on one thread of its own. Connections
// are kept alive and reused (at most kMaxPerHost at once to a host; transfers beyond wait
// for a slot, and their clocks start when they get one), cookies are kept for the run and
// shared by every transfer, and proxies come from the environment (http_proxy, https_proxy,
// no_proxy; the process keeps loopback out of them at start, see ProxyEnvironment).
//
// A request with a body (anything but GET and HEAD) is sent once: libcurl sends a request
// again when a reused connection closes before answering, and a POST may already have been
// acted on. It takes a kept connection only when that has been idle for under a second (a
// connection found closed is left for a fresh one before anything is sent); once its whole
// body has been handed over, a closed connection fails the call instead of sending it again
// (the body is rewound for each redirect followed, and for a retry only while it has not all
// been handed over). Without a body the head is the whole request: it goes on a fresh
// connection.
//
// A kept connection carries only what was asked: one that brought bytes past its reply's end,
// or on which bytes arrived while it was idle, is never used again (plain HTTP; over TLS the
// records cannot be read from outside), and a reply with two Content-Lengths that disagree is
// refused. A name lookup never holds the thread: a transfer whose lookup still runs ends at
// once, leaving the lookup to finish on its own.
//
// Everything a reply brings is read, decoded, bounded and (for a download) written here;
// the listener hears of a head, of bytes written to a file and of the end, never of bytes
// in flight. A reply's ceilings hold from its first byte (see HttpTransferOrder), and so does
// a bound on its heads: every status and header line of every hop, interim reply and
// trailer of one transfer together, kMaxHeadBytes at most.
class CurlEngine final : public HttpTransferEngine {
public:
    static constexpr int kMaxPerHost = 6;
    static constexpr int kMaxRedirects = 50;
    static constexpr qint64 kMaxHeadBytes = 256 * 1024;
    static constexpr int kKeptConnections = 32;
    // A request with a body goes on a kept connection only when it has been idle for no more
    // than this many whole seconds (libcurl's count: 0 is under a second), inside the shortest
    // keep-alive servers use, so that the server has not begun to close it as it arrives.
    static constexpr long kBodyReuseIdleSeconds = 0;
    static constexpr std::chrono::milliseconds kWriteReportInterval{25};

    explicit CurlEngine(HttpTransferListener *listener);
    ~CurlEngine() override;

    void start(quint64 id, const HttpTransferOrder &order) override;
    void cancel(quint64 id) override;
    void clearCookies() override;
    void shutdown() override;

    struct Transfer;

private:
    using Clock = std::chrono::steady_clock;
    struct Command {
        enum class Kind { Start, Cancel, ClearCookies } kind;
        quint64 id = 0;
        HttpTransferOrder order;
    };

    struct SocketInfo {
        int localPort = 0;       // 0 until the socket is bound
        QByteArray localAddress;
    };

    void post(Command command);
    // Whether a cancel of `id` is posted and not yet taken by the network thread; m_lock held.
    bool cancelWaits(quint64 id) const;
    void run();
    void apply(Command &command);
    void begin(std::unique_ptr<Transfer> transfer);
    void admitWaiting(const QByteArray &hostKey);
    void finishDone();
    void enforceDeadlines(Clock::time_point now);
    // Tells the listener what downloads wrote and have not told for a while.
    void reportWrites(Clock::time_point now);
    // Ends the transfer; the listener hears of it unless `quietly`.
    void end(quint64 id, HttpError error, const QString &text, bool quietly = false);
    // How long the thread may sleep in its poll: -1 while nothing is due.
    int nextWakeMs(Clock::time_point now) const;
    // Ends every running transfer with `text`: the multi handle itself failed.
    void failRunning(const QString &text);
    // Shuts the socket of the connection whose local end is `address`:`port` (only when bytes
    // wait on it, if so asked), so that libcurl finds it closed and never sends on it again.
    void shutConnection(const QByteArray &address, int port, bool onlyWithBytesWaiting);

    static curl_socket_t onOpenSocket(void *self, curlsocktype purpose, struct curl_sockaddr *address);
    static int onCloseSocket(void *self, curl_socket_t fd);

    HttpTransferListener *m_listener;
    CURLM *m_multi = nullptr;
    CURLSH *m_share = nullptr;

    std::mutex m_lock;
    std::deque<Command> m_commands;
    bool m_quit = false;
    bool m_stopped = false;
    std::thread m_thread;

    // Network thread only.
    bool m_quitting = false;
    QHash<quint64, Transfer *> m_transfers;                // every transfer, running or waiting
    QHash<QByteArray, int> m_runningPerHost;
    QHash<QByteArray, std::deque<quint64>> m_waitingPerHost;
    QHash<int, SocketInfo> m_sockets;                       // every socket libcurl has open
};

} // namespace platform
