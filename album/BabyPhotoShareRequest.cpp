/*
 * Builds the share calls and reads their answer. Both public builders end in send, which adds the
 * user's type from the settings; they differ in the form of the user id, so that id is chosen
 * before send and not inside it. The caller sets the callbacks and starts the call.
 */
#include "album/BabyPhotoShareRequest.h"

#include "core/SettingData.h"
#include "core/requests/SoapCall.h"

platform::HttpRequestPtr BabyPhotoShareRequest::request(const QString &messageId, const QString &messageType,
                                                       const QString &targetIds)
{
    return send(SettingData::sharedSettingData().serverUserId(), messageId, messageType, targetIds);
}

platform::HttpRequestPtr BabyPhotoShareRequest::albumRequest(const QString &postId, const QString &targetIds)
{
    return send(SettingData::sharedSettingData().userId, postId, QString::fromLatin1(kAlbumType), targetIds);
}

platform::HttpRequestPtr BabyPhotoShareRequest::send(const QString &userId, const QString &messageId,
                                                    const QString &messageType, const QString &targetIds)
{
    const SettingData &data = SettingData::sharedSettingData();
    return SoapCall::request(SoapCall::serviceUrl(QString::fromLatin1(kServiceFile)), QString::fromLatin1(kOperation),
                             {{QStringLiteral("userId"), userId},
                              {QStringLiteral("messageId"), messageId},
                              {QStringLiteral("messageType"), messageType},
                              {QStringLiteral("type"), data.oldType},
                              {QStringLiteral("id"), targetIds}});
}

SoapResultReply BabyPhotoShareRequest::readReply(const platform::HttpRequest &request)
{
    // A failed transfer yields an empty object without parsing the body, so callers test object
    // before they read success or msg.
    if (request.error() != platform::HttpError::None)
        return {};
    return SoapResultReply::read(request.responseData(), QString::fromLatin1(kOperation));
}
