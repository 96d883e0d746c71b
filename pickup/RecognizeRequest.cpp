/*
 * Builds the argument lists for two families of calls about the current child and sends both
 * through startWith. Arguments go out in the order they are appended, so the caller's fields stand
 * before the time stamp in one family and last in the other. The answer is parsed once in
 * requestFinished, which serves both.
 */
#include "pickup/RecognizeRequest.h"

#include "core/SettingData.h"
#include "core/foundation/BwkKit.h"
#include "core/foundation/CommonKit.h"
#include "core/foundation/StringKit.h"
#include "pickup/RecognizeReply.h"
#include "platform/ui/Application.h"

namespace {

QString recognizeChildValue(const char *key)
{
    return StringKit::ifNilToString(SettingData::sharedSettingData().currentClassDict.value(QLatin1String(key)));
}

} // namespace

void RecognizeRequest::startPersonRequest(const QString &path, const RequestArguments &fields)
{
    RequestArguments arguments{{QStringLiteral("provinceCode"), SettingData::sharedSettingData().provinceCode},
                               {QStringLiteral("transactionID"), BwkKit::getStreamingNo()},
                               {QStringLiteral("studentId"), recognizeChildValue("classRoleId")}};
    arguments += fields;
    // Appended after the caller's fields because the time stamp has to close the list.
    arguments.append({QStringLiteral("timeStamp"),
                      platform::Application::shared().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    startWith(path, arguments);
}

void RecognizeRequest::startStudentRequest(const QString &path, const RequestArguments &fields)
{
    const SettingData &data = SettingData::sharedSettingData();
    RequestArguments arguments{{QStringLiteral("provinceCode"), data.provinceCode},
                               {QStringLiteral("classId"), recognizeChildValue("classId")},
                               {QStringLiteral("studentId"), recognizeChildValue("classRoleId")},
                               {QStringLiteral("userId"), data.serverUserId()}};
    arguments += fields;
    startWith(path, arguments);
}

void RecognizeRequest::startWith(const QString &path, const RequestArguments &arguments)
{
    setArguments(arguments);
    setUrlString(CommonKit::isGSProvinceCodeToJavaUrlStr(serverUrl(platform::Server::Json, path)));
    startWithType(RequestSendTypeGet);
}

void RecognizeRequest::requestFinished()
{
    const RecognizeReply reply = RecognizeReply::read(responseData());
    // Applied for refused replies too, and before readResult, so a subclass finds the request
    // already carrying the envelope. finishOrFail comes last, once the subclass has taken its
    // result.
    reply.envelope.applyTo(*this);
    if (reply.accepted)
        readResult(reply);
    finishOrFail(reply.accepted);
}
