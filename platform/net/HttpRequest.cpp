#include "platform/net/HttpRequest.h"

#include "platform/foundation/Dispatch.h"
#include "platform/net/HttpContentDecoding.h"
#include "platform/net/HttpQueue.h"
#include "platform/net/NetworkActivityIndicator.h"
#include "platform/net/RawHttpExchange.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <QThread>

#include <cstdio>

#include <unistd.h>

namespace platform {

namespace {

// Without an application there is no other thread to hand the work to.
bool onMainThread()
{
    return !QCoreApplication::instance() || Dispatch::isMainThread();
}

// Temporary files being written now (main thread only): two downloads into one file
// would interleave their bytes. Never destroyed, like the queue whose requests release
// their claims: no destructor at exit may find it gone.
QSet<QString> &activeDownloads()
{
    static auto *paths = new QSet<QString>;
    return *paths;
}

qint64 totalFromContentRange(const QByteArray &value)
{
    // "bytes 100-199/5000"
    const qsizetype slash = value.lastIndexOf('/');
    if (slash < 0)
        return -1;
    bool ok = false;
    const qint64 total = value.mid(slash + 1).trimmed().toLongLong(&ok);
    return ok ? total : -1;
}

// Puts the finished download `from` at `to` in one step, so that the file there stays as it
// was until the whole new one takes its place. With `keepFrom`, `to` becomes another name of
// `from`'s bytes (a copy where the file system has no links).
bool httpRequestPlace(const QString &from, const QString &to, bool keepFrom)
{
    const QByteArray target = QFile::encodeName(to);
    if (!keepFrom && ::rename(QFile::encodeName(from).constData(), target.constData()) == 0)
        return true;
    // A second name, or a target on another file system: made beside the target first.
    const QString side = to + QStringLiteral(".placing");
    const QByteArray sideName = QFile::encodeName(side);
    QFile::remove(side);
    const bool made = ::link(QFile::encodeName(from).constData(), sideName.constData()) == 0 || QFile::copy(from, side);
    const bool placed = made && ::rename(sideName.constData(), target.constData()) == 0;
    // A rename between two names of one file leaves both.
    QFile::remove(side);
    if (!placed)
        return false;
    if (!keepFrom)
        QFile::remove(from);
    return true;
}

} // namespace

bool sameHeaderName(const QByteArray &a, const QByteArray &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QByteArray headerValue(const HttpHeaders &headers, const QByteArray &name)
{
    for (const auto &h : headers) {
        if (sameHeaderName(h.first, name))
            return h.second;
    }
    return {};
}

void replaceHeader(HttpHeaders &headers, const QByteArray &name, const QByteArray &value)
{
    headers.removeIf([&name](const auto &h) { return sameHeaderName(h.first, name); });
    headers.append({name, value});
}

std::shared_ptr<HttpRequest> HttpRequest::create(const QUrl &url)
{
    std::shared_ptr<HttpRequest> request(new HttpRequest(url));
    QCoreApplication *app = QCoreApplication::instance();
    // Replies and timers live on the main thread, whoever builds the request.
    if (app && !onMainThread())
        request->moveToThread(app->thread());
    return request;
}

HttpRequest::HttpRequest(const QUrl &url)
    : m_url(url)
{
    m_timer.setParent(this);
    m_replyTimer.setParent(this);
    m_file.setParent(this);
    m_timer.setSingleShot(true);
    m_replyTimer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        abortTransfer();
        fail(HttpError::Timeout, QStringLiteral("The request timed out"));
    });
    connect(&m_replyTimer, &QTimer::timeout, this, [this] {
        abortTransfer();
        fail(HttpError::Timeout, QStringLiteral("The reply took longer than %1 ms").arg(replyTimeLimit()));
    });
}

HttpRequest::~HttpRequest()
{
    releaseTransport();
    if (m_state == State::Running)
        NetworkActivityIndicator::shared().requestEnded();
    releaseTemporary();
}

QByteArray HttpRequest::effectiveMethod() const
{
    const QByteArray method = m_method.isEmpty() ? QByteArray("GET") : m_method.toUpper();
    const bool carriesBody = !m_body.isEmpty() || !m_fields.isEmpty() || !m_files.isEmpty();
    return method == "GET" && carriesBody ? QByteArray("POST") : method;
}

