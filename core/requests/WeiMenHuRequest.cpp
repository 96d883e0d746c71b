/*
 * Asks for the portal page of the current class's school and keeps its address and name for the
 * finish block.
 */
#include "core/requests/WeiMenHuRequest.h"

#include "core/SettingData.h"
#include "core/foundation/HXJModel.h"

void WeiMenHuRequest::startRun()
{
    const SettingData &data = SettingData::sharedSettingData();
    setArgument(QStringLiteral("areaCode"), data.provinceCode);
    // The server takes the kindergarten id under this name.
    setArgument(QStringLiteral("studentID"), data.currentClassDict.value(QStringLiteral("schoolId")));
    setUrlString(serverUrl(platform::Server::Json, QStringLiteral("//MicroPortal/getMicroPortalUrl")));
    startWithType(RequestSendTypeGet);
}

void WeiMenHuRequest::requestFinished()
{
    const auto reply = readEnvelope();
    const bool accepted = reply && ResultCode() == 200;
    // Both texts change only on code 200; after a failure they keep their earlier values.
    if (accepted) {
        // A missing or malformed "result" does not fail the call, so the finish block should check
        // urlStr before opening it.
        const QVariantMap result = HXJModel::toDictionaryWithJsonValue(reply->value(QStringLiteral("result")))
                                       .value_or(QVariantMap());
        urlStr = HXJModel::toStringWithJsonValue(result.value(QStringLiteral("url")));
        nameStr = HXJModel::toStringWithJsonValue(result.value(QStringLiteral("name")));
    }
    finishOrFail(accepted);
}
