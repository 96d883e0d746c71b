#pragma once

#include "platform/net/HttpRequest.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

namespace platform {

class HttpConnection;

// One HTTP/1.1 exchange over a connection of its own (TLS for https), with the request
// target written exactly as the URL holds it (a leading "//" stays: some servers route only
// the doubled form). Every request of HttpRequest and ImageLoader goes this way. The reply
// is read on the main thread as its bytes arrive, a few socket buffers at a time, so its
// reader's ceiling holds from the first byte of every reply, a redirected one included,
// however long that thread is held up: meanwhile nothing is read and the server waits.
// (Qt's HTTP client reads on a thread of its own, which hears of a reply's read buffer
// size only once it has begun the request, and reads without end before that when the main
// thread is slow to tell it.)
//
// The request goes out as: the method, the target, "Host", the caller's headers, the
// body's "Content-Length", "Connection: close". The reply body may be framed by
// Content-Length, chunked, or end with the connection. Redirects (301, 302, 303, 307, 308
// with a Location) are followed as browsers follow them: 307 and 308 repeat the method
// and body, the others become a GET without body (a HEAD stays a HEAD); never from https
// to http, and at most kMaxRedirects times. A method or header holding a line break is
// never written (it could smuggle in headers or a second request): the exchange fails.
// Main thread; used once.
class RawHttpExchange : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxRedirects = 50;
    // The most bytes of a reply's head (status line, header lines and their line ends),
    // and of any later line (chunk sizes, trailers), however they are split.
    static constexpr qsizetype kMaxHeadBytes = 64 * 1024;

    explicit RawHttpExchange(QObject *parent = nullptr);
    ~RawHttpExchange() override;

    void start(const QByteArray &method, const QUrl &url, const HttpHeaders &headers,
               const QByteArray &body);
    // Stops at once; no signal follows.
    void abort();

    // Reads a reply handed in piece by piece instead of one from a connection, as the
    // reply to `method` sent to `url` (for tests and the fuzz target): receive() as the
    // bytes arrive, receiveEnd() when the connection would close. A redirect ends the
    // exchange with HttpError::Other, there being no connection to follow it on.
    void startReceiving(const QByteArray &method, const QUrl &url);
    void receive(const QByteArray &bytes);
    void receiveEnd();

    // The encoded path as written (never normalised; "/" when empty) and the query.
    static QByteArray requestTarget(const QUrl &url);

signals:
    // Bytes moved in either direction.
    void progressed();
    // The final reply's status and headers (not those of a redirect or a 1xx). bodyLength
    // is how many body bytes the reply announces, -1 when it does not say.
    void headReceived(int status, const platform::HttpHeaders &headers, qint64 bodyLength);
    void bodyReceived(const QByteArray &chunk);
    // Once, at the end, unless aborted. A connection that closes inside a body of announced
    // length ends without an error: the receiver compares what arrived with bodyLength.
    void finished(platform::HttpError error, const QString &errorString);

private:
    enum class Phase { Idle, Status, Headers, LengthBody, OpenBody, ChunkSize, ChunkData, ChunkEnd, Trailer, Done };

    void connectTo(const QUrl &url);
    void dropSocket();
    void sendRequest();
    void onReadyRead();
    void onClosed();
    void process();
    bool readStatusLine(const QByteArray &line);
    void readHeaderLine(const QByteArray &line);
    void headComplete();
    void followRedirect(const QByteArray &location);
    bool takeLine(QByteArray &line);
    // False when the receiver stopped the exchange.
    bool emitBody(qsizetype count);
    void complete();
    void fail(HttpError error, const QString &text);

    QByteArray m_method;
    QUrl m_url;
    HttpHeaders m_headers;
    QByteArray m_body;
    int m_redirects = 0;

    QPointer<HttpConnection> m_socket;
    Phase m_phase = Phase::Idle;
    QByteArray m_buffer;
    int m_status = 0;
    HttpHeaders m_replyHeaders;
    qsizetype m_headBytes = 0;  // of the head being read, line ends included
    bool m_received = false;    // reading handed-in bytes, no connection
    qint64 m_remaining = 0;  // of the body or of the current chunk
};

} // namespace platform
