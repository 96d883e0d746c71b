#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <functional>

namespace httplib {
struct Response;
}

namespace devserver {

class HttpCall;
class ServiceRoutes;

struct SoapCall {
    QString service;     // "SOAP" or "SOAP2"
    QString operation;
    QHash<QString, QString> fields;
    QString field(const char *name) const { return fields.value(QString::fromLatin1(name)); }
};

// The JSON object an operation answers; it travels as text in <operation>Result.
using SoapHandler = std::function<QJsonObject(const SoapCall &call)>;

// SOAP operations by service file ("UserInterface.asmx") and operation name. Each
// service file becomes one POST route of the SOAP hosts that parses the envelope and
// dispatches on the operation element.
class SoapRoutes {
public:
    explicit SoapRoutes(ServiceRoutes &routes);

    void add(const QString &serviceFile, const QString &operation, SoapHandler handler);
    // An operation reached at "<serviceFile>/<operation>" that answers a bare
    // <string> document instead of an envelope.
    void addPlain(const QString &serviceFile, const QString &operation, SoapHandler handler);

private:
    void dispatch(const QString &serviceFile, const HttpCall &call, httplib::Response &res) const;

    ServiceRoutes &m_routes;
    QHash<QString, QHash<QString, SoapHandler>> m_operations;
};

} // namespace devserver
