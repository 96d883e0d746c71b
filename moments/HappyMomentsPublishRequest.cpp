/*
 * Sends a new moment as a form post and turns the JSON reply into success or failure. startRun
 * copies the three public fields into the arguments, so they must be set before it is called. The
 * rest comes from the shared settings as they are at that moment.
 */
#include "moments/HappyMomentsPublishRequest.h"

#include "core/SettingData.h"
#include "core/foundation/CommonKit.h"
#include "core/foundation/StringKit.h"
#include "core/requests/JsonReplyEnvelope.h"

void HappyMomentsPublishRequest::startRun()
{
    const SettingData &data = SettingData::sharedSettingData();
    const auto entry = [&data](const char *key) {
        return StringKit::ifNilToString(data.currentClassDict.value(QLatin1String(key)));
    };
    // Any user type but teacher is sent as "4".
    setArgument(QStringLiteral("userRole"), data.userType == UserTypeTeacher ? QStringLiteral("3") : QStringLiteral("4"));
    // The class role of the user in the current class, not the user id.
    setArgument(QStringLiteral("userId"), entry("classRoleId"));
    setArgument(QStringLiteral("schoolId"), entry("schoolId"));
    setArgument(QStringLiteral("provinceCode"), data.provinceCode);
    setArgument(QStringLiteral("classId"), entry("classId"));
    setArgument(QStringLiteral("creater"), creater);
    setArgument(QStringLiteral("content"), contentStr);
    setArgument(QStringLiteral("attId"), attId);
    setUrlString(CommonKit::isGSProvinceCodeToJavaUrlStr(
        serverUrl(platform::Server::Json, QStringLiteral("/babyHappyMoment/happyMomentsPublish"))));
    startWithType(RequestSendTypePostForm);
}

void HappyMomentsPublishRequest::requestFinished()
{
    const JsonReplyEnvelope reply = JsonReplyEnvelope::read(responseData());
    // The reply is applied first, so its message is on the request when the outcome is reported.
    reply.applyTo(*this);
    finishOrFail(reply.succeeded());
}
