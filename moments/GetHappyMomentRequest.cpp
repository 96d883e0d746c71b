/*
 * Asks the server for one page of class moments and keeps the posts of an accepted reply.
 * startRun() builds the arguments from the shared login state and the paging fields, and
 * requestFinished() reads the reply and reports success or failure.
 */
#include "moments/GetHappyMomentRequest.h"

#include "core/SettingData.h"
#include "core/foundation/CommonKit.h"
#include "core/foundation/StringKit.h"
#include "moments/HappyMomentRecord.h"

void GetHappyMomentRequest::startRun()
{
    const SettingData &data = SettingData::sharedSettingData();
    const QVariantMap &entry = data.currentClassDict;
    RequestArguments arguments;
    arguments.append({QStringLiteral("userId"), StringKit::ifNilToString(data.createrId)});
    // Only a teacher is sent as "3"; every other user type goes out as "4".
    arguments.append({QStringLiteral("userRole"), data.userType == UserTypeTeacher ? QStringLiteral("3") : QStringLiteral("4")});
    arguments.append({QStringLiteral("studentId"), StringKit::ifNilToString(entry.value(QStringLiteral("classRoleId")))});
    arguments.append({QStringLiteral("schoolId"), StringKit::ifNilToString(entry.value(QStringLiteral("schoolId")))});
    arguments.append({QStringLiteral("provinceCode"), StringKit::ifNilToString(data.provinceCode)});
    arguments.append({QStringLiteral("pageSize"), StringKit::stringWithLongLong(pageSize)});
    arguments.append({QStringLiteral("pageNum"), StringKit::stringWithLongLong(pageNum)});
    setArguments(arguments);
    // path() is virtual, so a subclass can ask another address with the same arguments and reply
    // handling.
    setUrlString(CommonKit::isGSProvinceCodeToJavaUrlStr(serverUrl(platform::Server::Json, path())));
    startWithType(RequestSendTypeGet);
}

QString GetHappyMomentRequest::path() const
{
    return QStringLiteral("/babyHappyMoment/getHappyMoment");
}

void GetHappyMomentRequest::requestFinished()
{
    HappyMomentRecord::Page page = HappyMomentRecord::readPage(responseData());
    // Code, message and posts are stored before finishOrFail(), so they are in place when the
    // outcome is reported.
    setResultCode(page.code);
    setResultMsg(page.msg);
    if (page.accepted)
        reslutArray = page.lists;
    finishOrFail(page.accepted);
}
