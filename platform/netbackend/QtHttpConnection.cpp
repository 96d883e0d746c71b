/*
 * Presents a plain or TLS socket through one HttpConnection interface: the constructor picks the
 * socket and wires its signals to the connection's own, so open, write, readAll and abort merely
 * pass on to it.
 */
#include "platform/netbackend/QtHttpConnection.h"

#include <QSslSocket>
#include <QTcpSocket>

namespace platform {

namespace {

HttpError connectionErrorKind(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError: return HttpError::ConnectionRefused;
    case QAbstractSocket::HostNotFoundError: return HttpError::HostNotFound;
    case QAbstractSocket::SocketTimeoutError: return HttpError::Timeout;
    default: return HttpError::Other;
    }
}

} // namespace

QtHttpConnection::QtHttpConnection(bool secure, QObject *parent)
    : HttpConnection(parent), m_secure(secure), m_socket(secure ? new QSslSocket(this) : new QTcpSocket(this))
{
    connect(m_socket, &QAbstractSocket::bytesWritten, this, &HttpConnection::bytesWritten);
    connect(m_socket, &QAbstractSocket::readyRead, this, &HttpConnection::readyRead);
    connect(m_socket, &QAbstractSocket::disconnected, this, &HttpConnection::closed);
    // Qt reports the peer's close as an error, so it is told as closed and not as failed. The
    // disconnected signal that follows emits closed as well.
    connect(m_socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError)
            emit closed();
        else
            emit failed(connectionErrorKind(error), m_socket->errorString());
    });
    // With TLS, connected fires before the handshake, so opened waits for encrypted. The cast
    // holds because the same flag chose the socket's type.
    if (secure)
        connect(static_cast<QSslSocket *>(m_socket), &QSslSocket::encrypted, this, &HttpConnection::opened);
    else
        connect(m_socket, &QAbstractSocket::connected, this, &HttpConnection::opened);
}

void QtHttpConnection::open(const QString &host, quint16 port)
{
    if (m_secure)
        static_cast<QSslSocket *>(m_socket)->connectToHostEncrypted(host, port);
    else
        m_socket->connectToHost(host, port);
}

void QtHttpConnection::write(const QByteArray &bytes)
{
    // Queues the bytes and returns; bytesWritten tells of progress.
    m_socket->write(bytes);
}

QByteArray QtHttpConnection::readAll()
{
    return m_socket->readAll();
}

void QtHttpConnection::abort()
{
    m_socket->abort();
}

} // namespace platform
