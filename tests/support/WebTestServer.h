#pragma once

// A loopback HTTP server (cpp-httplib) for the web view and image loader tests, on a free port.

#include "platform/httpserver/ServerThread.h"

#include <httplib.h>

#include <QString>

#include <atomic>
#include <thread>

class WebTestServer {
public:
    WebTestServer()
    {
        server.set_tcp_nodelay(true);
        // One request per connection: a client's idle connection must not hold up stop().
        server.set_keep_alive_max_count(1);
    }
    ~WebTestServer() { stop(); }

    void start()
    {
        platform::serverthread::useListeningOptions(server);
        port = server.bind_to_any_port("127.0.0.1");
        thread = platform::serverthread::listen(server);
    }
    void stop()
    {
        server.stop();
        if (thread.joinable())
            thread.join();
    }
    QString url(const char *path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(QString::fromLatin1(path));
    }

    httplib::Server server;
    int port = 0;
    std::atomic<int> hits{0};

private:
    std::thread thread;
};
