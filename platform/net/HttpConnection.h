#pragma once

#include "platform/net/HttpError.h"

#include <QByteArray>
#include <QObject>
#include <QString>

namespace platform {

// A TCP connection (TLS for https) from the network library (NetBackend): what
// RawHttpExchange writes its request to and reads its reply from.
class HttpConnection : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Connects, for a secure connection with the TLS handshake, then emits opened().
    virtual void open(const QString &host, quint16 port) = 0;
    virtual void write(const QByteArray &bytes) = 0;
    virtual QByteArray readAll() = 0;
    // Closes at once.
    virtual void abort() = 0;

signals:
    void opened();
    void bytesWritten();
    void readyRead();
    // The peer closed the connection (what it sent before may still be read).
    void closed();
    // Any other failure.
    void failed(platform::HttpError error, const QString &errorString);
};

} // namespace platform