void HttpRequest::setHeader(const QByteArray &name, const QByteArray &value)
{
    replaceHeader(m_headers, name, value);
}

QByteArray HttpRequest::header(const QByteArray &name) const
{
    return headerValue(m_headers, name);
}

void HttpRequest::addFormField(const QString &name, const QString &value)
{
    m_fields.append({name, value});
}

void HttpRequest::setFormField(const QString &name, const QString &value)
{
    for (auto &field : m_fields) {
        if (field.first == name) {
            field.second = value;
            return;
        }
    }
    addFormField(name, value);
}

void HttpRequest::addFile(const QByteArray &data, const QString &fileName, const QString &contentType,
                          const QString &partName)
{
    m_files.append({data, fileName, contentType, partName});
}

void HttpRequest::setOwner(QObject *owner)
{
    disconnect(m_ownerWatch);
    m_ownerAddress = owner;
    if (owner) {
        // No callback at all: the owner is half destroyed, and callbacks reach for it.
        m_ownerWatch = connect(owner, &QObject::destroyed, this, &HttpRequest::stopSilently);
    }
}

QString HttpRequest::temporaryFileDownloadPath() const
{
    if (!m_temporary.isEmpty() || m_destination.isEmpty())
        return m_temporary;
    return m_destination + QStringLiteral(".download");
}

void HttpRequest::clearCallbacks()
{
    // The callbacks die only once every member is cleared and this request is held: what
    // they capture may reach back into this request (or release it) as it is destroyed.
    const auto self = weak_from_this().lock();
    const Callback started = std::move(m_started), finished = std::move(m_finished),
                   failed = std::move(m_failed), cancelled = std::move(m_cancelled);
    const ProgressCallback bytesReceived = std::move(m_bytesReceived);
    const LengthCallback totalLength = std::move(m_totalLength);
    m_started = m_finished = m_failed = m_cancelled = nullptr;
    m_bytesReceived = nullptr;
    m_totalLength = nullptr;
}

void HttpRequest::startAsynchronous()
{
    HttpQueue::shared().add(shared_from_this());
}

bool HttpRequest::startSynchronous()
{
    if (!onMainThread()) {
        bool finished = false;
        QMetaObject::invokeMethod(this, [this, &finished] { finished = startSynchronous(); },
                                  Qt::BlockingQueuedConnection);
        return finished;
    }
    if (m_state != State::Ready)
        return m_state == State::Finished;
    const auto self = shared_from_this();
    QEventLoop loop;
    connect(this, &HttpRequest::ended, &loop, &QEventLoop::quit);
    start();
    if (!isEnded())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return m_state == State::Finished;
}

void HttpRequest::cancel()
{
    if (isEnded())
        return;
    const auto self = shared_from_this();
    abortTransfer();
    runCancelledCallback();
    fail(HttpError::Cancelled, QStringLiteral("The request was cancelled"));
}

void HttpRequest::clearCallbacksAndCancel()
{
    if (isEnded()) {
        clearCallbacks();
        return;
    }
    const auto self = shared_from_this();
    abortTransfer();
    runCancelledCallback();
    clearCallbacks();
    fail(HttpError::Cancelled, QStringLiteral("The request was cancelled"));
}

void HttpRequest::stopSilently()
{
    if (isEnded())
        return;
    const auto self = shared_from_this();
    const Callback dropped = std::move(m_cancelled);
    m_cancelled = nullptr;
    clearCallbacksAndCancel();
}

void HttpRequest::runCancelledCallback()
{
    if (!m_cancelled)
        return;
    const Callback callback = std::move(m_cancelled);
    m_cancelled = nullptr;
    callback(*this);
}

void HttpRequest::start()
{
    if (!onMainThread()) {
        if (!m_startQueued) {
            m_startQueued = true;
            QMetaObject::invokeMethod(this, [self = shared_from_this()] { self->start(); },
                                      Qt::QueuedConnection);
        }
        return;
    }
    if (m_state != State::Ready)
        return;
    const auto self = shared_from_this();
    m_state = State::Running;
    NetworkActivityIndicator::shared().requestStarted();
    emit started();
    if (m_started) {
        const Callback callback = m_started;
        callback(*this);
    }
    if (m_state == State::Running)
        send();
}

