#pragma once

#include "tools/devserver/SoapEnvelope.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace httplib {
struct Request;
}

namespace devserver {

struct MultipartPart;

// One request as a route handler sees it: which service took it and its fields as text.
class HttpCall {
public:
    // Where a raw-body route finds the request's original multipart Content-Type.
    static constexpr const char *kRawMultipartHeader = "X-Devserver-Multipart-Type";

    HttpCall(const httplib::Request &request, QString service, QString path);

    QString service() const { return m_service; }   // "JSON", "JSON2", "SOAP", ...
    QString path() const { return m_path; }         // slashes collapsed
    QString method() const;
    // A query parameter or URL-encoded form field, decoded as UTF-8; empty when absent.
    QString arg(const char *name) const;
    bool hasArg(const char *name) const;
    QString header(const char *name) const;
    QByteArray body() const;
    // The parts of a multipart body (see ServiceRoutes::postRawMultipart); nothing when
    // the body is not multipart or not readable.
    std::optional<QList<MultipartPart>> multipartParts() const;
    // The body read as a SOAP envelope, once however often it is asked for (the request log
    // and the SOAP routes both want it); nothing, with the reason in `error`, when it is none.
    const std::optional<SoapRequest> &soapRequest(QString *error = nullptr) const;
    // The SOAPAction header without its quotes.
    QString soapAction() const;
    const httplib::Request &raw() const { return m_request; }

private:
    const httplib::Request &m_request;
    QString m_service;
    QString m_path;
    mutable bool m_soapRead = false;
    mutable std::optional<SoapRequest> m_soap;
    mutable QString m_soapError;
};

} // namespace devserver
