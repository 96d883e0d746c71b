/*
 * Sends either the user's profile texts as a query or a head photo as a multipart file, depending
 * on operType, and judges both replies by the same rule. The caller fills the public fields before
 * startRun(); the province, user id and role come from SettingData at that moment.
 */
#include "core/requests/UpdatePersonInfoRequest.h"

#include "core/SettingData.h"
#include "core/foundation/CommonKit.h"

#include <QJsonDocument>
#include <QJsonObject>

void UpdatePersonInfoRequest::startRun()
{
    const SettingData &data = SettingData::sharedSettingData();
    const RequestArguments common = {
        {QStringLiteral("provinceCode"), data.provinceCode},
        {QStringLiteral("userId"), data.createrId},
        {QStringLiteral("systemUserRole"), QString::number(data.systemUserRole)},
    };
    if (operType == QLatin1String("0")) {
        for (const auto &[key, value] : common)
            setArgument(key, value);
        setArgument(QStringLiteral("sex"), sexstr);
        setArgument(QStringLiteral("userName"), userName);
        setArgument(QStringLiteral("mail"), QString(QLatin1String("")));
        setArgument(QStringLiteral("operType"), operType);
        setUrlString(CommonKit::isGSProvinceCodeToJavaUrlStr(
            serverUrl(platform::Server::Json, QStringLiteral("/personcenter/updateUserInfo"))));
    } else {
        // The upload handler reads the user from the part's name: the fields as JSON text.
        QJsonObject fields;
        for (const auto &[key, value] : common)
            fields.insert(key, value);
        // The part name stands inside a header line, so the line breaks of the indented JSON must
        // go. The indentation stays: the text begins with a brace, four spaces and "provinceCode".
        QString partName = QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Indented));
        partName.remove(QLatin1Char('\n'));
        addFile(headImgData, QStringLiteral("photo.jpeg"), QStringLiteral("image/jpeg"), partName);
        setUrlString(CommonKit::isGSProvinceCodeToJavaUrlStr(
            serverUrl(platform::Server::Json, QStringLiteral("/fileupload/uploadPhotoFileV4"))));
    }
    // Serves both branches: the attached file turns the photo call into a POST, and with no
    // arguments set its URL gets no query.
    startWithType(RequestSendTypeGet);
}

void UpdatePersonInfoRequest::requestFinished()
{
    // An empty JSON object counts as a failure, even if ResultCode() is still 200 from an earlier
    // run.
    const auto reply = readEnvelope();
    finishOrFail(reply && !reply->isEmpty() && ResultCode() == 200);
}
