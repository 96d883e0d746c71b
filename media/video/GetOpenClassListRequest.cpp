/*
 * Asks for the cameras of the current class: startRun fills the arguments from the shared settings
 * and sends the request, and requestFinished turns the body into a code, a message and resultArray
 * before it reports the outcome.
 */
#include "media/video/GetOpenClassListRequest.h"

#include "core/SettingData.h"
#include "core/foundation/CommonKit.h"
#include "core/foundation/StringKit.h"


const QString GetOpenClassListRequest::kPath = QStringLiteral("/openClass/getOpenClassList");

void GetOpenClassListRequest::startRun()
{
    const SettingData &data = SettingData::sharedSettingData();
    const bool teacher = data.userType == UserTypeTeacher;
    // A teacher goes by createrId, everyone else by the role id of the current class, so UserID
    // and RoleID have to switch together.
    setArgument(QStringLiteral("UserID"),
                teacher ? data.createrId : StringKit::ifNilToString(data.currentClassDict.value(QStringLiteral("classRoleId"))));
    setArgument(QStringLiteral("RoleID"), teacher ? QStringLiteral("3") : QStringLiteral("4"));
    setArgument(QStringLiteral("ClassID"), StringKit::ifNilToString(data.currentClassDict.value(QStringLiteral("classId"))));
    setArgument(QStringLiteral("AreaCode"), data.provinceCode);
    setUrlString(CommonKit::isGSProvinceCodeToJavaUrlStr(serverUrl(platform::Server::Json, kPath)));
    startWithType(RequestSendTypeGet);
}

void GetOpenClassListRequest::requestFinished()
{
    const OpenClassListReply reply = OpenClassListReply::read(responseData());
    if (reply.parsed) {
        setResultCode(reply.code);
        setResultMsg(reply.msg);
    }
    // Filled before finishOrFail, whose finish callback reads it.
    resultArray = reply.cameras;
    finishOrFail(reply.accepted);
}
