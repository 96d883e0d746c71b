/*
 * Reports a praise tap on one item over SOAP. The caller supplies the item, its type and its state
 * before the tap; who is praising, and in which class, is read from SettingData when startRun() is
 * called, so the current class must be set by then.
 */
#include "core/requests/WQPraiseRequest.h"

#include "core/SettingData.h"
#include "core/foundation/BwkKit.h"
#include "core/foundation/HXJModel.h"
#include "core/requests/SoapCall.h"

namespace {
const QString kPraiseOperation = QStringLiteral("ClickUpOperate");
}

WQPraiseRequest::WQPraiseRequest()
{
    setTimeOutMilliseconds(platform::HttpRequest::kDefaultTimeoutMs);
}

QString WQPraiseRequest::getStreamingNo()
{
    return BwkKit::getStreamingNo();
}

void WQPraiseRequest::startRun()
{
    const SettingData &data = SettingData::sharedSettingData();
    QString studentId;
    QString userType;
    // A teacher goes out as "10" with no student, a parent as "20" with the classRoleId of the
    // current class. For other user types both fields are sent empty.
    if (data.userType == UserTypeTeacher) {
        userType = QStringLiteral("10");
    } else if (data.userType == UserTypeParent) {
        studentId = data.currentClassDict.value(QStringLiteral("classRoleId")).toString();
        userType = QStringLiteral("20");
    }
    const SoapFields fields = {
        {QStringLiteral("ProvinceCod"), data.provinceCode},
        {QStringLiteral("TransactionID"), getStreamingNo()},
        {QStringLiteral("FORGINID"), forginId},
        {QStringLiteral("Creater"), data.createrId},
        {QStringLiteral("ClassID"), data.currentClassDict.value(QStringLiteral("classId")).toString()},
        {QStringLiteral("Type"), praiseType},
        {QStringLiteral("ISClick"), isClick},
        {QStringLiteral("StudentID"), studentId},
        {QStringLiteral("UserType"), userType},
    };
    setUrlString(SoapCall::serviceUrl(QStringLiteral("PersonCenterService.asmx")));
    startHttpRequest(SoapCall::request(urlString(), kPraiseOperation, fields));
}

void WQPraiseRequest::requestFinished()
{
    const auto reply = SoapCall::readReplyObject(*httpRequest(), kPraiseOperation);
    // Success is 0 here, not the 200 of the JSON calls, so the key must be present: a missing code
    // must not pass for 0. The value is only compared, not stored in ResultCode().
    finishOrFail(reply && reply->contains(QStringLiteral("ResultCode"))
                 && HXJModel::toIntegerWithJsonValue(reply->value(QStringLiteral("ResultCode"))) == 0);
}