void HttpRequest::send()
{
    QByteArray payload;
    QByteArray contentType;
    bool forceContentType = false;
    if (!m_files.isEmpty()) {
        const QByteArray boundary = HttpBody::boundaryFor(m_fields, m_files);
        payload = HttpBody::multipart(m_fields, m_files, boundary);
        contentType = "multipart/form-data; boundary=" + boundary;
        forceContentType = true;
    } else if (!m_fields.isEmpty()) {
        payload = HttpBody::urlEncodedForm(m_fields);
        contentType = "application/x-www-form-urlencoded; charset=utf-8";
    } else {
        payload = m_body;
    }
    const QByteArray method = effectiveMethod();
    HttpHeaders headers;
    bool hasContentType = false;
    for (const auto &[name, value] : m_headers) {
        // The length is always that of the bytes sent, whatever the caller computed.
        if (sameHeaderName(name, "Content-Length"))
            continue;
        if (sameHeaderName(name, "Content-Type")) {
            if (forceContentType)
                continue;
            hasContentType = true;
        }
        headers.append({name, value});
    }
    if (!hasContentType && method != "GET" && method != "HEAD") {
        headers.append({"Content-Type", contentType.isEmpty()
                                            ? QByteArray("application/x-www-form-urlencoded")
                                            : contentType});
    }
    if (!m_destination.isEmpty() && !prepareDownload()) {
        fail(HttpError::FileError,
             QStringLiteral("%1 is already being downloaded").arg(temporaryFileDownloadPath()));
        return;
    }
    if (m_resumeOffset > 0)
        replaceHeader(headers, "Range", "bytes=" + QByteArray::number(m_resumeOffset) + '-');
    // Only codings decoded here, on every request; a file is written as the bytes arrive,
    // so a download takes them plain.
    replaceHeader(headers, "Accept-Encoding",
                  m_destination.isEmpty() ? QByteArray(HttpContentDecoding::kAcceptedEncodings)
                                          : QByteArray("identity"));

    sendExchange(method, headers, payload);
    restartTimer();
}

void HttpRequest::sendExchange(const QByteArray &method, const HttpHeaders &headers, const QByteArray &payload)
{
    // No parent: a callback may release this request while the exchange is still emitting.
    auto *exchange = new RawHttpExchange;
    m_exchange = exchange;
    connect(exchange, &RawHttpExchange::progressed, this, &HttpRequest::restartTimer);
    connect(exchange, &RawHttpExchange::headReceived, this, &HttpRequest::onReplyHead);
    connect(exchange, &RawHttpExchange::bodyReceived, this, &HttpRequest::onReplyData);
    connect(exchange, &RawHttpExchange::finished, this, [this](HttpError error, const QString &text) {
        if (m_state != State::Running)
            return;
        const auto self = shared_from_this();
        releaseTransport();
        finishReply(error, text);
    });
    exchange->start(method, m_url, headers, payload);
}

bool HttpRequest::prepareDownload()
{
    const QString temporary = temporaryFileDownloadPath();
    const QString claimed = QFileInfo(temporary).absoluteFilePath();
    if (activeDownloads().contains(claimed))
        return false;
    activeDownloads().insert(claimed);
    m_claimedTemporary = claimed;
    QDir().mkpath(QFileInfo(temporary).absolutePath());
    QDir().mkpath(QFileInfo(m_destination).absolutePath());
    if (!m_allowResume)
        QFile::remove(temporary);
    const QFileInfo info(temporary);
    m_resumeOffset = m_allowResume && info.exists() ? info.size() : 0;
    return true;
}

void HttpRequest::releaseTemporary()
{
    if (!m_claimedTemporary.isEmpty())
        activeDownloads().remove(m_claimedTemporary);
    m_claimedTemporary.clear();
}

void HttpRequest::restartTimer()
{
    if (m_timeoutMs > 0 && m_state == State::Running)
        m_timer.start(m_timeoutMs);
}

