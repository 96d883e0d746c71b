/*
 * Builds the publish call from the logged-in user's shared settings and the caller's content and
 * photo ids, which are passed on as given. Nothing is started or queued here.
 */
#include "album/BabyAlbumPublishRequest.h"

#include "album/BabyAlbumPublishReply.h"
#include "core/SettingData.h"
#include "core/requests/SoapCall.h"

QString BabyAlbumPublishRequest::targetId()
{
    // The class map is read at each call, so a switch of class moves the next post. A missing key
    // gives an empty id.
    const SettingData &data = SettingData::sharedSettingData();
    const QString key = data.userType == UserTypeTeacher ? QStringLiteral("classId") : QStringLiteral("classRoleId");
    return data.currentClassDict.value(key).toString();
}

platform::HttpRequestPtr BabyAlbumPublishRequest::request(const QString &content, const QString &fileIds)
{
    const SettingData &data = SettingData::sharedSettingData();
    return SoapCall::request(SoapCall::serviceUrl(QString::fromLatin1(kServiceFile)),
                             QString::fromLatin1(BabyAlbumPublishReply::kOperation),
                             {{QStringLiteral("userId"), data.userId},
                              {QStringLiteral("type"), data.oldType},
                              {QStringLiteral("Id"), targetId()},
                              {QStringLiteral("content"), content},
                              {QStringLiteral("file"), fileIds}});
}
