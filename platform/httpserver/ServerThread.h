#pragma once

// Runs a bound cpp-httplib server on a thread of its own. Header-only, like
// ServerConnections.h: test servers use it without linking the file server.

#include <httplib.h>

#include <chrono>
#include <thread>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace platform::serverthread {

// How long a new connection may stay silent before its first request reaches a worker.
inline constexpr int kFirstRequestSeconds = 60;

// Options for a server's listening socket, given before it binds. Its address may be bound
// again at once (SO_REUSEADDR; not SO_REUSEPORT, the library's other default, which would let a
// second server share a port already taken). A connection reaches the server's workers once its
// first request has begun to arrive: the library waits for a connection's first request no
// longer than for the next one on an idle kept-alive connection (its keep-alive timeout) and
// then closes it unanswered, so a client held up between its connect and its send, as on a
// loaded machine, would lose its request.
inline void useListeningOptions(httplib::Server &server)
{
    server.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        int deferSeconds = kFirstRequestSeconds;
        setsockopt(sock, IPPROTO_TCP, TCP_DEFER_ACCEPT, &deferSeconds, sizeof(deferSeconds));
    });
}

// Starts server.listen_after_bind() on a new thread and returns that thread once the
// server's loop runs (or after about two seconds). httplib's stop() does nothing before
// the loop runs, so a stop that came sooner would leave the loop listening and its join
// hanging.
inline std::thread listen(httplib::Server &server)
{
    std::thread thread([&server] { server.listen_after_bind(); });
    for (int i = 0; i < 2000 && !server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return thread;
}

} // namespace platform::serverthread
