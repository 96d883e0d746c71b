#pragma once

// A reply body that does not end, for testing that a client gives up on it: `head` once,
// then `chunk` again and again, `pause` apart (none: as fast as the socket takes them),
// until the client goes away. So that a test of a client that never gives up still ends
// (and does not eat the machine), the server stops by itself after `giveUpAfter` bytes; set
// it well above what the client under test should take. A `log` tells the test what went
// out and whether the server saw the client leave.
//
//   server.Get("/endless", [log](const httplib::Request &, httplib::Response &res) {
//       testsupport::EndlessBody body;
//       body.framing = testsupport::EndlessFraming::UntilClose;
//       body.log = log;
//       testsupport::serveEndlessBody(res, body);
//   });

#include <httplib.h>

#include "support/TestSupport.h"

#include <QByteArray>
#include <QList>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace testsupport {

enum class EndlessFraming {
    Chunked,         // Transfer-Encoding: chunked, never the last chunk
    UntilClose,      // no length: the body would end with the connection
    HugeLength,      // a Content-Length of a terabyte
};

// Written by the server's thread, read by the test's.
struct EndlessBodyLog {
    std::atomic<qint64> sent{0};
    // A write failed: the client closed its end (the server's own write time-out aside).
    std::atomic<bool> clientLeft{false};
};

struct EndlessBody {
    EndlessFraming framing = EndlessFraming::Chunked;
    QByteArray chunk = QByteArray(64 * 1024, 'x');
    std::chrono::milliseconds pause{0};
    std::string contentType = "application/json";
    QByteArray head;
    qint64 giveUpAfter = 1024LL * 1024 * 1024;
    std::shared_ptr<EndlessBodyLog> log;
};

inline void serveEndlessBody(httplib::Response &res, const EndlessBody &body)
{
    const auto provide = [body](size_t offset, httplib::DataSink &sink) {
        if (qint64(offset) >= body.giveUpAfter)
            return false;
        if (body.pause.count() > 0)
            std::this_thread::sleep_for(body.pause);
        const QByteArray &bytes = offset == 0 && !body.head.isEmpty() ? body.head : body.chunk;
        const bool written = sink.write(bytes.constData(), size_t(bytes.size()));
        if (body.log) {
            if (written)
                body.log->sent += bytes.size();
            else
                body.log->clientLeft = true;
        }
        return written;
    };
    switch (body.framing) {
    case EndlessFraming::Chunked:
        res.set_chunked_content_provider(body.contentType, provide);
        break;
    case EndlessFraming::UntilClose:
        res.set_content_provider(body.contentType, provide);
        break;
    case EndlessFraming::HugeLength:
        res.set_content_provider(size_t(1) << 40, body.contentType,
                                 [provide](size_t offset, size_t, httplib::DataSink &sink) { return provide(offset, sink); });
        break;
    }
}

inline void serveEndlessBody(httplib::Response &res, EndlessFraming framing, const QByteArray &chunk,
                             std::chrono::milliseconds pause, const std::string &contentType = "application/json")
{
    EndlessBody body;
    body.framing = framing;
    body.chunk = chunk;
    body.pause = pause;
    body.contentType = contentType;
    serveEndlessBody(res, body);
}

// A hostile server's bodies at full socket speed, one route per framing (at `pattern` and
// the name: "<name>-chunked", "-until-close", "-huge-length"), answering GET and POST alike,
// each with its log (cleared when a request comes). "redirect-<name>-..." sends a request
// there with a 307, which keeps its method and body, "redirect-303-<name>-..." with a 303,
// after which it is a GET without body. Its writes wait a minute for a client that stops
// reading, so a failed write within seconds means the client closed the connection.
struct FastEndlessRoute {
    EndlessFraming framing;
    std::string name;
    std::shared_ptr<EndlessBodyLog> log = std::make_shared<EndlessBodyLog>();
};

inline QList<FastEndlessRoute> routeFastEndlessBodies(httplib::Server &server, const std::string &pattern,
                                                      const std::string &name, const std::string &contentType,
                                                      const QByteArray &head = {},
                                                      qint64 giveUpAfter = EndlessBody().giveUpAfter)
{
    server.set_write_timeout(60, 0);
    const QList<FastEndlessRoute> routes = {{EndlessFraming::Chunked, name + "-chunked"},
                                            {EndlessFraming::UntilClose, name + "-until-close"},
                                            {EndlessFraming::HugeLength, name + "-huge-length"}};
    for (const FastEndlessRoute &route : routes) {
        const auto serve = [route, contentType, head, giveUpAfter](const httplib::Request &, httplib::Response &res) {
            route.log->sent = 0;
            route.log->clientLeft = false;
            EndlessBody body;
            body.framing = route.framing;
            body.contentType = contentType;
            body.head = head;
            body.giveUpAfter = giveUpAfter;
            body.log = route.log;
            serveEndlessBody(res, body);
        };
        server.Get(pattern + route.name, serve);
        server.Post(pattern + route.name, serve);
        for (const int status : {307, 303}) {
            const auto redirect = [route, status](const httplib::Request &req, httplib::Response &res) {
                // The same leading slashes, so a raw "//" path stays one; a whole URL, as "//name"
                // alone would name a host.
                const std::string slashes = req.path.substr(0, req.path.find_first_not_of('/'));
                res.set_redirect("http://" + req.get_header_value("Host") + slashes + route.name, status);
            };
            const std::string from = pattern + (status == 307 ? "redirect-" : "redirect-303-") + route.name;
            server.Get(from, redirect);
            server.Post(from, redirect);
        }
    }
    return routes;
}

// The client refused the body after a bounded part of it (its read buffer and the sockets'
// hold a few MiB) and closed the connection, as the server finds within seconds.
inline void expectRefusedAndLeft(const EndlessBodyLog &log)
{
    EXPECT_TRUE(waitFor([&log] { return log.clientLeft.load(); }, std::chrono::seconds(10)))
        << "the server still sends after " << log.sent << " bytes";
    EXPECT_LT(log.sent, 64LL * 1024 * 1024);
}

} // namespace testsupport
