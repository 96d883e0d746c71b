#include "core/requests/GetPersonInfoRequest.h"

#include "core/AppNotifications.h"
#include "core/SettingData.h"
#include "core/foundation/CommonKit.h"
#include "core/requests/PersonInfoReply.h"
#include "platform/foundation/NotificationCenter.h"

void GetPersonInfoRequest::startRun()
{
    const SettingData &data = SettingData::sharedSettingData();
    setArgument(QStringLiteral("userId"), data.serverUserId());
    setArgument(QStringLiteral("systemUserRole"), QString::number(data.systemUserRole));
    setArgument(QStringLiteral("provinceCode"), data.provinceCode);
    setUrlString(CommonKit::isGSProvinceCodeToJavaUrlStr(
        serverUrl(platform::Server::Json, QStringLiteral("/personcenter/getUserInfoV4"))));
    startWithType(RequestSendTypeGet);
}

void GetPersonInfoRequest::requestFinished()
{
    const PersonInfoReply reply = PersonInfoReply::read(responseData());
    reply.envelope.applyTo(*this);
    if (!reply.accepted) {
        callbackFailed();
        return;
    }
    returnDic = reply.record;
    SettingData &data = SettingData::sharedSettingData();
    // The screens that show the person's name and picture hear of every new one: a new name
    // comes with no picture address on an account without a picture.
    const bool newName = data.userName != reply.userName;
    data.userName = reply.userName;
    if (!reply.headUrl.isEmpty())
        data.avatarUrl = reply.headUrl;
    if (newName || !reply.headUrl.isEmpty())
        platform::NotificationCenter::defaultCenter().post(AppNotifications::PersonalInformationUpdated);
    callbackFinish();
}
