/*
 * Carries one HTTP request from Ready through Running to Finished or Failed. start() builds an
 * order from the fields, files, body and headers and gives it to an HttpTransfer, whose signals
 * bring back the head, the progress and the end. Success, failure and cancelling all meet in
 * end(), which sets the state, runs the last callback and emits ended(), the signal the queues
 * wait for. Callbacks may cancel or release the request, so the methods that run them hold a
 * shared pointer to it and check the state afterwards where work remains. State changes happen on
 * the main thread, and a download also claims its temporary file there.
 */
#include "platform/net/HttpRequest.h"

#include "platform/foundation/Dispatch.h"
#include "platform/net/HttpQueue.h"
#include "platform/net/HttpTransfer.h"
#include "platform/net/NetworkActivityIndicator.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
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

// Puts the finished download `from` at `to` in one step, so that the file there stays as it
// was until the whole new one takes its place. With `keepFrom`, `to` becomes another name of
// `from`'s bytes (a copy where the file system has no links).
bool httpRequestPlace(const QString &from, const QString &to, bool keepFrom)
{
    const QByteArray target = QFile::encodeName(to);
    // rename() replaces an existing target in one step but fails across file systems. That failure
    // falls through to the slower way below.
    if (!keepFrom && ::rename(QFile::encodeName(from).constData(), target.constData()) == 0)
        return true;
    // A second name, or a target on another file system: made beside the target first.
    const QString side = to + QStringLiteral(".placing");
    const QByteArray sideName = QFile::encodeName(side);
    // A leftover from an interrupted run would make both link() and QFile::copy() fail, as neither
    // overwrites.
    QFile::remove(side);
    const bool made = ::link(QFile::encodeName(from).constData(), sideName.constData()) == 0 || QFile::copy(from, side);
    const bool placed = made && ::rename(sideName.constData(), target.constData()) == 0;
    // A rename between two names of one file leaves both.
    QFile::remove(side);
    // The source is still in place here, so the caller can decide whether to keep it.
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

// Gives the first match. An absent header and one with an empty value both read as empty.
QByteArray headerValue(const HttpHeaders &headers, const QByteArray &name)
{
    for (const auto &h : headers) {
        if (sameHeaderName(h.first, name))
            return h.second;
    }
    return {};
}

// Drops all headers of that name, however they are capitalised, and puts the new one at the end of
// the list.
void replaceHeader(HttpHeaders &headers, const QByteArray &name, const QByteArray &value)
{
    headers.removeIf([&name](const auto &h) { return sameHeaderName(h.first, name); });
    headers.append({name, value});
}

// The request must be owned by a shared_ptr, since its methods call shared_from_this(). The move
// to the main thread happens here because Qt lets an object be pushed to another thread only from
// the one it lives in.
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
}

// A request released while running reports nothing. It still has to balance the activity count and
// give up its file claim, or later downloads to that path would be refused.
HttpRequest::~HttpRequest()
{
    abortTransfer();
    if (m_state == State::Running)
        NetworkActivityIndicator::shared().requestEnded();
    releaseTemporary();
}

// An unset method means GET, and a GET with a body, fields or files becomes POST. An explicit
// "put" is sent as "PUT" whatever it carries.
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

// Changes the first field of that name and keeps its place in the order. addFormField() allows
// repeated names, and later ones stay as they are.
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
    // The former owner's end must no longer stop this request. A null owner leaves it without a
    // watch.
    disconnect(m_ownerWatch);
    m_ownerAddress = owner;
    if (owner) {
        // No callback at all: the owner is half destroyed, and callbacks reach for it.
        m_ownerWatch = connect(owner, &QObject::destroyed, this, &HttpRequest::stopSilently);
    }
}

// Without a path of its own, a download to "/a/b.zip" is written to "/a/b.zip.download". The
// result is empty when no destination is set either.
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
    // A moved-from std::function may still hold something, so the members are emptied explicitly.
    m_started = m_finished = m_failed = m_cancelled = nullptr;
    m_bytesReceived = nullptr;
    m_totalLength = nullptr;
}

// The shared queue holds the request until it has ended, so the caller may drop its own pointer. A
// request that is not Ready is ignored there.
void HttpRequest::startAsynchronous()
{
    HttpQueue::shared().add(shared_from_this());
}

// Waits for the request in a nested event loop and returns whether it succeeded. Timers and other
// requests go on during the wait, so their callbacks can run before this returns.
bool HttpRequest::startSynchronous()
{
    if (!onMainThread()) {
        bool finished = false;
        // The calling thread blocks until the main thread has finished the call, which is why a
        // local can be captured by reference. On the main thread itself this kind of connection
        // would deadlock.
        QMetaObject::invokeMethod(this, [this, &finished] { finished = startSynchronous(); },
                                  Qt::BlockingQueuedConnection);
        return finished;
    }
    // A request that is already running gives false at once; this does not wait for it.
    if (m_state != State::Ready)
        return m_state == State::Finished;
    const auto self = shared_from_this();
    QEventLoop loop;
    connect(this, &HttpRequest::ended, &loop, &QEventLoop::quit);
    start();
    // start() may end the request before it returns, for example when the temporary file is
    // already claimed. The quit would then come before exec(), and the loop would not stop.
    if (!isEnded())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return m_state == State::Finished;
}

