/*
 * Writes one HTTP/1.1 request to a connection and parses the reply with a state machine held in
 * m_phase. start() leads through connectTo() to sendRequest() once the connection opens; reply
 * bytes collect in m_buffer, and process() consumes what it can, leaving a partial line for the
 * next read. A redirect goes back through connectTo() on the same object. complete() and fail()
 * move to Phase::Done and emit finished, while abort() moves there silently, so code that has
 * emitted a signal checks the phase before going on. startReceiving(), receive() and receiveEnd()
 * drive the same parser without a connection.
 */
#include "platform/net/RawHttpExchange.h"

#include "platform/foundation/NetBackend.h"
#include "platform/net/HttpConnection.h"

namespace platform {

namespace {

bool isSecure(const QUrl &url)
{
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

bool isHttp(const QUrl &url)
{
    // The host is what connectTo() opens, so "http:/path" is refused although its scheme fits.
    return url.isValid() && !url.host().isEmpty()
        && (isSecure(url) || url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0);
}

bool isFollowedRedirect(int status)
{
    // A 300 or 304 is not in the list, so it reaches the receiver as a final reply even with a
    // Location.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

QByteArray hostHeader(const QUrl &url)
{
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    const int port = url.port();
    if (port != -1 && port != (isSecure(url) ? 443 : 80))
        host += ':' + QByteArray::number(port);
    return host;
}

// A line break in a method or header would let the text after it pass for headers or a
// second request of its own.
bool writableAsHeaderLine(const QByteArray &text)
{
    return !text.contains('\r') && !text.contains('\n') && !text.contains('\0');
}

bool isWritable(const QByteArray &method, const HttpHeaders &headers)
{
    // A space would end the method early and shift the target on the request line; a colon in a
    // header's name would likewise cut the name short.
    if (method.isEmpty() || method.contains(' ') || !writableAsHeaderLine(method))
        return false;
    for (const auto &[name, value] : headers) {
        if (name.isEmpty() || name.contains(':') || !writableAsHeaderLine(name) || !writableAsHeaderLine(value))
            return false;
    }
    return true;
}

} // namespace

RawHttpExchange::RawHttpExchange(QObject *parent)
    : QObject(parent)
{
}

RawHttpExchange::~RawHttpExchange()
{
    dropSocket();
}

QByteArray RawHttpExchange::requestTarget(const QUrl &url)
{
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    // hasQuery() is also true for an empty query, so "/a?" keeps its question mark.
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    return target;
}

void RawHttpExchange::start(const QByteArray &method, const QUrl &url, const HttpHeaders &headers,
                            const QByteArray &body)
{
    if (m_phase != Phase::Idle)
        return;
    m_method = method;
    m_headers = headers;
    m_body = body;
    if (!isWritable(method, headers) || !isHttp(url)) {
        // Leaving Idle now makes a second start() a no-op while the failure is queued. An abort()
        // before it runs sets Done, and fail() then stays silent.
        m_phase = Phase::Status;
        // Reported from the event loop, as every other ending is.
        QMetaObject::invokeMethod(this, [this] {
            fail(HttpError::Other, QStringLiteral("The request cannot be written as HTTP"));
        }, Qt::QueuedConnection);
        return;
    }
    connectTo(url);
}

void RawHttpExchange::abort()
{
    m_phase = Phase::Done;
    dropSocket();
}

void RawHttpExchange::startReceiving(const QByteArray &method, const QUrl &url)
{
    if (m_phase != Phase::Idle)
        return;
    m_method = method;
    // Must be set before connectTo(), which then only resets the reply's state and returns without
    // opening a connection.
    m_received = true;
    connectTo(url);
}

void RawHttpExchange::receive(const QByteArray &bytes)
{
    if (!m_received || m_phase == Phase::Done)
        return;
    m_buffer += bytes;
    process();
}

void RawHttpExchange::receiveEnd()
{
    if (m_received)
        onClosed();
}

// Begins one hop with the previous reply's state cleared. m_redirects is left alone, because it
// counts over the whole exchange.
void RawHttpExchange::connectTo(const QUrl &url)
{
    m_url = url;
    m_phase = Phase::Status;
    m_buffer.clear();
    m_status = 0;
    m_replyHeaders.clear();
    m_headBytes = 0;
    if (m_received)
        return;

    const bool secure = isSecure(url);
    const NetBackendModule *network = NetBackend::module();
    if (!network) {
        // Queued so that finished is not emitted while start() is still running.
        QMetaObject::invokeMethod(this, [this] {
            fail(HttpError::Other, QStringLiteral("The network library cannot be loaded"));
        }, Qt::QueuedConnection);
        return;
    }
    HttpConnection *socket = network->makeConnection(secure, this);
    m_socket = socket;
    connect(socket, &HttpConnection::bytesWritten, this, &RawHttpExchange::progressed);
    connect(socket, &HttpConnection::readyRead, this, &RawHttpExchange::onReadyRead);
    // The rest of the reply may still be in the connection's buffer.
    connect(socket, &HttpConnection::closed, this, &RawHttpExchange::onClosed);
    connect(socket, &HttpConnection::failed, this, &RawHttpExchange::fail);
    connect(socket, &HttpConnection::opened, this, &RawHttpExchange::sendRequest);
    socket->open(url.host(QUrl::FullyEncoded), quint16(url.port(secure ? 443 : 80)));
}

// The order matters: with m_socket cleared and the signals disconnected first, nothing that
// abort() emits can come back into this object. Deletion is deferred because this often runs
// inside one of the connection's own signals.
void RawHttpExchange::dropSocket()
{
    if (!m_socket)
        return;
    HttpConnection *socket = m_socket;
    m_socket = nullptr;
    disconnect(socket, nullptr, this, nullptr);
    socket->abort();
    socket->deleteLater();
}

void RawHttpExchange::sendRequest()
{
    if (!m_socket)
        return;
    QByteArray out = m_method + ' ' + requestTarget(m_url) + " HTTP/1.1\r\n";
    if (headerValue(m_headers, "Host").isEmpty())
        out += "Host: " + hostHeader(m_url) + "\r\n";
    for (const auto &[name, value] : m_headers) {
        // Framing is this class's own: the length of the bytes sent, one exchange per connection.
        if (sameHeaderName(name, "Content-Length") || sameHeaderName(name, "Connection"))
            continue;
        out += name + ": " + value + "\r\n";
    }
    // A POST with an empty body still announces "Content-Length: 0", so the server does not have
    // to guess whether a body follows; a GET or HEAD without a body sends no length.
    if (!m_body.isEmpty() || (m_method != "GET" && m_method != "HEAD"))
        out += "Content-Length: " + QByteArray::number(m_body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += m_body;
    m_socket->write(out);
}

void RawHttpExchange::onReadyRead()
{
    emit progressed();
    // A slot connected to progressed() may have aborted the exchange, which clears m_socket.
    if (!m_socket || m_phase == Phase::Done)
        return;
    m_buffer += m_socket->readAll();
    process();
}

void RawHttpExchange::onClosed()
{
    // Remembered so that a change of connection during process() can be noticed. When bytes are
    // handed in, both pointers are null and compare equal, so the phase alone decides the outcome.
    HttpConnection *socket = m_socket;
    if ((!socket && !m_received) || m_phase == Phase::Done)
        return;
    if (socket)
        m_buffer += socket->readAll();
    process();
    // Ended, or a redirect read from the last bytes moved on to another connection.
    if (m_phase == Phase::Done || m_socket != socket)
        return;
    switch (m_phase) {
    case Phase::OpenBody:
    case Phase::LengthBody:
        complete();
        return;
    case Phase::Status:
        // Only a close with no unread byte counts as no reply at all. Part of a status line, such
        // as "HTTP/1.", stays in the buffer and is reported as a reply cut short.
        if (m_buffer.isEmpty()) {
            fail(HttpError::ConnectionClosed, QStringLiteral("The server closed the connection without replying"));
            return;
        }
        [[fallthrough]];
    default:
        fail(HttpError::ConnectionClosed, QStringLiteral("The connection closed inside the reply"));
    }
}

// Takes the next line off m_buffer without its line end; a bare line feed is accepted as well as
// CR LF. False means either that the line is still incomplete or that the exchange has failed, and
// process() stops for both. Head lines share one allowance: with 65000 bytes already counted, 536
// more fit the 65536 and 537 fail. Later lines are measured one by one.
bool RawHttpExchange::takeLine(QByteArray &line)
{
    // The limit counts the bytes of a line before its line feed is seen, so a reply is
    // refused alike whether it comes in one read or in many.
    const bool inHead = m_phase == Phase::Status || m_phase == Phase::Headers;
    const qsizetype end = m_buffer.indexOf('\n');
    const qsizetype lineBytes = end < 0 ? m_buffer.size() : end + 1;
    if ((inHead ? m_headBytes : 0) + lineBytes > kMaxHeadBytes) {
        fail(HttpError::InvalidReply, inHead ? QStringLiteral("The reply's head is too long")
                                             : QStringLiteral("The reply has a line too long to read"));
        return false;
    }
    if (end < 0)
        return false;
    if (inHead)
        m_headBytes += lineBytes;
    line = m_buffer.left(end);
    if (line.endsWith('\r'))
        line.chop(1);
    m_buffer.remove(0, end + 1);
    return true;
}

// Runs until the buffer is used up or the exchange ends. Phases that count bytes take whatever has
// arrived, the others wait for a whole line. The body "5\r\nhello\r\n0\r\n\r\n" goes through
// ChunkSize (5), ChunkData ("hello"), ChunkEnd (the empty line after the data), ChunkSize (0) and
// Trailer, whose empty line completes the reply.
void RawHttpExchange::process()
{
    const auto malformedChunks = [this] {
        fail(HttpError::InvalidReply, QStringLiteral("The reply's chunked body is malformed"));
    };
    QByteArray line;
    while (m_phase != Phase::Done && m_phase != Phase::Idle) {
        const bool byteCounted = m_phase == Phase::LengthBody || m_phase == Phase::ChunkData
            || m_phase == Phase::OpenBody;
        if (!byteCounted && !takeLine(line))
            return;
        switch (m_phase) {
        case Phase::Status:
            if (readStatusLine(line))
                m_phase = Phase::Headers;
            break;
        case Phase::Headers:
            if (line.isEmpty())
                headComplete();
            else
                readHeaderLine(line);
            break;
        case Phase::LengthBody:
        case Phase::ChunkData:
            // The minimum keeps bytes after this body or chunk in the buffer. With 10 bytes
            // remaining and 4 buffered, 4 are emitted and the next pass returns to wait for the
            // other 6.
            if (m_buffer.isEmpty() || !emitBody(qMin<qint64>(m_remaining, m_buffer.size())))
                return;
            if (m_remaining == 0 && m_phase == Phase::LengthBody)
                complete();
            else if (m_remaining == 0)
                m_phase = Phase::ChunkEnd;
            break;
        case Phase::OpenBody:
            // No length is known here, so only onClosed() can complete this phase.
            if (m_buffer.isEmpty() || !emitBody(m_buffer.size()))
                return;
            break;
        case Phase::ChunkSize: {
            const qsizetype semicolon = line.indexOf(';');
            bool ok = false;
            // The size is hexadecimal and anything after a semicolon is ignored: "1a;x=y" gives
            // 26. An empty line does not parse and fails the exchange.
            m_remaining = (semicolon < 0 ? line : line.left(semicolon)).trimmed().toLongLong(&ok, 16);
            if (!ok || m_remaining < 0)
                malformedChunks();
            else
                m_phase = m_remaining == 0 ? Phase::Trailer : Phase::ChunkData;
            break;
        }
        case Phase::ChunkEnd:
            if (line.isEmpty())
                m_phase = Phase::ChunkSize;
            else
                malformedChunks();
            break;
        case Phase::Trailer:
            if (line.isEmpty())
                complete();
            break;
        case Phase::Idle:
        case Phase::Done:
            return;
        }
    }
}

bool RawHttpExchange::readStatusLine(const QByteArray &line)
{
    // "HTTP/1.1 200 OK"
    const QList<QByteArray> parts = line.split(' ');
    bool ok = false;
    // "HTTP/1.1 404 Not Found" yields 404, and the reason text is ignored. When the shape is
    // wrong, toInt() is not called and ok stays false; "099" has the right shape but falls below
    // 100.
    const int status = parts.size() >= 2 && parts[0].startsWith("HTTP/") && parts[1].size() == 3
        ? parts[1].toInt(&ok) : 0;
    if (!ok || status < 100) {
        fail(HttpError::InvalidReply, QStringLiteral("The server did not answer in HTTP"));
        return false;
    }
    m_status = status;
    return true;
}

void RawHttpExchange::readHeaderLine(const QByteArray &line)
{
    const qsizetype colon = line.indexOf(':');
    if (colon > 0)
        m_replyHeaders.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
}

void RawHttpExchange::headComplete()
{
    // An interim reply (100 Continue and the like) comes before the real one.
    if (m_status < 200) {
        // Without this reset, the interim reply's headers would mix with the final ones and its
        // bytes would count against the final head's limit.
        m_replyHeaders.clear();
        m_headBytes = 0;
        m_phase = Phase::Status;
        return;
    }
    const QByteArray location = headerValue(m_replyHeaders, "Location");
    if (isFollowedRedirect(m_status) && !location.isEmpty()) {
        followRedirect(location);
        return;
    }
    const bool noBody = m_method == "HEAD" || m_status == 204 || m_status == 304;
    const bool chunked = headerValue(m_replyHeaders, "Transfer-Encoding").toLower().contains("chunked");
    const QByteArray declared = headerValue(m_replyHeaders, "Content-Length");
    qint64 length = -1;
    // Chunked framing takes precedence over a Content-Length, which is then not even parsed. For a
    // reply without a body, such as one to HEAD, the length also stays -1, whatever the header
    // says.
    if (!noBody && !chunked && !declared.isEmpty()) {
        bool ok = false;
        length = declared.toLongLong(&ok);
        if (!ok || length < 0) {
            fail(HttpError::InvalidReply, QStringLiteral("The reply's Content-Length is not a number"));
            return;
        }
    }
    // Phase and count are set before headReceived is emitted, so an abort() from its slot is not
    // overwritten afterwards.
    m_phase = chunked ? Phase::ChunkSize : length >= 0 ? Phase::LengthBody : Phase::OpenBody;
    m_remaining = qMax<qint64>(length, 0);
    emit headReceived(m_status, m_replyHeaders, length);
    if (m_phase == Phase::Done)
        return;
    // Completed here because process() would otherwise wait for bytes that need never come, as
    // after "Content-Length: 0".
    if (noBody || (m_phase == Phase::LengthBody && m_remaining == 0))
        complete();
}

void RawHttpExchange::followRedirect(const QByteArray &location)
{
    const QUrl next = m_url.resolved(QUrl::fromEncoded(location));
    // Incremented before the comparison, so 50 redirects are followed and the 51st fails.
    if (++m_redirects > kMaxRedirects) {
        fail(HttpError::Other, QStringLiteral("Too many redirects"));
        return;
    }
    if (!isHttp(next)) {
        fail(HttpError::InvalidReply, QStringLiteral("Cannot follow the redirect to %1").arg(QString::fromLatin1(location)));
        return;
    }
    if (isSecure(m_url) && !isSecure(next)) {
        fail(HttpError::Other, QStringLiteral("Refused the redirect from https to %1").arg(next.toString()));
        return;
    }
    if (m_status != 307 && m_status != 308) {
        if (m_method != "HEAD")
            m_method = "GET";
        // Content-Type described the body that is dropped here, so it goes too; the caller's other
        // headers are sent again on the next hop.
        m_body.clear();
        m_headers.removeIf([](const auto &h) { return sameHeaderName(h.first, "Content-Type"); });
    }
    if (m_received) {
        fail(HttpError::Other, QStringLiteral("Cannot follow the redirect of a reply read without a connection"));
        return;
    }
    // The old connection must go before connectTo() overwrites m_socket. Any body of the redirect
    // reply is discarded with the buffer, so process() finds nothing to read and returns.
    dropSocket();
    connectTo(next);
}

bool RawHttpExchange::emitBody(qsizetype count)
{
    // The bytes leave the buffer and the count before the signal, so a slot runs with both already
    // up to date.
    const QByteArray chunk = m_buffer.left(count);
    m_buffer.remove(0, count);
    m_remaining -= count;
    if (!chunk.isEmpty())
        emit bodyReceived(chunk);
    // The receiver may have stopped the exchange.
    return m_phase != Phase::Done;
}

void RawHttpExchange::complete()
{
    // Done is set before the signal, and process() ends its loop on it once the slot returns.
    m_phase = Phase::Done;
    dropSocket();
    emit finished(HttpError::None, QString());
}

void RawHttpExchange::fail(HttpError error, const QString &text)
{
    // The first ending wins: a failure that arrives after completion, an abort or another failure
    // emits nothing.
    if (m_phase == Phase::Done)
        return;
    m_phase = Phase::Done;
    dropSocket();
    emit finished(error, text);
}

} // namespace platform
