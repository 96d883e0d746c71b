/*
 * Asks for one page of notices in the name of the current user and class, then keeps the days the
 * reply holds. pageNum and pageSize are read by startRun, so they must be set before it;
 * requestFinished stores the records before it reports the outcome.
 */
#include "notices/GetNotificationsRequest.h"

#include "core/SettingData.h"
#include "core/foundation/CommonKit.h"
#include "core/foundation/StringKit.h"

void GetNotificationsRequest::startRun()
{
    const SettingData &data = SettingData::sharedSettingData();
    const bool teacher = data.userType == UserTypeTeacher;
    // A parent is identified by the classRoleId of the current class entry, not by the account's
    // own id.
    const QString userId = teacher ? data.serverUserId()
                                   : StringKit::ifNilToString(data.currentClassDict.value(QStringLiteral("classRoleId")));
    setArgument(QStringLiteral("userId"), userId);
    setArgument(QStringLiteral("roleId"), teacher ? QStringLiteral("3") : QStringLiteral("4"));
    setArgument(QStringLiteral("classId"), StringKit::ifNilToString(data.currentClassDict.value(QStringLiteral("classId"))));
    setArgument(QStringLiteral("infoType"), QStringLiteral("2"));
    setArgument(QStringLiteral("pageSize"), QString::number(pageSize));
    setArgument(QStringLiteral("pageNum"), QString::number(pageNum));
    setArgument(QStringLiteral("areaCode"), data.provinceCode);
    setUrlString(CommonKit::isGSProvinceCodeToJavaUrlStr(
        serverUrl(platform::Server::Json, QStringLiteral("/personcenter/getInfoDetailListV4"))));
    startWithType(RequestSendTypePostForm);
}

void GetNotificationsRequest::requestFinished()
{
    Reply reply = parseReply(responseData());
    setResultCode(reply.code);
    setResultMsg(reply.msg);
    setExceptionDesc(reply.exceptionDesc);
    // A refused reply leaves EveryDayRecords as it was; an accepted empty page sets an empty list,
    // which differs from unset.
    if (reply.accepted)
        EveryDayRecords = std::move(reply.records);
    finishOrFail(reply.accepted);
}
