/*
 * Fills the form from the shared settings and ids, posts it, and turns the reply into success or
 * failure through parseReply. ids must be set before startRun, which reads it at once.
 */
#include "notices/DeleteNotifacationsRequest.h"

#include "core/SettingData.h"
#include "core/foundation/CommonKit.h"
#include "core/foundation/StringKit.h"

void DeleteNotifacationsRequest::startRun()
{
    const SettingData &data = SettingData::sharedSettingData();
    setArgument(QStringLiteral("UserId"), data.serverUserId());
    setArgument(QStringLiteral("RoleId"), data.userType == UserTypeTeacher ? QStringLiteral("3") : QStringLiteral("4"));
    setArgument(QStringLiteral("IDS"), ids);
    setArgument(QStringLiteral("ClassId"), StringKit::ifNilToString(data.currentClassDict.value(QStringLiteral("classId"))));
    setArgument(QStringLiteral("InfoType"), QStringLiteral("2"));
    setArgument(QStringLiteral("AreaCode"), data.provinceCode);
    setUrlString(CommonKit::isGSProvinceCodeToJavaUrlStr(
        serverUrl(platform::Server::Json, QStringLiteral("/personcenter/delInfoDetail"))));
    startWithType(RequestSendTypePostForm);
}

void DeleteNotifacationsRequest::requestFinished()
{
    // A body that is no JSON object comes back with code 0 and not accepted, so it ends as a
    // failure with an empty message.
    const Reply reply = parseReply(responseData());
    setResultCode(reply.code);
    setResultMsg(reply.msg);
    finishOrFail(reply.accepted);
}