// Works on a request not yet started as well. The transfer is cut off first, then the cancelled
// callback runs, then the failed callback through fail(). If the cancelled callback ends the
// request itself, fail() does nothing more.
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
    // Cleared after the cancelled callback and before fail(), so the failed callback does not run.
    // ended() is still emitted, and the shared queue needs it to let go of the request.
    clearCallbacks();
    fail(HttpError::Cancelled, QStringLiteral("The request was cancelled"));
}

void HttpRequest::stopSilently()
{
    if (isEnded())
        return;
    const auto self = shared_from_this();
    // Taken out beforehand, so that clearCallbacksAndCancel() finds no cancelled callback to run.
    // It is destroyed while self still holds the request.
    const Callback dropped = std::move(m_cancelled);
    m_cancelled = nullptr;
    clearCallbacksAndCancel();
}

void HttpRequest::runCancelledCallback()
{
    if (!m_cancelled)
        return;
    // Moved out before the call, so a callback that cancels again does not run a second time.
    const Callback callback = std::move(m_cancelled);
    m_cancelled = nullptr;
    callback(*this);
}

void HttpRequest::start()
{
    if (!onMainThread()) {
        // Repeated calls from other threads queue a single start. The queued lambda holds the
        // request until the main thread gets to it.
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
        // Runs a copy, because the callback may clear or replace m_started, which would destroy
        // the function while it executes.
        const Callback callback = m_started;
        callback(*this);
    }
    // A started handler may have cancelled the request, and then nothing must be sent.
    if (m_state == State::Running)
        send();
}

void HttpRequest::send()
{
    HttpTransferOrder order;
    QByteArray contentType;
    bool forceContentType = false;
    // Files take precedence and bring the fields along as parts. Fields alone are URL-encoded, and
    // the raw body is used when there are neither.
    if (!m_files.isEmpty()) {
        const QByteArray boundary = HttpBody::boundaryFor(m_fields, m_files);
        order.body = HttpBody::multipart(m_fields, m_files, boundary);
        contentType = "multipart/form-data; boundary=" + boundary;
        // The header must name the boundary used in the body, so a Content-Type set by the caller
        // is dropped for multipart.
        forceContentType = true;
    } else if (!m_fields.isEmpty()) {
        order.body = HttpBody::urlEncodedForm(m_fields);
        contentType = "application/x-www-form-urlencoded; charset=utf-8";
    } else {
        order.body = m_body;
    }
    order.method = effectiveMethod();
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
        order.headers.append({name, value});
    }
    // A POST with a raw body and no type of its own is sent as
    // "application/x-www-form-urlencoded". GET and HEAD get no default.
    if (!hasContentType && order.method != "GET" && order.method != "HEAD") {
        order.headers.append({"Content-Type", contentType.isEmpty()
                                                 ? QByteArray("application/x-www-form-urlencoded")
                                                 : contentType});
    }
    // When the claim is refused, m_claimedTemporary stays empty, so the end of this request does
    // not release the other download's claim.
    if (!m_destination.isEmpty() && !prepareDownload()) {
        fail(HttpError::FileError,
             QStringLiteral("%1 is already being downloaded").arg(temporaryFileDownloadPath()));
        return;
    }
    // Codings decoded on the network thread on every request; a file is written as the
    // bytes arrive, so a download takes them plain.
    order.decodeBody = m_destination.isEmpty();
    if (order.decodeBody)
        order.headers.removeIf([](const auto &h) { return sameHeaderName(h.first, "Accept-Encoding"); });
    else
        replaceHeader(order.headers, "Accept-Encoding", "identity");
    order.url = m_url;
    order.maxBodyBytes = m_maxBodyBytes;
    order.maxUnannouncedBodyBytes = m_maxUnannouncedBodyBytes;
    order.timeoutMs = m_timeoutMs;
    order.replyTimeLimitMs = m_replyTimeLimitMs;
    // Empty for a request without a destination.
    order.filePath = m_claimedTemporary;
    order.resume = m_allowResume;

    // No parent: a callback may release this request while the transfer is still emitting.
    auto *transfer = new HttpTransfer;
    // Stored and connected before start(), so that no early signal is missed and a cancel can
    // reach the transfer.
    m_transfer = transfer;
    connect(transfer, &HttpTransfer::headReceived, this, &HttpRequest::onReplyHead);
    connect(transfer, &HttpTransfer::wrote, this, &HttpRequest::onWrote);
    connect(transfer, &HttpTransfer::finished, this, &HttpRequest::onTransferEnded);
    transfer->start(order);
}

