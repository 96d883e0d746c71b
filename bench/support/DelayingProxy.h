#pragma once

// A loopback TCP forwarder that holds every byte for `oneWay` in each direction, as a network
// of twice that round trip would, and counts the connections it is asked for. A connection's
// first bytes towards the server wait one round trip more: the handshake a real network
// charges before a request can go. An end seen on either side is passed on after the same
// delay, so a server that closes after its reply closes the client's connection too.
// Threads of its own (a few per connection), none on the caller's.
//
//   benchsupport::DelayingProxy proxy(serverPort, std::chrono::milliseconds(25));
//   ... requests to 127.0.0.1:proxy.port() ...
//   proxy.connections();

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace benchsupport {

class DelayingProxy {
public:
    using Clock = std::chrono::steady_clock;

    DelayingProxy(uint16_t upstreamPort, std::chrono::milliseconds oneWay)
        : m_upstreamPort(upstreamPort), m_oneWay(oneWay)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address = loopback(0);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
            || ::listen(m_listener, 128) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_acceptor = std::thread([this] { acceptLoop(); });
    }

    ~DelayingProxy()
    {
        m_stopping = true;
        ::shutdown(m_listener, SHUT_RDWR);
        if (m_acceptor.joinable())
            m_acceptor.join();
        ::close(m_listener);
        std::lock_guard lock(m_linksLock);
        for (const auto &link : m_links) {
            ::shutdown(link->client, SHUT_RDWR);
            ::shutdown(link->server, SHUT_RDWR);
            for (Direction &d : link->directions) {
                {
                    std::lock_guard queueLock(d.lock);
                    d.stopped = true;
                }
                d.ready.notify_all();
            }
            for (std::thread &t : link->threads)
                t.join();
            ::close(link->client);
            ::close(link->server);
        }
    }

    DelayingProxy(const DelayingProxy &) = delete;
    DelayingProxy &operator=(const DelayingProxy &) = delete;

    // 0 when it could not listen.
    uint16_t port() const { return m_port; }
    // Connections accepted from clients so far.
    int connections() const { return m_accepted.load(); }

private:
    struct Chunk {
        Clock::time_point due;
        std::string bytes;  // empty: the end of this direction
    };
    struct Direction {
        int from = -1;
        int to = -1;
        std::mutex lock;
        std::condition_variable ready;
        std::deque<Chunk> queue;
        bool stopped = false;
    };
    struct Link {
        int client = -1;
        int server = -1;
        Clock::time_point usableAt;
        Direction directions[2];
        std::vector<std::thread> threads;
    };

    static sockaddr_in loopback(uint16_t port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    void acceptLoop()
    {
        while (!m_stopping) {
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) {
                if (m_stopping)
                    return;
                continue;
            }
            const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const sockaddr_in upstream = loopback(m_upstreamPort);
            if (::connect(server, reinterpret_cast<const sockaddr *>(&upstream), sizeof upstream) != 0) {
                ::close(server);
                ::close(client);
                continue;
            }
            const int on = 1;
            ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            ::setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            ++m_accepted;
            auto link = std::make_unique<Link>();
            link->client = client;
            link->server = server;
            link->usableAt = Clock::now() + 2 * m_oneWay;
            Link *l = link.get();
            l->directions[0].from = client;
            l->directions[0].to = server;
            l->directions[1].from = server;
            l->directions[1].to = client;
            for (int i = 0; i < 2; ++i) {
                Direction *d = &l->directions[i];
                const bool towardsServer = i == 0;
                l->threads.emplace_back([this, l, d, towardsServer] { readLoop(*l, *d, towardsServer); });
                l->threads.emplace_back([this, l, d] { writeLoop(*l, *d); });
            }
            std::lock_guard lock(m_linksLock);
            m_links.push_back(std::move(link));
        }
    }

    void readLoop(const Link &link, Direction &d, bool towardsServer)
    {
        std::string buffer(64 * 1024, '\0');
        for (;;) {
            const ssize_t n = ::read(d.from, buffer.data(), buffer.size());
            Clock::time_point due = Clock::now() + m_oneWay;
            if (towardsServer && due < link.usableAt + m_oneWay)
                due = link.usableAt + m_oneWay;
            {
                std::lock_guard lock(d.lock);
                d.queue.push_back({due, n > 0 ? buffer.substr(0, size_t(n)) : std::string()});
            }
            d.ready.notify_all();
            if (n <= 0)
                return;
        }
    }

    void writeLoop(const Link &link, Direction &d)
    {
        for (;;) {
            Chunk chunk;
            {
                std::unique_lock lock(d.lock);
                d.ready.wait(lock, [&d] { return d.stopped || !d.queue.empty(); });
                if (d.stopped)
                    return;
                const Clock::time_point due = d.queue.front().due;
                // A chunk is never put before one that came earlier: its due time is later.
                if (d.ready.wait_until(lock, due, [&d] { return d.stopped; }))
                    return;
                chunk = std::move(d.queue.front());
                d.queue.pop_front();
            }
            if (chunk.bytes.empty()) {
                ::shutdown(d.to, SHUT_WR);
                return;
            }
            size_t sent = 0;
            while (sent < chunk.bytes.size()) {
                const ssize_t n = ::send(d.to, chunk.bytes.data() + sent, chunk.bytes.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) {
                    // The other side has gone: both ends go, as a broken network path takes them.
                    ::shutdown(link.client, SHUT_RDWR);
                    ::shutdown(link.server, SHUT_RDWR);
                    return;
                }
                sent += size_t(n);
            }
        }
    }

    uint16_t m_upstreamPort;
    std::chrono::milliseconds m_oneWay;
    int m_listener = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_accepted{0};
    std::thread m_acceptor;
    std::mutex m_linksLock;
    std::vector<std::unique_ptr<Link>> m_links;
};

} // namespace benchsupport
