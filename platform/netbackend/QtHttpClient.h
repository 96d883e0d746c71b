#pragma once

#include "platform/net/HttpClient.h"

class QNetworkAccessManager;

namespace platform {

// HttpClient over a QNetworkAccessManager of its own.
class QtHttpClient : public HttpClient {
public:
    // What a reply holds at most before its reader takes it.
    static constexpr qint64 kReadBufferBytes = 1024 * 1024;

    explicit QtHttpClient(QObject *parent);

    HttpClientReply *send(const QByteArray &method, const QUrl &url, const HttpHeaders &headers,
                          const QByteArray &payload, int transferTimeoutMs) override;

private:
    QNetworkAccessManager *m_manager;
};

} // namespace platform
