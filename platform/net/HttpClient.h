#pragma once

#include "platform/net/HttpRequest.h"

#include <QByteArray>
#include <QObject>
#include <QUrl>

namespace platform {

class HttpClientReply;

// Qt's HTTP client (its connections, redirects and cookies kept per client), from the network
// library (NetBackend). Redirects are followed unless they lead from https to http.
class HttpClient : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The reply is a child of this client. transferTimeoutMs > 0 aborts a transfer in which
    // no data moves for that long; 0 leaves the time-out to the caller.
    virtual HttpClientReply *send(const QByteArray &method, const QUrl &url, const HttpHeaders &headers,
                                  const QByteArray &payload, int transferTimeoutMs) = 0;
};

} // namespace platform
