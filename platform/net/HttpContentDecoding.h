#pragma once

#include <QByteArray>

#include <optional>

namespace platform {

// The body of a reply as the server meant it, from the bytes that came with its
// "Content-Encoding". The network thread asks for gzip and deflate only and decodes them
// here itself: libcurl's decoder passes a stream cut short for a whole one, and takes
// codings never asked for.
//
// A body decodes only when it is one whole stream of each named coding, in the order the
// header lists them, and nothing follows the stream: a cut stream, bytes after its end, a
// coding not asked for ("br", "compress", ...) or a body that grows past 10 MiB at more
// than 40 times its size (a "zip bomb") give nothing. "deflate" is the zlib format;
// a body without a zlib header is read as a bare deflate stream, as some servers send it.
class HttpContentDecoding {
public:
    HttpContentDecoding() = delete;

    // The body unchanged for no coding or "identity". With maxSize >= 0, a body that decodes
    // to more than maxSize bytes (at any step) gives nothing, found before more is made.
    static std::optional<QByteArray> decode(const QByteArray &body, const QByteArray &contentEncoding,
                                            qsizetype maxSize = -1);

    // The "Accept-Encoding" of every request that keeps its body in memory.
    static constexpr const char *kAcceptedEncodings = "gzip, deflate";
};

} // namespace platform
