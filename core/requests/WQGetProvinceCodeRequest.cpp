/*
 * Sends the login name and password in a SOAP call and waits for the province code, so
 * provinceCode can be read as soon as startRun() returns.
 */
#include "core/requests/WQGetProvinceCodeRequest.h"

#include "core/foundation/BwkKit.h"
#include "core/requests/ProvinceCodeReply.h"
#include "core/requests/SoapCall.h"

namespace {
const QString kProvinceCodeOperation = QString::fromLatin1(ProvinceCodeReply::kOperation);
}

WQGetProvinceCodeRequest::WQGetProvinceCodeRequest()
{
    // Replaces the base's timeout with the transport's default; a caller may still set another
    // before startRun().
    setTimeOutMilliseconds(platform::HttpRequest::kDefaultTimeoutMs);
}

void WQGetProvinceCodeRequest::startRun()
{
    const SoapFields fields = {
        {QStringLiteral("transactionID"), BwkKit::getStreamingNo()},
        {QStringLiteral("loginName"), loginName},
        {QStringLiteral("userPwd"), userPwd},
    };
    // The province is what decides the host, so this call always goes to the first one.
    setUrlString(SoapCall::serviceUrl(QStringLiteral("UserInterface.asmx"), false));
    startHttpRequest(SoapCall::request(urlString(), kProvinceCodeOperation, fields), true);
}

void WQGetProvinceCodeRequest::requestFinished()
{
    // A refused reply leaves provinceCode as it was, so a reused request can still show an earlier
    // answer.
    const ProvinceCodeReply reply = ProvinceCodeReply::read(responseData());
    if (reply.accepted)
        provinceCode = reply.provinceCode;
    finishOrFail(reply.accepted);
}
