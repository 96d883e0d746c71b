#include "media/video/GetOpenClassListRequest.h"

#include "app/SettingData.h"
#include "app/foundation/CommonKit.h"
#include "app/foundation/HXJModel.h"
#include "app/foundation/StringKit.h"

#include <QJsonDocument>
#include <QJsonObject>

const QString GetOpenClassListRequest::kPath = QStringLiteral("/openClass/getOpenClassList");

OpenClassListReply OpenClassListReply::read(const QByteArray &body)
{
    OpenClassListReply reply;
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return reply;
    const QVariantMap object = document.object().toVariantMap();
    reply.parsed = true;
    reply.code = HXJModel::toIntegerWithJsonValue(object.value(QStringLiteral("code")));
    reply.msg = HXJModel::toStringWithJsonValue(object.value(QStringLiteral("msg")));
    reply.accepted = reply.code == 200;
    if (reply.accepted)
        reply.cameras = HXJModel::toArrayWithJsonValue(object.value(QStringLiteral("result"))).value_or(QVariantList());
    return reply;
}

void GetOpenClassListRequest::startRun()
{
    const SettingData &data = SettingData::sharedSettingData();
    const bool teacher = data.userType == UserTypeTeacher;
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
    resultArray = reply.cameras;
    finishOrFail(reply.accepted);
}
