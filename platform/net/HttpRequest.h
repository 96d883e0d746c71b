#pragma once

#include "platform/net/HttpBody.h"
#include "platform/net/HttpError.h"
#include "platform/net/HttpTransferEngine.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace platform {

class HttpTransfer;

// Header names compare case-insensitively.
bool sameHeaderName(const QByteArray &a, const QByteArray &b);
// The first header of that name, empty when absent.
QByteArray headerValue(const HttpHeaders &headers, const QByteArray &name);
// Drops every header of that name and appends the new one.
void replaceHeader(HttpHeaders &headers, const QByteArray &name, const QByteArray &value);

// One HTTP request and its reply, used once. Create it with create(), fill it, set the
// callbacks, then startAsynchronous() (the shared queue) or startSynchronous().
//
// What goes over the wire:
// - a request with file parts sends a multipart/form-data body (form fields as text
//   parts); with form fields only, an urlencoded body; otherwise the raw body();
// - a GET that carries a body, fields or files goes out as a POST;
// - "Content-Length" is always the length of the bytes sent (one set by the caller is
//   dropped); a caller's "Content-Type" is kept except for multipart bodies, whose
//   boundary must match;
// - the path as the URL holds it (some servers route only a doubled "//"), but for "." and
//   ".." segments, which go as a browser takes them off; sent by the network thread
//   (HttpTransfer) on a kept-alive connection (anything but a GET or HEAD on a fresh one, so
//   that it is never sent twice), with the run's cookies, following redirects;
// - "Accept-Encoding: gzip, deflate" (a caller's is replaced), or "identity" for a download
//   to a file; a reply body in those codings is decoded on the network thread
//   (HttpContentDecoding).
//
// Every callback runs on the main thread. An HTTP reply of any status ends in the
// finished callback (statusCode() says what the server answered); the failed callback is
// for transport failures (a reply shorter than its Content-Length, or a coded body that
// does not decode, among them), time-outs and cancel(), and leaves the request in
// State::Failed with error() saying why.
// Time-out: the reply's head must be whole within timeout() milliseconds (10 s unless set)
// of the request's last byte sent, however its bytes arrive; the upload and the body fail
// when no data moves for that long; and a reply may take no longer than replyTimeLimit()
// from its head to its end, however steadily its bytes trickle in.
//
// A reply brings at most maxBodyBytes() of body, after decoding and as framed on the wire,
// whether kept in memory or written to a file (a file counts what an earlier download left
// in it): one that announces or sends more fails at that point with HttpError::TooLarge and
// keeps nothing. A reply that announces no length may be held to a lower ceiling besides
// (maxUnannouncedBodyBytes()). A server that never ends its body thus costs a bounded
// amount of memory and storage, and its connection is closed when the request fails.
//
// Download to a file: with a destination path the reply body is written to a temporary
// file (destination + ".download" unless set) on the network thread and moved to the
// destination when the reply is complete. With resume allowed, an existing temporary file is
// continued with a Range request; a server that answers 200 instead of 206 starts the file
// over. A failed download removes its temporary file, unless resume is allowed and it
// failed short of its ceiling (a time-out, a cut connection): that part is continued next
// time. An error status (404, ...) leaves both files alone and its page in responseData(). A
// download into a temporary file that another running request writes fails at once.
class HttpRequest : public QObject, public std::enable_shared_from_this<HttpRequest> {
    Q_OBJECT
public:
    using Callback = std::function<void(HttpRequest &)>;
    // Bytes received since the last call, and the expected total size of the file
    // (the reply's length plus the part already on disk from an earlier download).
    using ProgressCallback = std::function<void(HttpRequest &, qint64 received, qint64 expectedTotal)>;
    using LengthCallback = std::function<void(HttpRequest &, qint64 expectedTotal)>;

    enum class State { Ready, Running, Finished, Failed };

    static constexpr int kDefaultTimeoutMs = 10000;
    // Body ceilings by the kind of reply: JSON and SOAP replies run to a few hundred kB, and
    // the ceiling leaves them room many times over; a picture is a few MB.
    static constexpr qint64 kMaxTextReplyBytes = 8 * 1024 * 1024;
    static constexpr qint64 kMaxPictureReplyBytes = 32 * 1024 * 1024;
    static constexpr int kDefaultReplyTimeLimitMs = 120000;