void HttpRequest::onReplyHead(int status, const HttpHeaders &headers, qint64 bodyLength)
{
    if (m_headersSeen)
        return;
    m_headersSeen = true;
    m_status = status;
    m_responseHeaders = headers;
    m_declaredLength = bodyLength;
    if (const int limit = replyTimeLimit(); limit > 0 && m_state == State::Running)
        m_replyTimer.start(limit);
    if (m_destination.isEmpty()) {
        failIfTooLarge(bodyLength);
        return;
    }

    const QString temporary = temporaryFileDownloadPath();
    m_file.setFileName(temporary);
    if (m_status == 206 && m_resumeOffset > 0) {
        const qint64 announced = totalFromContentRange(headerValue(headers, "Content-Range"));
        m_expectedTotal = announced >= 0 ? announced : (bodyLength >= 0 ? m_resumeOffset + bodyLength : -1);
        if (failIfTooLarge(m_expectedTotal))
            return;
        m_bodyToFile = m_file.open(QIODevice::WriteOnly | QIODevice::Append);
    } else if (m_status >= 200 && m_status < 300) {
        // A server that ignores Range sends the whole file again: start the file over.
        m_resumeOffset = 0;
        m_expectedTotal = bodyLength;
        if (failIfTooLarge(m_expectedTotal))
            return;
        m_bodyToFile = m_file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    } else {
        // An error page is no part of the file; a range the server cannot satisfy means
        // the partial file cannot be continued.
        if (m_status == 416)
            QFile::remove(temporary);
        failIfTooLarge(bodyLength);
        return;
    }
    if (!m_bodyToFile) {
        m_fileFailed = true;
        return;
    }
    if (m_totalLength) {
        const LengthCallback callback = m_totalLength;
        callback(*this, m_expectedTotal);
    }
}

bool HttpRequest::writingToFile() const
{
    return m_bodyToFile && m_file.isOpen();
}

bool HttpRequest::failIfFileFailed()
{
    if (!m_fileFailed)
        return false;
    abortTransfer();
    fail(HttpError::FileError, QStringLiteral("Cannot write %1").arg(temporaryFileDownloadPath()));
    return true;
}

qint64 HttpRequest::bodyCeiling() const
{
    if (m_declaredLength >= 0 || m_maxUnannouncedBodyBytes < 0)
        return m_maxBodyBytes;
    return m_maxBodyBytes < 0 ? m_maxUnannouncedBodyBytes : qMin(m_maxBodyBytes, m_maxUnannouncedBodyBytes);
}

bool HttpRequest::failIfTooLarge(qint64 bodyBytes)
{
    const qint64 ceiling = bodyCeiling();
    if (ceiling < 0 || bodyBytes <= ceiling || m_state != State::Running)
        return false;
    abortTransfer();
    m_data.clear();
    fail(HttpError::TooLarge, QStringLiteral("The reply's body passed %1 bytes").arg(ceiling));
    return true;
}

void HttpRequest::onReplyData(const QByteArray &chunk)
{
    if (failIfFileFailed())
        return;
    restartTimer();
    if (chunk.isEmpty())
        return;
    m_bodyBytes += chunk.size();
    const auto self = shared_from_this();
    if (!writingToFile()) {
        if (!failIfTooLarge(m_data.size() + chunk.size()))
            m_data += chunk;
        return;
    }
    if (failIfTooLarge(downloadedBytes() + chunk.size()))
        return;
    // Flushed at once: the local file server reads the growing file while it downloads.
    if (m_file.write(chunk) != chunk.size() || !m_file.flush()) {
        abortTransfer();
        fail(HttpError::FileError, QStringLiteral("Cannot write %1").arg(m_file.fileName()));
        return;
    }
    m_bytesWritten += chunk.size();
    if (m_bytesReceived) {
        const ProgressCallback callback = m_bytesReceived;
        callback(*this, chunk.size(), m_expectedTotal);
    }
}

