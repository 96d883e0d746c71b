#include "platform/netbackend/QtHttpReply.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace platform {

namespace {

// Qt reports an HTTP error status (404, 500, 400 ...) as a reply error too; those are
// answers from the server, not transport failures.
bool qtReplyIsTransportFailure(QNetworkReply::NetworkError error, int status)
{
    if (error == QNetworkReply::NoError)
        return status <= 0;
    if (status <= 0)
        return true;
    return error < 200 || error == QNetworkReply::ProtocolUnknownError
        || error == QNetworkReply::ProtocolFailure;
}

HttpError qtReplyErrorKind(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError: return HttpError::ConnectionRefused;
    case QNetworkReply::HostNotFoundError: return HttpError::HostNotFound;
    case QNetworkReply::TimeoutError: return HttpError::Timeout;
    case QNetworkReply::OperationCanceledError: return HttpError::Cancelled;
    case QNetworkReply::RemoteHostClosedError: return HttpError::ConnectionClosed;
    case QNetworkReply::ProtocolFailure:
    case QNetworkReply::ProtocolUnknownError: return HttpError::InvalidReply;
    default: return HttpError::Other;
    }
}

// Unbounded, Qt's HTTP thread reads the socket into the reply for as long as data comes, in
// one loop that hears of nothing else meanwhile: not the reader's abort when the body passes
// its ceiling, nor the client's other requests, which all share that thread. A body that never
// ends then grows until the app dies. Bounded, the thread waits for the reader.
//
// Qt (6.4, qnetworkreplyhttpimpl.cpp and qhttpthreaddelegate.cpp) hands the bound to the
// thread's worker for a request by a queued signal, which the worker heeds only once it has
// begun the request, and it never passes on a bound set before the worker exists. A GET
// begins inside get(); a request with a body begins from the event loop (a queued
// _q_startOperation), as does every redirect (a queued postRequest). So the waiting start is
// run first and the bound set right after it: the worker then hears the bound as the next
// thing after its start, before it can read a byte.
void qtReplyBoundStartedRequest(QNetworkReply *reply, qint64 readBufferBytes)
{
    // Runs only the start itself; whatever it queues (an error at once, say) still reaches
    // the reader in the event loop, after it has connected. Qt ignores a second start.
    if (reply->metaObject()->indexOfMethod("_q_startOperation()") >= 0)
        QMetaObject::invokeMethod(reply, "_q_startOperation", Qt::DirectConnection);
    reply->setReadBufferSize(readBufferBytes);
}

} // namespace

QtHttpReply::QtHttpReply(QNetworkReply *reply, qint64 readBufferBytes, QObject *parent)
    : HttpClientReply(parent), m_reply(reply)
{
    reply->setParent(this);
    connect(reply, &QNetworkReply::metaDataChanged, this, &HttpClientReply::metaDataChanged);
    connect(reply, &QNetworkReply::readyRead, this, &HttpClientReply::readyRead);
    connect(reply, &QNetworkReply::redirected, this, &HttpClientReply::redirected);
    // Qt announces a redirect after queueing the request that follows it; that request is the
    // only call the reply has waiting that matters, and every reader is connected by now.
    connect(reply, &QNetworkReply::redirected, this, [reply, readBufferBytes] {
        if (reply->isFinished())
            return;
        QCoreApplication::sendPostedEvents(reply, QEvent::MetaCall);
        reply->setReadBufferSize(readBufferBytes);
    });
    connect(reply, &QNetworkReply::uploadProgress, this, &HttpClientReply::progressed);
    connect(reply, &QNetworkReply::downloadProgress, this, &HttpClientReply::progressed);
    connect(reply, &QNetworkReply::finished, this, &HttpClientReply::finished);
    qtReplyBoundStartedRequest(reply, readBufferBytes);
}

int QtHttpReply::status() const
{
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() ? status.toInt() : 0;
}

HttpHeaders QtHttpReply::headers() const
{
    return m_reply->rawHeaderPairs();
}

qint64 QtHttpReply::declaredLength() const
{
    const QVariant declared = m_reply->header(QNetworkRequest::ContentLengthHeader);
    return declared.isValid() ? declared.toLongLong() : -1;
}

QByteArray QtHttpReply::readAll()
{
    return m_reply->readAll();
}

bool QtHttpReply::isFinished() const
{
    return m_reply->isFinished();
}

void QtHttpReply::abort()
{
    m_reply->abort();
}

bool QtHttpReply::hasError() const
{
    return m_reply->error() != QNetworkReply::NoError;
}

HttpError QtHttpReply::transportFailure() const
{
    const QNetworkReply::NetworkError error = m_reply->error();
    return qtReplyIsTransportFailure(error, status()) ? qtReplyErrorKind(error) : HttpError::None;
}

QString QtHttpReply::errorString() const
{
    return m_reply->errorString();
}

} // namespace platform
