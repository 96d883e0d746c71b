/*
 * Builds the delete request without starting it: fields() joins the session's user data with the
 * two values passed in, and request() wraps them in a SOAP call. The caller sets owner and
 * callbacks, then starts it.
 */
#include "comments/DeleteReplyCall.h"

#include "core/SettingData.h"

const QString DeleteReplyCall::kOperation = QStringLiteral("deleteReply");

SoapFields DeleteReplyCall::fields(const QString &messageId, const QString &messageType)
{
    const SettingData &data = SettingData::sharedSettingData();
    const QString child = data.currentEntryId();
    return {{QStringLiteral("userId"), data.userId},
            {QStringLiteral("messageId"), messageId},
            {QStringLiteral("messageType"), messageType},
            {QStringLiteral("type"), data.oldType},
            {QStringLiteral("childId"), child}};
}

platform::HttpRequestPtr DeleteReplyCall::request(const QString &messageId, const QString &messageType, const QString &tag)
{
    platform::HttpRequestPtr call = SoapCall::request(SoapCall::serviceUrl(QStringLiteral("TeacherCommentsInterface.asmx")),
                                                      kOperation, fields(messageId, messageType));
    call->setTag(tag);
    // The tag is stored twice, so a handler can recognise the call by either.
    call->setUserInfo({{QStringLiteral("name"), tag}});
    return call;
}
