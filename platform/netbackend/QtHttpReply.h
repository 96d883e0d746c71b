#pragma once

#include "platform/net/HttpClientReply.h"

#include <QPointer>

class QNetworkReply;

namespace platform {

// HttpClientReply over a QNetworkReply, which it owns.
class QtHttpReply : public HttpClientReply {
public:
    QtHttpReply(QNetworkReply *reply, QObject *parent);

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
