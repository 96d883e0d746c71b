/*
 * Builds the activity query from the shared settings and keeps the list of an accepted reply. What
 * is sent about the user depends on the login state, while app type, device type and version go
 * along in both cases. The list is stored before the run is ended.
 */
#include "core/requests/GetActivityInfoListRequest.h"

#include "core/SettingData.h"
#include "core/foundation/CommonKit.h"
#include "core/requests/ActivityListReply.h"

void GetActivityInfoListRequest::startRun()
{
    const SettingData &data = SettingData::sharedSettingData();
    if (data.isLogoIn) {
        setArgument(QStringLiteral("userId"), data.userId);
        // A role is set here just for systemUserRole 1: "4" for a parent, "3" for a teacher. Other
        // combinations set no userRole.
        if (data.systemUserRole == 1) {
            if (data.userType == UserTypeParent)
                setArgument(QStringLiteral("userRole"), QStringLiteral("4"));
            else if (data.userType == UserTypeTeacher)
                setArgument(QStringLiteral("userRole"), QStringLiteral("3"));
        }
        setArgument(QStringLiteral("isTest"), data.isTest);
        setArgument(QStringLiteral("provinceCode"), data.provinceCode);
    } else {
        // Without a login these arguments get an invalid QVariant, so the values held in the
        // settings are not used.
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
    const ActivityListReply reply = ActivityListReply::read(responseData());
    reply.envelope.applyTo(*this);
    if (reply.accepted)
        resultArray = reply.activities;
    finishOrFail(reply.accepted);
}
