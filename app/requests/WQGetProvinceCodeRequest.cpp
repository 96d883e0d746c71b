/*
 * Asks the user service which province an account belongs to, through a SOAP call built and read
 * by SoapCall, and stores the code from an accepted reply.
 */
#include "app/requests/WQGetProvinceCodeRequest.h"

#include "app/foundation/BwkKit.h"
#include "app/foundation/HXJModel.h"
#include "app/requests/SoapCall.h"

namespace {
// Used for both sending and reading, so the reply is searched for getProvinceCodeResult.
const QString kProvinceCodeOperation = QStringLiteral("getProvinceCode");
}

WQGetProvinceCodeRequest::WQGetProvinceCodeRequest()
{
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
    const auto reply = SoapCall::readReplyObject(*httpRequest(), kProvinceCodeOperation);
    // Here 0 means success, so contains() is needed: without it a reply lacking ResultCode would
    // pass if the missing value converted to 0.
    const bool accepted = reply && HXJModel::toIntegerWithJsonValue(reply->value(QStringLiteral("ResultCode"))) == 0
        && reply->contains(QStringLiteral("ResultCode"));
    if (accepted)
        provinceCode = HXJModel::toStringWithJsonValue(reply->value(QStringLiteral("ProvinceCode")));
    finishOrFail(accepted);
}
