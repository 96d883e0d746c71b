/*
 * Reduces the welcome-picture reply to a few texts and a usable flag, and checks downloaded
 * picture bytes by decoding them.
 */
#include "core/requests/WelcomePictureReply.h"

#include "core/foundation/HXJModel.h"
#include "core/requests/SoapCall.h"
#include "platform/ui/WholePicture.h"

WelcomePictureReply WelcomePictureReply::read(const QByteArray &body)
{
    return fromObject(SoapCall::readResult(body, QString::fromLatin1(kResultElement)).toMap());
}

WelcomePictureReply WelcomePictureReply::fromObject(const QVariantMap &reply)
{
    WelcomePictureReply out;
    // Returns the default value, with usable false and empty texts, for a refusal and also for a
    // body without a JSON object, which toMap() turns into an empty map.
    if (HXJModel::toStringWithJsonValue(reply.value(QStringLiteral("result"))) != QLatin1String("success"))
        return out;
    const QVariantMap msg = HXJModel::toDictionaryWithJsonValue(reply.value(QStringLiteral("msg"))).value_or(QVariantMap());
    // Only the presence of the two keys is tested, not their content. The picture address is not
    // required, so a usable reply may have none.
    if (!msg.contains(QStringLiteral("startTime")) || !msg.contains(QStringLiteral("endTime")))
        return out;
    out.usable = true;
    out.startTime = HXJModel::toStringWithJsonValue(msg.value(QStringLiteral("startTime")));
    out.endTime = HXJModel::toStringWithJsonValue(msg.value(QStringLiteral("endTime")));
    out.pictureUrl = HXJModel::toStringWithJsonValue(msg.value(QStringLiteral("welcomePagePicUrl")));
    return out;
}

bool WelcomePictureReply::pictureDecodesWhole(const QByteArray &bytes)
{
    return !platform::WholePicture::decode(bytes).isNull();
}
