#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace platform {

// The embedded HTTP file server that hands downloaded videos to the movie player: it
// serves one document root on 127.0.0.1 only (never on the network, never announced),
// GET and HEAD only, with Range support (206 and Content-Range). Any path that leaves the
// document root ("..", encoded dots, symbolic links out) is answered 404.
//
// Loopback is open to every local user, so a file is served only below the run's secret
// first segment (Config::fileServerPathPrefix(), in every address Config::fileServerUrl()
// makes): "/<prefix>/vedio.mp4" names "vedio.mp4" of the root, and any request without the
// prefix is answered 404 whatever its method, and its connection closed.
//
// A request head must arrive whole within idleTimeout() of the connection's start or, on a
// kept-alive connection, of the end of the previous reply; a connection that sends nothing or
// trickles its head ends then. Heads are read for up to kMaxWaitingConnections connections at
// once, the oldest dropped for a newer one. kMaxConnections requests with the prefix are
// answered at once; one that finds every worker busy takes the worker of the connection idle
// longest between requests, else it waits its turn. A request being answered is never cut for
// another.
//
// A file still being downloaded is announced at its expected length (from the length
// provider, asked with the requested file's path below the root, e.g. "vedio.mp4") and
// bytes not yet on disk are waited for, up to growthTimeout() without progress. With no
// provider, or a provided length of 0 or one smaller than the file, the file's real size is
// announced.
//
// start() and stop() are for the main thread; the server answers on its own threads, so
// the length provider must be thread-safe.
class FileServer {
public:
    using LengthProvider = std::function<qint64(const QString &file)>;

    FileServer();
    ~FileServer();
    FileServer(const FileServer &) = delete;
    FileServer &operator=(const FileServer &) = delete;

    void setDocumentRoot(const QString &path) { m_root = path; }
    QString documentRoot() const { return m_root; }
    // Config::fileServerPort() unless set; 0 takes any free port (see listeningPort()).
    void setPort(quint16 port) { m_port = port; }
    quint16 port() const { return m_port; }
    // The Bonjour service type, kept for callers; nothing is announced.
    void setType(const QString &type) { m_type = type; }
    QString type() const { return m_type; }

    void setLengthProvider(LengthProvider provider) { m_lengthProvider = std::move(provider); }
    void setGrowthTimeout(std::chrono::milliseconds timeout) { m_growthTimeout = timeout; }
    std::chrono::milliseconds growthTimeout() const { return m_growthTimeout; }
    // Whole seconds, at least one; set before start().
    void setIdleTimeout(std::chrono::seconds timeout) { m_idleTimeout = timeout; }
    std::chrono::seconds idleTimeout() const { return m_idleTimeout; }
    static constexpr int kMaxConnections = 8;
    static constexpr int kMaxWaitingConnections = 32;

    // False (with the reason in `error`) when the port cannot be taken; the first such
    // failure is logged. Starting a running server does nothing.
    bool start(QString *error = nullptr);
    // Ends every connection and releases the port.
    void stop();
    bool isRunning() const { return m_running != nullptr; }
    quint16 listeningPort() const;

    struct Running;

private:
    QString m_root;
    quint16 m_port;
    QString m_type;
    LengthProvider m_lengthProvider;
    std::chrono::milliseconds m_growthTimeout {20000};
    std::chrono::seconds m_idleTimeout {5};
    bool m_failureLogged = false;
    std::unique_ptr<Running> m_running;
};

} // namespace platform
