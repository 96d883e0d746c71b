#include "platform/netbackend/QtHttpReply.h"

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

} // namespace

QtHttpReply::QtHttpReply(QNetworkReply *reply, QObject *parent)
    : HttpClientReply(parent), m_reply(reply)
{
    reply->setParent(this);
    connect(reply, &QNetworkReply::metaDataChanged, this, &HttpClientReply::metaDataChanged);
    connect(reply, &QNetworkReply::readyRead, this, &HttpClientReply::readyRead);
    connect(reply, &QNetworkReply::redirected, this, &HttpClientReply::redirected);
    connect(reply, &QNetworkReply::uploadProgress, this, &HttpClientReply::progressed);
    connect(reply, &QNetworkReply::downloadProgress, this, &HttpClientReply::progressed);
    connect(reply, &QNetworkReply::finished, this, &HttpClientReply::finished);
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
