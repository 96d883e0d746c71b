/*
 * Gives route handlers a Qt view of one httplib request, converting its texts from UTF-8 when
 * asked. The SOAP envelope is parsed on first use and kept, while multipart parts are parsed anew
 * on each call.
 */
#include "tools/devserver/HttpCall.h"

#include "tools/devserver/MultipartBody.h"

#include <httplib.h>

namespace devserver {

// Holds the request by reference, so the call must not outlive it.
HttpCall::HttpCall(const httplib::Request &request, QString service, QString path)
    : m_request(request), m_service(std::move(service)), m_path(std::move(path))
{
}

QString HttpCall::method() const
{
    return QString::fromStdString(m_request.method);
}

QString HttpCall::arg(const char *name) const
{
    return QString::fromStdString(m_request.get_param_value(name));
}

bool HttpCall::hasArg(const char *name) const
{
    return m_request.has_param(name);
}

QString HttpCall::header(const char *name) const
{
    return QString::fromStdString(m_request.get_header_value(name));
}

QByteArray HttpCall::body() const
{
    return QByteArray::fromStdString(m_request.body);
}

const std::optional<SoapRequest> &HttpCall::soapRequest(QString *error) const
{
    // A separate flag, because an empty m_soap can also mean a failed parse; later callers then
    // get the same stored reason.
    if (!m_soapRead) {
        m_soap = SoapEnvelope::parse(body(), &m_soapError);
        m_soapRead = true;
    }
    if (error)
        *error = m_soapError;
    return m_soap;
}

QString HttpCall::soapAction() const
{
    QString value = header("SOAPAction").trimmed();
    // The size check matters for a lone quote, which both starts and ends with one.
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        value = value.mid(1, value.size() - 2);
    return value;
}

std::optional<QList<MultipartPart>> HttpCall::multipartParts() const
{
    // The original type kept by a raw-body route wins over Content-Type.
    std::string type = m_request.get_header_value(kRawMultipartHeader);
    if (type.empty())
        type = m_request.get_header_value("Content-Type");
    if (type.rfind("multipart/form-data", 0) != 0)
        return std::nullopt;
    return MultipartBody::parse(body(), MultipartBody::boundary(QByteArray::fromStdString(type)));
}

} // namespace devserver
