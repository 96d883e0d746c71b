/*
 * Sends the properties request and keeps the reply's text for the finish block; startRun sets
 * address and body before sending.
 */
#include "square/ClassroomPropertiesRequest.h"

#include "core/foundation/CommonKit.h"

const QString ClassroomPropertiesRequest::kPath = QStringLiteral("/GetRURUProperties.ashx");
const QString ClassroomPropertiesRequest::kTag = QStringLiteral("secondpost");

void ClassroomPropertiesRequest::startRun()
{
    setUrlString(CommonKit::isGSProvinceCodeToUrlStr(serverUrl(platform::Server::Soap, kPath)));
    setBody(QByteArray());
    startWithType(RequestSendTypePostBody);
}

void ClassroomPropertiesRequest::prepareHttpRequest(platform::HttpRequest &request)
{
    request.setTag(kTag);
}

void ClassroomPropertiesRequest::requestFinished()
{
    // Stored before callbackFinish, since the finish block reads it through text().
    m_text = responseString();
    callbackFinish();
}
