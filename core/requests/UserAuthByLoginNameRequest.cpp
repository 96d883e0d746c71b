/*
 * Looks up the province code of loginName with a GET and keeps it in provideCodeStr for the finish
 * block.
 */
#include "core/requests/UserAuthByLoginNameRequest.h"

#include "core/foundation/HXJModel.h"

void UserAuthByLoginNameRequest::startRun()
{
    setArgument(QStringLiteral("userAccount"), loginName);
    setUrlString(serverUrl(platform::Server::Json, QStringLiteral("/public/userAuthByLoginName")));
    startWithType(RequestSendTypeGet);
}

void UserAuthByLoginNameRequest::requestFinished()
{
    const auto reply = readEnvelope();
    const bool accepted = reply && ResultCode() == 200;
    if (accepted) {
        // Code 200 alone decides acceptance; if "result" is not an object, an empty map takes its
        // place and the finish block still runs.
        const QVariantMap result = HXJModel::toDictionaryWithJsonValue(reply->value(QStringLiteral("result")))
                                       .value_or(QVariantMap());
        provideCodeStr = HXJModel::toStringWithJsonValue(result.value(QStringLiteral("provinceCode")));
    }
    finishOrFail(accepted);
}
