#pragma once

#include "platform/net/HttpError.h"
#include "platform/net/HttpRequest.h"

#include <QByteArray>
#include <QObject>
#include <QString>

namespace platform {

// One request sent through an HttpClient: Qt's reply, seen through what HttpRequest and
// ImageLoader read of it. The signals are the reply's own (progressed stands for both upload
// and download progress); like Qt's, finished also follows abort().
class HttpClientReply : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The HTTP status received so far, 0 while there is none.
    virtual int status() const = 0;
    virtual HttpHeaders headers() const = 0;
    // The reply's Content-Length, -1 when it declares none.
    virtual qint64 declaredLength() const = 0;
    virtual QByteArray readAll() = 0;
    virtual bool isFinished() const = 0;
    virtual void abort() = 0;
    // Once finished: whether Qt reports an error at all (an error status is one) ...
    virtual bool hasError() const = 0;
    // ... and the transport failure behind it: None when the server answered, whatever
    // its status.
    virtual HttpError transportFailure() const = 0;
    virtual QString errorString() const = 0;

signals:
    void metaDataChanged();
    void readyRead();
    void redirected();
    void progressed();
    void finished();
};

} // namespace platform
