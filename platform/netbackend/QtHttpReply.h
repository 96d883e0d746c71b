#pragma once

#include "platform/net/HttpClientReply.h"

#include <QPointer>

class QNetworkReply;

namespace platform {

// HttpClientReply over a QNetworkReply, which it owns. The reply holds at most
// `readBufferBytes` that its reader has not taken, from the first byte of the reply on,
// whatever its method, and again after each redirect.
class QtHttpReply : public HttpClientReply {
public:
    QtHttpReply(QNetworkReply *reply, qint64 readBufferBytes, QObject *parent);

    int status() const override;
    HttpHeaders headers() const override;
    qint64 declaredLength() const override;
    QByteArray readAll() override;
    bool isFinished() const override;
    void abort() override;
    bool hasError() const override;
    HttpError transportFailure() const override;
    QString errorString() const override;

private:
    QNetworkReply *m_reply;
};

} // namespace platform
