#pragma once

#include "platform/net/HttpTransferEngine.h"

#include <QByteArray>

namespace platform {

// Reads the head lines of one transfer as the network library hands them over, one whole
// line at a time: the status line and headers of each redirect, interim reply (100 Continue
// and the like) and the final reply, then its trailers. It tells when the final head is
// whole, and refuses a transfer whose head lines together pass `maxBytes`, however they are
// split between heads, interim replies and trailers.
//
//   HttpHeadReader reader(256 * 1024);
//   switch (reader.readLine(line)) { case HttpHeadReader::Step::Final: ... }
class HttpHeadReader {
public:
    enum class Step {
        More,     // a line of a head (or a trailer) taken
        Skipped,  // the end of a head that is not the reply's: an interim reply or a redirect
        Final,    // the end of the final reply's head: status() and headers() tell it
        Invalid,  // not HTTP, or a head whose Content-Lengths disagree
        TooLong,  // past maxBytes
    };

    explicit HttpHeadReader(qint64 maxBytes) : m_maxBytes(maxBytes) {}

    Step readLine(const QByteArray &line);

    int status() const { return m_status; }
    const HttpHeaders &headers() const { return m_headers; }
    bool finalSeen() const { return m_final; }
    qint64 bytesRead() const { return m_bytes; }

    // "HTTP/1.1 200 OK", "HTTP/2 404": the status (100 to 999), or 0 when the line is none.
    static int statusOf(const QByteArray &line);
    // The body bytes the final head announces (-1: it does not say), for a reply to
    // `method`; false in *ok when its Content-Length is not a length.
    qint64 announcedLength(const QByteArray &method, bool *ok) const;
    // The whole file's size from "bytes 100-199/5000"; -1 when it does not say.
    static qint64 totalFromContentRange(const QByteArray &value);
    // The first header of that name (case-insensitive), empty when absent.
    static QByteArray valueOf(const HttpHeaders &headers, const char *name);

private:
    // Whether every Content-Length of the head names one length.
    bool lengthsAgree() const;

    qint64 m_maxBytes;
    qint64 m_bytes = 0;
    int m_status = 0;
    HttpHeaders m_headers;
    bool m_final = false;
    bool m_failed = false;
};

} // namespace platform
