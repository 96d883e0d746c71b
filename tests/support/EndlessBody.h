#pragma once

// A reply body that does not end, for testing that a client gives up on it: `chunk` again
// and again, `pause` apart, until the client goes away. So that a test of a client that
// never gives up still ends (and does not eat the machine), the server stops by itself after
// `giveUpAfter` bytes; set it well above what the client under test should take.
//
//   server.Get("/endless", [](const httplib::Request &, httplib::Response &res) {
//       testsupport::serveEndlessBody(res, testsupport::EndlessFraming::Chunked, QByteArray(64 * 1024, 'x'), 1ms);
//   });

#include <httplib.h>

#include <QByteArray>

#include <chrono>
#include <string>
#include <thread>

namespace testsupport {

enum class EndlessFraming {
    Chunked,         // Transfer-Encoding: chunked, never the last chunk
    UntilClose,      // no length: the body would end with the connection
    HugeLength,      // a Content-Length of a terabyte
};

inline void serveEndlessBody(httplib::Response &res, EndlessFraming framing, const QByteArray &chunk,
                             std::chrono::milliseconds pause, const std::string &contentType = "application/json",
                             qint64 giveUpAfter = 256LL * 1024 * 1024)
{
    const auto provide = [chunk, pause, giveUpAfter](size_t offset, httplib::DataSink &sink) {
        if (qint64(offset) >= giveUpAfter)
            return false;
        if (pause.count() > 0)
            std::this_thread::sleep_for(pause);
        return sink.write(chunk.constData(), size_t(chunk.size()));
    };
    switch (framing) {
    case EndlessFraming::Chunked:
        res.set_chunked_content_provider(contentType, provide);
        break;
    case EndlessFraming::UntilClose:
        res.set_content_provider(contentType, provide);
        break;
    case EndlessFraming::HugeLength:
        res.set_content_provider(size_t(1) << 40, contentType,
                                 [provide](size_t offset, size_t, httplib::DataSink &sink) { return provide(offset, sink); });
        break;
    }
}

} // namespace testsupport
