#pragma once

// Runs a bound cpp-httplib server on a thread of its own. Header-only, like
// ServerConnections.h: test servers use it without linking the file server.

#include <httplib.h>

#include <chrono>
#include <thread>

namespace platform::serverthread {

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