    static std::shared_ptr<HttpRequest> create(const QUrl &url = {});
    ~HttpRequest() override;

    // --- the request
    void setUrl(const QUrl &url) { m_url = url; }
    QUrl url() const { return m_url; }
    void setMethod(const QByteArray &method) { m_method = method; }
    QByteArray method() const { return m_method; }
    // The method sent: method(), or POST for a GET that carries a body.
    QByteArray effectiveMethod() const;

    // Replaces any header of that name (names compare case-insensitively).
    void setHeader(const QByteArray &name, const QByteArray &value);
    QByteArray header(const QByteArray &name) const;
    HttpHeaders headers() const { return m_headers; }

    // Form fields in the order added; setFormField replaces a field of that name.
    void addFormField(const QString &name, const QString &value);
    void setFormField(const QString &name, const QString &value);
    HttpFormFields formFields() const { return m_fields; }
    void addFile(const QByteArray &data, const QString &fileName, const QString &contentType,
                 const QString &partName);
    QList<HttpFilePart> files() const { return m_files; }
    void setBody(const QByteArray &body) { m_body = body; }
    QByteArray body() const { return m_body; }

    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    int timeout() const { return m_timeoutMs; }
    // The most body a reply may bring, in memory or in a download's file (kMaxTextReplyBytes
    // unless set; negative for no ceiling).
    void setMaxBodyBytes(qint64 bytes) { m_maxBodyBytes = bytes; }
    qint64 maxBodyBytes() const { return m_maxBodyBytes; }
    // The most body a reply that announces no length may bring (negative, the default: as
    // any other). For a download of no fixed ceiling, as a video's: one that announces its
    // length ends there, one that does not must still end somewhere.
    void setMaxUnannouncedBodyBytes(qint64 bytes) { m_maxUnannouncedBodyBytes = bytes; }
    qint64 maxUnannouncedBodyBytes() const { return m_maxUnannouncedBodyBytes; }
    // The longest a reply may take from its head to its end (kDefaultReplyTimeLimitMs unless
    // set); 0 for no limit, as a long video's download takes what it takes.
    void setReplyTimeLimit(int milliseconds) { m_replyTimeLimitMs = milliseconds; }
    int replyTimeLimit() const { return m_replyTimeLimitMs; }

    // Caller's bookkeeping, never sent: a tag and a dictionary that reach the callbacks.
    void setTag(const QString &tag) { m_tag = tag; }
    QString tag() const { return m_tag; }
    void setUserInfo(const QVariantMap &info) { m_userInfo = info; }
    QVariantMap userInfo() const { return m_userInfo; }

    // The object (a screen) that started the request. HttpQueue::cancelAllOwnedBy()
    // cancels by it. When the owner is destroyed first, the request stops and no callback
    // of it runs any more (not even the cancelled one).
    void setOwner(QObject *owner);
    // Compares by address, so it still answers while the owner is being destroyed.
    bool isOwnedBy(const QObject *owner) const { return owner && owner == m_ownerAddress; }

    // --- download to a file
    void setDownloadDestinationPath(const QString &path) { m_destination = path; }
    QString downloadDestinationPath() const { return m_destination; }
    void setTemporaryFileDownloadPath(const QString &path) { m_temporary = path; }
    QString temporaryFileDownloadPath() const;
    void setAllowResumeForFileDownloads(bool allow) { m_allowResume = allow; }
    bool allowResumeForFileDownloads() const { return m_allowResume; }
    // A finished download gets its destination as a second name of the temporary file, which
    // stays: whoever reads the bytes by the temporary name while they arrive (a local server
    // feeding a player) never finds the name gone. Without it the file is moved.
    void setKeepsTemporaryFile(bool keep) { m_keepTemporary = keep; }
    bool keepsTemporaryFile() const { return m_keepTemporary; }

