/*
 * The HTTP side of the SOAP calls: it picks the host, wraps an operation's envelope in a POST and
 * reads the JSON back from the finished request. The operation name ties both ends together, since
 * it goes into the envelope, the SOAPAction and the tag, and with "Result" added it names the
 * element read from the reply. Callers therefore have to pass the same name to request() and
 * readReply().
 */
#include "core/requests/SoapCall.h"

#include "core/foundation/CommonKit.h"
#include "core/foundation/HXJModel.h"
#include "platform/foundation/Config.h"
#include "platform/net/HttpTransfer.h"

#include <QUrl>

const QString SoapCall::kSecondHostProvince = QStringLiteral("62000000");

QString SoapCall::serviceUrl(const QString &serviceFile, bool switched)
{
    const QString url = platform::Config::url(platform::Server::Soap, serviceFile);
    return switched ? CommonKit::isGSProvinceCodeToUrlStr(url) : url;
}

platform::HttpRequestPtr SoapCall::request(const QString &url, const QString &operation, const SoapFields &fields,
                                           const QByteArray &contentType)
{
    const auto request = platform::HttpRequest::create(QUrl(url));
    request->setMethod("POST");
    request->setHeader("Content-Type", contentType);
    // The namespace already ends in a slash, so the operation name follows it directly.
    request->setHeader("SOAPAction", QByteArray(kServiceNamespace) + operation.toUtf8());
    request->setBody(envelope(operation, fields).toUtf8());
    request->setTag(operation);
    request->setUserInfo({{QStringLiteral("name"), operation}});
    return request;
}

platform::HttpRequestPtr SoapCall::userLogin(const QString &account, const QString &password, const QString &province,
                                             const QString &loginIp)
{
    // A login starts a session of its own: nothing of the one before rides along.
    platform::HttpTransfer::clearCookies();
    const QString file = QStringLiteral("UserInterface.asmx");
    // The province passed in decides: "62000000" goes straight to the second host, any other value
    // through serviceUrl() with its usual switch.
    const QString url = province == kSecondHostProvince
                            ? platform::Config::url(platform::Server::Soap2, file)
                            : serviceUrl(file);
    return request(url, QStringLiteral("userLoginV1"),
                   {{QStringLiteral("mobilePhoneNumber"), account},
                    {QStringLiteral("userPwd"), password},
                    {QStringLiteral("provinceCode"), province},
                    {QStringLiteral("loginIP"), loginIp}});
}

QVariant SoapCall::readReply(const platform::HttpRequest &request, const QString &operation)
{
    if (request.error() != platform::HttpError::None || request.responseData().isEmpty())
        return {};
    return readResult(request.responseData(), operation + QStringLiteral("Result"));
}

std::optional<QVariantMap> SoapCall::readReplyObject(const platform::HttpRequest &request, const QString &operation)
{
    // A transport failure, an unreadable reply and JSON that is not an object look the same to the
    // caller: no value.
    return HXJModel::toDictionaryWithJsonValue(readReply(request, operation));
}