bool HttpRequest::prepareDownload()
{
    const QString temporary = temporaryFileDownloadPath();
    // Claimed by absolute path, so a relative and an absolute name of one file count as the same.
    const QString claimed = QFileInfo(temporary).absoluteFilePath();
    if (activeDownloads().contains(claimed))
        return false;
    activeDownloads().insert(claimed);
    m_claimedTemporary = claimed;
    QDir().mkpath(QFileInfo(temporary).absolutePath());
    QDir().mkpath(QFileInfo(m_destination).absolutePath());
    return true;
}

// Runs both at the end and in the destructor. Emptying the claim keeps the second call from
// releasing a path another request has claimed since.
void HttpRequest::releaseTemporary()
{
    if (!m_claimedTemporary.isEmpty())
        activeDownloads().remove(m_claimedTemporary);
    m_claimedTemporary.clear();
}

void HttpRequest::onReplyHead(const HttpTransferHead &head)
{
    // The first head counts, and one that arrives after the request has ended is ignored.
    if (m_headersSeen || m_state != State::Running)
        return;
    m_headersSeen = true;
    m_status = head.status;
    m_responseHeaders = head.headers;
    m_bodyToFile = head.toFile;
    // A body kept in memory has no file offset or total to record, and the total-length callback
    // does not run for it.
    if (!head.toFile)
        return;
    m_resumeOffset = head.fileOffset;
    m_expectedTotal = head.expectedTotal;
    if (m_totalLength) {
        const auto self = shared_from_this();
        const LengthCallback callback = m_totalLength;
        callback(*this, m_expectedTotal);
    }
}

void HttpRequest::onWrote(qint64 bytes)
{
    if (m_state != State::Running)
        return;
    // Added before the callback, which is given the size of this piece and not the sum.
    m_bytesWritten += bytes;
    if (m_bytesReceived) {
        const auto self = shared_from_this();
        const ProgressCallback callback = m_bytesReceived;
        callback(*this, bytes, m_expectedTotal);
    }
}

void HttpRequest::onTransferEnded(const HttpTransferEnd &end)
{
    if (m_state != State::Running)
        return;
    const auto self = shared_from_this();
    // Detaches the transfer, so a callback that cancels finds none. Its deletion is deferred
    // because it is still emitting this signal.
    abortTransfer();
    if (end.error != HttpError::None) {
        fail(end.error, end.errorString);
        return;
    }
    m_data = end.body;
    succeed();
}

void HttpRequest::succeed()
{
    // A reply that did not go to a file succeeds without touching the destination, even when one
    // is set.
    if (m_bodyToFile) {
        const QString temporary = m_claimedTemporary;
        // The file must hold what the server announced, or a cut file would take the place
        // of the one there.
        if (const qint64 size = QFileInfo(temporary).size(); m_expectedTotal >= 0 && size != m_expectedTotal) {
            // Not the file the server spoke of: no start for a resume either.
            QFile::remove(temporary);
            fail(HttpError::FileError, QStringLiteral("The download holds %1 of %2 bytes").arg(size).arg(m_expectedTotal));
            return;
        }
        if (!httpRequestPlace(temporary, m_destination, m_keepTemporary)) {
            // A temporary file that can be resumed is kept after a failed move, as its bytes are
            // complete.
            if (!m_allowResume)
                QFile::remove(temporary);
            fail(HttpError::FileError, QStringLiteral("Cannot move the download to %1").arg(m_destination));
            return;
        }
    }
    end(State::Finished);
}

void HttpRequest::fail(HttpError error, const QString &text)
{
    // The first outcome stands: a later failure changes neither the error nor the state.
    if (isEnded())
        return;
    m_error = error;
    m_errorString = text;
    end(State::Failed);
}

// The order matters. The state is final and the file claim released before the callback runs, so
// the callback can read the result or start a new download to the same path. ended() comes last,
// and self keeps the request alive when a queue drops it in response.
void HttpRequest::end(State state)
{
    const auto self = shared_from_this();
    const bool wasRunning = m_state == State::Running;
    m_state = state;
    releaseTemporary();
    // A request cancelled before it started was not counted by the indicator.
    if (wasRunning)
        NetworkActivityIndicator::shared().requestEnded();
    const Callback callback = state == State::Finished ? m_finished : m_failed;
    if (callback)
        callback(*this);
    emit ended();
}

void HttpRequest::abortTransfer()
{
    if (m_transfer) {
        HttpTransfer *transfer = m_transfer;
        // Cleared and disconnected before abort(), so that whatever the transfer emits while
        // stopping does not come back into this request.
        m_transfer = nullptr;
        disconnect(transfer, nullptr, this, nullptr);
        transfer->abort();
        transfer->deleteLater();
    }
}

QByteArray HttpRequest::responseHeader(const QByteArray &name) const
{
    return headerValue(m_responseHeaders, name);
}

// Decodes the body with the charset the reply names, or as UTF-8 when it names none or one Qt does
// not know. From "text/html; charset="iso-8859-1"; x=y" the text after "charset=" is cut at the
// semicolon and the quotes are removed, which leaves iso-8859-1.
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
