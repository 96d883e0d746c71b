#pragma once

// A raw TCP peer on a free loopback port, for what no well-behaved server sends: each
// connection is answered, on a thread of its own, by a behaviour that writes whatever it
// likes as fast as the socket takes it, until the client leaves or the peer is destroyed.
// The behaviour reads the requests it wants (readRequest) and writes with send(), which
// answers false once the client has gone.
//
//   testsupport::HostilePeer peer([](testsupport::HostilePeer::Connection &c) {
//       c.readRequest();
//       c.send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
//       while (c.send("1\r\nx\r\n")) {}
//   });
//   ... peer.url("/x") ...

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

class HostilePeer {
public:
    class Connection {
    public:
        Connection(int fd, HostilePeer *peer) : m_fd(fd), m_peer(peer) {}

        // The next request's head and body (by its Content-Length); empty when the client
        // closed or the peer stops.
        QByteArray readRequest()
        {
            for (;;) {
                const qsizetype end = m_buffer.indexOf("\r\n\r\n");
                if (end >= 0) {
                    const QByteArray head = m_buffer.left(end + 4);
                    qsizetype length = 0;
                    const qsizetype at = head.toLower().indexOf("content-length:");
                    if (at >= 0)
                        length = head.mid(at + 15, head.indexOf('\r', at) - at - 15).trimmed().toLongLong();
                    if (m_buffer.size() >= end + 4 + length) {
                        const QByteArray request = m_buffer.left(end + 4 + length);
                        m_buffer.remove(0, request.size());
                        ++m_peer->m_requests;
                        return request;
                    }
                }
                if (!readSome())
                    return {};
            }
        }

        // False once the client has gone or the peer stops.
        bool send(const QByteArray &bytes)
        {
            qsizetype sent = 0;
            while (sent < bytes.size()) {
                if (m_peer->m_stopping)
                    return false;
                pollfd p{m_fd, POLLOUT, 0};
                if (::poll(&p, 1, 50) <= 0)
                    continue;
                const ssize_t n = ::send(m_fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
                if (n <= 0)
                    return false;
                sent += n;
                m_peer->m_sent += n;
            }
            return true;
        }

        // Sleeps up to `ms`, less when the peer stops; false when it stops.
        bool pause(int ms)
        {
            for (int waited = 0; waited < ms; waited += 10) {
                if (m_peer->m_stopping)
                    return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            return !m_peer->m_stopping;
        }

        // Ends the connection with a reset instead of an orderly close.
        void reset()
        {
            linger hard{1, 0};
            ::setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        }

        // Waits until the client closes its end (or the peer stops).
        void awaitClose()
        {
            while (readSome()) {
            }
        }

    private:
        bool readSome()
        {
            char chunk[16384];
            while (!m_peer->m_stopping) {
                pollfd p{m_fd, POLLIN, 0};
                if (::poll(&p, 1, 50) <= 0)
                    continue;
                const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
                if (n <= 0)
                    return false;
                m_buffer.append(chunk, n);
                return true;
            }
            return false;
        }

        int m_fd;
        HostilePeer *m_peer;
        QByteArray m_buffer;
    };

    using Behaviour = std::function<void(Connection &)>;

    explicit HostilePeer(Behaviour behaviour) : m_behaviour(std::move(behaviour))
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int yes = 1;
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(m_listener, 64);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_acceptor = std::thread([this] { acceptLoop(); });
    }

    ~HostilePeer()
    {
        m_stopping = true;
        m_acceptor.join();
        std::lock_guard<std::mutex> locker(m_lock);
        for (std::thread &t : m_connections)
            t.join();
        ::close(m_listener);
    }

    HostilePeer(const HostilePeer &) = delete;
    HostilePeer &operator=(const HostilePeer &) = delete;

    quint16 port() const { return m_port; }
    QString url(const QString &path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path); }
    int connections() const { return m_connectionCount; }
    int requests() const { return m_requests; }
    qint64 sent() const { return m_sent; }
    // Connections whose behaviour has returned (the client left, or it was done).
    int closed() const { return m_closed; }

private:
    void acceptLoop()
    {
        while (!m_stopping) {
            pollfd p{m_listener, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            ++m_connectionCount;
            // Each write its own segment: a head sent a byte at a time arrives so.
            const int yes = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
            std::lock_guard<std::mutex> locker(m_lock);
            m_connections.emplace_back([this, fd] {
                Connection connection(fd, this);
                m_behaviour(connection);
                ::close(fd);
                ++m_closed;
            });
        }
    }

    Behaviour m_behaviour;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_connectionCount{0};
    std::atomic<int> m_requests{0};
    std::atomic<int> m_closed{0};
    std::atomic<qint64> m_sent{0};
    std::mutex m_lock;
    std::list<std::thread> m_connections;
    std::thread m_acceptor;
};

} // namespace testsupport
