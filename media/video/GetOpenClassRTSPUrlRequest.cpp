#include "media/video/GetOpenClassRTSPUrlRequest.h"

#include "app/SettingData.h"
#include "app/foundation/CommonKit.h"
#include "app/foundation/HXJModel.h"

#include <QJsonDocument>
#include <QJsonObject>

const QString GetOpenClassRTSPUrlRequest::kPath = QStringLiteral("/openClass/getOpenClassVideoUrlV4");

OpenClassUrlReply OpenClassUrlReply::read(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    return fromJson(document.isObject() ? document.object().toVariantMap() : QVariantMap());
}

OpenClassUrlReply OpenClassUrlReply::fromJson(const QVariantMap &json)
{
    OpenClassUrlReply reply;
    reply.json = json;
    if (json.isEmpty())
        return reply;
    reply.msg = HXJModel::toStringWithJsonValue(json.value(QStringLiteral("msg")));
    if (HXJModel::toIntegerWithJsonValue(json.value(QStringLiteral("code"))) != 200) {
        reply.kind = Kind::Refused;
        return reply;
    }
    // An empty "result" carries no address (never the first of nothing).
    const QVariantList result = HXJModel::toArrayWithJsonValue(json.value(QStringLiteral("result"))).value_or(QVariantList());
    const QVariantMap first = result.isEmpty() ? QVariantMap() : result.first().toMap();
    reply.videoUrl = HXJModel::toStringWithJsonValue(first.value(QStringLiteral("videoUrl")));
    reply.kind = reply.videoUrl.isEmpty() ? Kind::NoAddress : Kind::Address;
    return reply;
}

QString GetOpenClassRTSPUrlRequest::protocolTypeFor(const QString &type)
{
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

void GetOpenClassRTSPUrlRequest::requestFailed()
{
    // No reply: the screen says "网络错误" for a reply it cannot read.
    if (httpRequest() && httpRequest()->error() == platform::HttpError::Cancelled)
        return;
    jsonDict.clear();
    callbackFinish();
}
