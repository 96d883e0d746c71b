/*
 * Routes SOAP posts to handlers that return JSON, and wraps that JSON as text in the reply. For
 * envelope calls, add() fills a table by service file and operation, and dispatch() looks the
 * handler up there once the request has parsed and its namespace and action agree. Plain calls
 * bypass the table: their route holds its own handler. The table has no lock, so operations must
 * be added before requests arrive.
 */
#include "tools/devserver/SoapRoutes.h"

#include "tools/devserver/HttpCall.h"
#include "tools/devserver/Reply.h"
#include "tools/devserver/ServiceRoutes.h"
#include "tools/devserver/SoapEnvelope.h"

#include <QJsonDocument>

#include <httplib.h>

namespace devserver {

namespace {

constexpr const char *kXml = "text/xml; charset=utf-8";

// SOAP 1.1 over HTTP sends a fault with status 500, even when the client is to blame.
void sendFault(httplib::Response &res, const char *code, const QString &message)
{
    res.status = 500;
    res.set_content(SoapEnvelope::fault(QString::fromLatin1(code), message).toStdString(), kXml);
}

QString jsonText(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

SoapRoutes::SoapRoutes(ServiceRoutes &routes) : m_routes(routes)
{
}

void SoapRoutes::add(const QString &serviceFile, const QString &operation, SoapHandler handler)
{
    // This test must come before the insert below, which creates the file's entry; the other way
    // round no route would be registered. The route keeps `this`, so the object must outlive it.
    // Adding an operation again replaces its handler.
    if (!m_operations.contains(serviceFile)) {
        m_routes.post(QLatin1Char('/') + serviceFile, [this, serviceFile](const HttpCall &call, httplib::Response &res) {
            dispatch(serviceFile, call, res);
        });
    }
    m_operations[serviceFile].insert(operation, std::move(handler));
}

void SoapRoutes::addPlain(const QString &serviceFile, const QString &operation, SoapHandler handler)
{
    m_routes.post(QStringLiteral("/%1/%2").arg(serviceFile, operation),
                  [operation, handler = std::move(handler)](const HttpCall &call, httplib::Response &res) {
                      QString error;
                      const auto &request = call.soapRequest(&error);
                      // A caller of a plain address expects no envelope, so a bad request gets
                      // status 400 and bare text instead of a fault.
                      if (!request) {
                          Reply::text(res, 400, error);
                          return;
                      }
                      // The operation name comes from the route, not from the element in the body.
                      const QJsonObject result = handler({call.service(), operation, request->fields});
                      res.status = 200;
                      res.set_content(SoapEnvelope::stringDocument(jsonText(result)).toStdString(), kXml);
                  });
}

void SoapRoutes::dispatch(const QString &serviceFile, const HttpCall &call, httplib::Response &res) const
{
    QString error;
    const auto &request = call.soapRequest(&error);
    if (!request) {
        sendFault(res, "soap:Client", QStringLiteral("Server was unable to read request. ") + error);
        return;
    }
    const QString action = call.soapAction();
    const QString expected = QString::fromLatin1(SoapEnvelope::kServiceNamespace) + request->operation;
    if (request->operationNamespace != QLatin1String(SoapEnvelope::kServiceNamespace)
        || (!action.isEmpty() && action != expected)) {
        sendFault(res, "soap:Client",
                  QStringLiteral("Server did not recognize the value of HTTP Header SOAPAction: %1.").arg(action));
        return;
    }
    // On a const QHash, operator[] returns a value, which this reference keeps alive while
    // `handler` points into it. An unknown key gives an empty table and adds nothing.
    const QHash<QString, SoapHandler> &operations = m_operations[serviceFile];
    const auto handler = operations.constFind(request->operation);
    if (handler == operations.constEnd()) {
        sendFault(res, "soap:Client",
                  QStringLiteral("%1 has no operation %2.").arg(serviceFile, request->operation));
        return;
    }
    const QJsonObject result = (*handler)({call.service(), request->operation, request->fields});
    res.status = 200;
    res.set_content(SoapEnvelope::response(request->operation, jsonText(result)).toStdString(), kXml);
}

} // namespace devserver