void HttpRequest::finishReply(HttpError error, const QString &text)
{
    m_timer.stop();
    m_replyTimer.stop();
    if (error != HttpError::None) {
        fail(error, text);
        return;
    }
    if (failIfFileFailed())
        return;
    // A body cut short by a closing server can look complete; a partial reply must never
    // pass for the whole one (least of all as a downloaded file).
    if (m_declaredLength >= 0 && m_bodyBytes < m_declaredLength) {
        fail(HttpError::ConnectionClosed, QStringLiteral("The reply ended after %1 of %2 bytes")
                                              .arg(m_bodyBytes).arg(m_declaredLength));
        return;
    }
    // Likewise a compressed body counts only when it decodes whole.
    if (!writingToFile() && !m_data.isEmpty()) {
        const QByteArray coding = responseHeader("Content-Encoding");
        std::optional<QByteArray> decoded = HttpContentDecoding::decode(m_data, coding, bodyCeiling());
        if (!decoded) {
            fail(HttpError::InvalidReply, QStringLiteral("The reply's body does not decode as %1 within %2 bytes")
                                              .arg(QString::fromLatin1(coding)).arg(bodyCeiling()));
            return;
        }
        m_data = std::move(*decoded);
    }
    succeed();
}

void HttpRequest::succeed()
{
    if (writingToFile()) {
        m_file.close();
        const QString temporary = m_file.fileName();
        // Each chunk was written and flushed as it came; the closed file must also hold what
        // the server announced, or a cut file would take the place of the one there.
        if (m_file.error() != QFileDevice::NoError) {
            fail(HttpError::FileError, QStringLiteral("Cannot write %1").arg(temporary));
            return;
        }
        if (const qint64 size = QFileInfo(temporary).size(); m_expectedTotal >= 0 && size != m_expectedTotal) {
            // Not the file the server spoke of: no start for a resume either.
            QFile::remove(temporary);
            fail(HttpError::FileError, QStringLiteral("The download holds %1 of %2 bytes").arg(size).arg(m_expectedTotal));
            return;
        }
        if (!httpRequestPlace(temporary, m_destination, m_keepTemporary)) {
            fail(HttpError::FileError, QStringLiteral("Cannot move the download to %1").arg(m_destination));
            return;
        }
    }
    end(State::Finished);
}

void HttpRequest::fail(HttpError error, const QString &text)
{
    if (isEnded())
        return;
    m_error = error;
    m_errorString = text;
    if (m_file.isOpen())
        m_file.close();
    // A file past its ceiling is no start for a resume: the rest would only add to it.
    const bool pastCeilingInFile = error == HttpError::TooLarge && m_status >= 200 && m_status < 300;
    if (!m_claimedTemporary.isEmpty() && (!m_allowResume || pastCeilingInFile))
        QFile::remove(m_claimedTemporary);
    end(State::Failed);
}

void HttpRequest::end(State state)
{
    const auto self = shared_from_this();
    const bool wasRunning = m_state == State::Running;
    m_state = state;
    releaseTemporary();
    if (wasRunning)
        NetworkActivityIndicator::shared().requestEnded();
    const Callback callback = state == State::Finished ? m_finished : m_failed;
    if (callback)
        callback(*this);
    emit ended();
}

void HttpRequest::abortTransfer()
{
    m_timer.stop();
    m_replyTimer.stop();
    releaseTransport();
    if (m_file.isOpen())
        m_file.close();
}

void HttpRequest::releaseTransport()
{
    if (m_exchange) {
        RawHttpExchange *exchange = m_exchange;
        m_exchange = nullptr;
        disconnect(exchange, nullptr, this, nullptr);
        exchange->abort();
        exchange->deleteLater();
    }
}

QByteArray HttpRequest::responseHeader(const QByteArray &name) const
{
    return headerValue(m_responseHeaders, name);
}

QString HttpRequest::responseString() const
{
    const QByteArray type = responseHeader("Content-Type").toLower();
    const qsizetype at = type.indexOf("charset=");
    if (at >= 0) {
        QByteArray charset = type.mid(at + 8);
        const qsizetype end = charset.indexOf(';');
        if (end >= 0)
            charset.truncate(end);
        charset = charset.trimmed().replace("\"", "");
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid())
            return decoder.decode(m_data);
    }
    return QString::fromUtf8(m_data);
}

} // namespace platform
