/*
 * Builds a request from method, URL, headers and payload, starts it on one QNetworkAccessManager
 * and returns it wrapped in a QtHttpReply, which forwards its signals and bounds what it buffers.
 */
#include "platform/netbackend/QtHttpClient.h"

#include "platform/netbackend/QtHttpReply.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace platform {

QtHttpClient::QtHttpClient(QObject *parent)
    : HttpClient(parent), m_manager(new QNetworkAccessManager(this))
{
}

HttpClientReply *QtHttpClient::send(const QByteArray &method, const QUrl &url, const HttpHeaders &headers,
                                    const QByteArray &payload, int transferTimeoutMs)
{
    QNetworkRequest request(url);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    // Zero or a negative value sets no timeout on the request.
    if (transferTimeoutMs > 0)
        request.setTransferTimeout(transferTimeoutMs);
    // Qt's own default, named so that no other policy can creep in: redirects are followed,
    // never from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = nullptr;
    // The match is case-sensitive and these two verbs drop the payload; anything else, "get"
    // included, goes out as a custom request carrying it.
    if (method == "GET")
        reply = m_manager->get(request);
    else if (method == "HEAD")
        reply = m_manager->head(request);
    else
        reply = m_manager->sendCustomRequest(request, method, payload);
    return new QtHttpReply(reply, kReadBufferBytes, this);
}

} // namespace platform
