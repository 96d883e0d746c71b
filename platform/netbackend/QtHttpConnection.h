#pragma once

#include "platform/net/HttpConnection.h"

class QTcpSocket;

namespace platform {

// HttpConnection over a QTcpSocket, or a QSslSocket for a secure one.
class QtHttpConnection : public HttpConnection {
public:
    QtHttpConnection(bool secure, QObject *parent);

    void open(const QString &host, quint16 port) override;
    void write(const QByteArray &bytes) override;
    QByteArray readAll() override;
    void abort() override;

private:
    bool m_secure;
    QTcpSocket *m_socket;
};

} // namespace platform
