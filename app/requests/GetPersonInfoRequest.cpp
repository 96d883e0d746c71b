/*
 * Fetches the user's profile with a GET and copies the name and picture from it into the shared
 * SettingData before reporting completion, so that code run by the finish callback already finds
 * the new values there.
 */
#include "app/requests/GetPersonInfoRequest.h"

#include "app/AppNotifications.h"
#include "app/SettingData.h"
#include "app/foundation/CommonKit.h"
#include "app/foundation/HXJModel.h"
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
    const auto reply = readEnvelope();
    const QVariantList result = reply ? HXJModel::toArrayWithJsonValue(reply->value(QStringLiteral("result")))
                                            .value_or(QVariantList())
                                      : QVariantList();
    // An unread envelope leaves result empty, so this one test covers that case too, and
    // result.first() below is reached only with an entry present.
    if (ResultCode() != 200 || result.isEmpty()) {
        callbackFailed();
        return;
    }
    returnDic = HXJModel::toDictionaryWithJsonValue(result.first()).value_or(QVariantMap());
    QString head = HXJModel::toStringWithJsonValue(returnDic.value(QStringLiteral("headUrl")));
    if (head.isEmpty())
        head = HXJModel::toStringWithJsonValue(returnDic.value(QStringLiteral("thumbUrl")));
    SettingData &data = SettingData::sharedSettingData();
    data.userName = HXJModel::toStringWithJsonValue(returnDic.value(QStringLiteral("userName")));
    // With both headUrl and thumbUrl empty, the stored avatar stays and no notification goes out;
    // otherwise avatarUrl is set before the post, so observers read the new one.
    if (!head.isEmpty()) {
        data.avatarUrl = head;
        platform::NotificationCenter::defaultCenter().post(
            AppNotifications::PersonalInformationUpdated);
    }
    callbackFinish();
}
