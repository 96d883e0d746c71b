/*
 * Asks for the activity list with a GET whose arguments depend on the login state in SettingData,
 * then keeps the reply's array in resultArray.
 */
#include "app/requests/GetActivityInfoListRequest.h"

#include "app/SettingData.h"
#include "app/foundation/CommonKit.h"
#include "app/foundation/HXJModel.h"

void GetActivityInfoListRequest::startRun()
{
    const SettingData &data = SettingData::sharedSettingData();
    if (data.isLogoIn) {
        setArgument(QStringLiteral("userId"), data.userId);
        // userRole is set here only for systemUserRole 1, where a parent becomes 4 and a teacher
        // 3; for another userType or role this branch sets nothing.
        if (data.systemUserRole == 1) {
            if (data.userType == UserTypeParent)
                setArgument(QStringLiteral("userRole"), QStringLiteral("4"));
            else if (data.userType == UserTypeTeacher)
                setArgument(QStringLiteral("userRole"), QStringLiteral("3"));
        }
        setArgument(QStringLiteral("isTest"), data.isTest);
        setArgument(QStringLiteral("provinceCode"), data.provinceCode);
    } else {
        setArgument(QStringLiteral("provinceCode"), QVariant());
        setArgument(QStringLiteral("userRole"), QVariant());
        setArgument(QStringLiteral("isTest"), QVariant());
    }
    setArgument(QStringLiteral("appType"), QStringLiteral("2"));
    setArgument(QStringLiteral("deviceType"), QStringLiteral("1"));
    setArgument(QStringLiteral("version"), CommonKit::bundleVersion());
    setUrlString(serverUrl(platform::Server::Json, QStringLiteral("/activity/getActivityInfoList")));
    startWithType(RequestSendTypeGet);
}

void GetActivityInfoListRequest::requestFinished()
{
    const auto reply = readEnvelope();
    // Testing reply first keeps ResultCode() from being consulted without an envelope. An accepted
    // reply with no array gives an empty list and still succeeds, while a refused one leaves
    // resultArray as it was.
    const bool accepted = reply && ResultCode() == 200;
    if (accepted)
        resultArray = HXJModel::toArrayWithJsonValue(reply->value(QStringLiteral("result"))).value_or(QVariantList());
    finishOrFail(accepted);
}
