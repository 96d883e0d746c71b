/*
 * Fetches the stream address of one camera and passes the reply on unjudged. An answer and a
 * failure both end in callbackFinish, so the caller tells them apart by jsonDict alone.
 */
#include "media/video/GetOpenClassRTSPUrlRequest.h"

#include "core/SettingData.h"
#include "core/foundation/CommonKit.h"
#include "core/foundation/HXJModel.h"


const QString GetOpenClassRTSPUrlRequest::kPath = QStringLiteral("/openClass/getOpenClassVideoUrlV4");

QString GetOpenClassRTSPUrlRequest::protocolTypeFor(const QString &type)
{
    // The text is compared as a number: "15" gives "1", "8" gives "0".
    return HXJModel::toIntegerWithJsonValue(type) >= 15 ? QStringLiteral("1") : QStringLiteral("0");
}

void GetOpenClassRTSPUrlRequest::startRun()
{
    setArgument(QStringLiteral("cameraId"), cameraId);
    setArgument(QStringLiteral("type"), type);
    setArgument(QStringLiteral("provinceCode"), SettingData::sharedSettingData().provinceCode);
    setArgument(QStringLiteral("protocolType"), protocolTypeFor(type));
    setUrlString(CommonKit::isGSProvinceCodeToJavaUrlStr(serverUrl(platform::Server::Json, kPath)));
    startWithType(RequestSendTypeGet);
}

void GetOpenClassRTSPUrlRequest::requestFinished()
{
    jsonDict = OpenClassUrlReply::read(responseData()).json;
    callbackFinish();
}

// A cancelled request ends silently, without callbackFinish.
void GetOpenClassRTSPUrlRequest::requestFailed()
{
    // No reply: the screen says "网络错误" for a reply it cannot read.
    if (httpRequest() && httpRequest()->error() == platform::HttpError::Cancelled)
        return;
    // Emptied so that the reply of an earlier run cannot pass for this one's.
    jsonDict.clear();
    callbackFinish();
}