    // --- callbacks
    void setStartedCallback(Callback cb) { m_started = std::move(cb); }
    void setFinishedCallback(Callback cb) { m_finished = std::move(cb); }
    void setFailedCallback(Callback cb) { m_failed = std::move(cb); }
    // Runs once when the request is cancelled, by cancel() or by a queue.
    void setCancelledCallback(Callback cb) { m_cancelled = std::move(cb); }
    void setBytesReceivedCallback(ProgressCallback cb) { m_bytesReceived = std::move(cb); }
    // Runs once the reply's headers tell the expected total size (-1 when unknown).
    void setTotalLengthCallback(LengthCallback cb) { m_totalLength = std::move(cb); }
    void clearCallbacks();

    // --- running
    // Puts the request on HttpQueue::shared(), which starts it. Any thread.
    void startAsynchronous();
    // Sends and returns after the reply or the time-out, with the finished or failed
    // callback already run. The caller waits in a local event loop that leaves out user
    // input, so windows keep painting. True when the request finished.
    bool startSynchronous();
    // Stops the request: the cancelled callback, then the failed one with
    // HttpError::Cancelled. A request not yet started ends the same way.
    void cancel();
    // Stops the request with only the cancelled callback run; no other callback runs.
    void clearCallbacksAndCancel();

    State state() const { return m_state; }
    bool isEnded() const { return m_state == State::Finished || m_state == State::Failed; }

    // --- the reply
    int statusCode() const { return m_status; }
    HttpHeaders responseHeaders() const { return m_responseHeaders; }
    QByteArray responseHeader(const QByteArray &name) const;
    // The body (empty for a download written to its file).
    QByteArray responseData() const { return m_data; }
    // The body as text: UTF-8 unless the reply names another charset.
    QString responseString() const;
    HttpError error() const { return m_error; }
    QString errorString() const { return m_errorString; }
    // Total size of a download (-1 until known), and what the file holds so far.
    qint64 expectedTotalLength() const { return m_expectedTotal; }
    qint64 downloadedBytes() const { return m_resumeOffset + m_bytesWritten; }

signals:
    void started();
    // Emitted once when the request has ended in any way, after its callbacks.
    void ended();

private:
    friend class HttpQueue;
    friend class HttpBatchQueue;

    explicit HttpRequest(const QUrl &url);
    // Starts sending on the main thread; queues itself there when called elsewhere.
    void start();
    void send();
    // Claims the temporary file; false when another running request writes it.
    bool prepareDownload();
    void releaseTemporary();
    void onReplyHead(const HttpTransferHead &head);
    void onWrote(qint64 bytes);
    void onTransferEnded(const HttpTransferEnd &end);
    void succeed();
    void fail(HttpError error, const QString &text);
    void end(State state);
    // Stops a running request with no callback run at all, not even the cancelled one: for
    // when what the callbacks reach is being torn down.
    void stopSilently();
    void runCancelledCallback();
    // Stops and lets go of the transfer in flight, if any.
    void abortTransfer();

    QUrl m_url;
    QByteArray m_method = "GET";
    HttpHeaders m_headers;
    HttpFormFields m_fields;
    QList<HttpFilePart> m_files;
    QByteArray m_body;
    int m_timeoutMs = kDefaultTimeoutMs;
    qint64 m_maxBodyBytes = kMaxTextReplyBytes;
    qint64 m_maxUnannouncedBodyBytes = -1;
    int m_replyTimeLimitMs = kDefaultReplyTimeLimitMs;
    QString m_tag;
    QVariantMap m_userInfo;
    const QObject *m_ownerAddress = nullptr;
    QMetaObject::Connection m_ownerWatch;

    QString m_destination;
    QString m_temporary;
    bool m_allowResume = false;
    bool m_keepTemporary = false;
    QString m_claimedTemporary;

    Callback m_started, m_finished, m_failed, m_cancelled;
    ProgressCallback m_bytesReceived;
    LengthCallback m_totalLength;

    State m_state = State::Ready;
    bool m_startQueued = false;
    QPointer<HttpTransfer> m_transfer;
    bool m_headersSeen = false;
    bool m_bodyToFile = false;

    int m_status = 0;
    HttpHeaders m_responseHeaders;
    QByteArray m_data;
    HttpError m_error = HttpError::None;
    QString m_errorString;
    qint64 m_expectedTotal = -1;
    qint64 m_resumeOffset = 0;
    qint64 m_bytesWritten = 0;
};

using HttpRequestPtr = std::shared_ptr<HttpRequest>;

} // namespace platform
