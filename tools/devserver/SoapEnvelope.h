#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace devserver {

// A SOAP 1.1 request as the app writes it: one operation element in the body whose
// child elements are the fields.
struct SoapRequest {
    QString operation;
    QString operationNamespace;
    QHash<QString, QString> fields;
};

class SoapEnvelope {
public:
    static constexpr const char *kServiceNamespace = "http://tempuri.org/";

    // Parses with libxml2 without network access or entity substitution, and refuses any
    // document type declaration, so an envelope can neither read files nor expand entities.
    static std::optional<SoapRequest> parse(const QByteArray &xml, QString *error);

    // <operation>Response/<operation>Result holding `resultText` as character data.
    static QByteArray response(const QString &operation, const QString &resultText);
    // soap:Fault with "soap:Client" or "soap:Server".
    static QByteArray fault(const QString &faultCode, const QString &message);
    // The reply of an .asmx operation reached by its plain HTTP address:
    // <string xmlns="http://tempuri.org/">text</string>.
    static QByteArray stringDocument(const QString &text);
};

} // namespace devserver
