#pragma once

#include "platform/net/HttpError.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace platform {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// What the network thread is asked to do for one request: send it, follow its redirects,
// read, decode and bound its reply, and write a download's body to its file. The engine
// that does it is libcurl's, in the network library (NetBackend); HttpTransfers is its
// main-thread side.
struct HttpTransferOrder {
    QByteArray method = "GET";
    QUrl url;
    // Sent as they are, after Host; an empty value goes out as an empty header. The engine
    // adds no Accept, Expect or Connection of its own.
    HttpHeaders headers;
    // The body of anything but a GET or a HEAD (Content-Length is its length).
    QByteArray body;
    // Asks for "gzip, deflate" and decodes the reply; otherwise the caller's
    // Accept-Encoding goes out and the body comes as sent.
    bool decodeBody = false;

    // The most body a reply may bring after decoding, in memory or in the download's file
    // (what an earlier attempt left there counts); negative for none. The bytes read off
    // the wire for a body (its chunk framing and trailers included) count against it too.
    qint64 maxBodyBytes = -1;
    // Lower still for a reply that announces no length; negative: as maxBodyBytes.
    qint64 maxUnannouncedBodyBytes = -1;
    // The reply's head must be whole within this time, however its bytes arrive: counted
    // from the transfer's start for a request without a body (its name lookup and connect
    // included), from its body's last byte sent otherwise, while the upload and the body fail
    // when no byte moves for it. 0: no time-out.
    int timeoutMs = 10000;
    // The longest a reply may take from its head to its end; 0 for no limit.
    int replyTimeLimitMs = 120000;

    // Download: a 2xx reply's body goes to this file (a 206 after resumeFrom appends,
    // anything else truncates); other replies are kept in memory as usual.
    QString filePath;
    // Continue the file from its present length with a Range request; otherwise any old
    // file is removed before the request goes out.
    bool resume = false;

    // The proxy of a plain-http request, which the process took out of the environment at
    // start (ProxyEnvironment); empty: libcurl reads the environment itself. no_proxy holds
    // for it all the same.
    QByteArray proxy;
};

// The final reply's head (never that of a redirect or a 1xx).
struct HttpTransferHead {
    int status = 0;
    HttpHeaders headers;
    // The body bytes the reply announces (Content-Length, before decoding); -1 when it
    // does not say.
    qint64 bodyLength = -1;
    // A download: whether the body goes to the file, what the file held before it (the
    // resumed part; 0 when the file started over) and the whole file's expected size
    // (-1 when unknown).
    bool toFile = false;
    qint64 fileOffset = 0;
    qint64 expectedTotal = -1;
};

struct HttpTransferEnd {
    HttpError error = HttpError::None;
    QString errorString;
    // The whole body, unless it went to the file.
    QByteArray body;
};

// Told by the engine, on the network thread, what became of each transfer. A transfer
// cancelled by the caller is told nothing more.
class HttpTransferListener {
public:
    virtual ~HttpTransferListener() = default;
    virtual void transferHead(quint64 id, const HttpTransferHead &head) = 0;
    // Bytes written to a download's file since the last call.
    virtual void transferWrote(quint64 id, qint64 bytes) = 0;
    virtual void transferEnded(quint64 id, const HttpTransferEnd &end) = 0;
};

// The network thread. Every call may come from any thread and returns at once; calls act
// in the order made.
class HttpTransferEngine {
public:
    virtual ~HttpTransferEngine() = default;
    virtual void start(quint64 id, const HttpTransferOrder &order) = 0;
    // Stops the transfer and closes its connection; the listener hears nothing more of it.
    virtual void cancel(quint64 id) = 0;
    // Forgets every cookie kept so far.
    virtual void clearCookies() = 0;
    // Ends every transfer quietly and the thread with them; nothing is told after it returns.
    virtual void shutdown() = 0;
};

} // namespace platform
