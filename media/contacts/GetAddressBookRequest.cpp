/*
 * Fetches one page of class contacts: startRun() derives the form arguments from the signed-in
 * user and the chosen list kind, and requestFinished() passes the body through parseReply(). The
 * public fields must be set before startRun(), which reads them once.
 */
#include "media/contacts/GetAddressBookRequest.h"

#include "core/SettingData.h"
#include "core/foundation/CommonKit.h"
#include "core/foundation/StringKit.h"

void GetAddressBookRequest::startRun()
{
    const SettingData &data = SettingData::sharedSettingData();
    QString userId, userRole;
    if (data.userType == UserTypeTeacher) {
        // A teacher asks for teachers with the `createrId`, but for parents or children with the
        // class id. Any user type outside the two branches sends an empty id and role.
        userId = addressBookType == Teachers ? data.createrId
                                             : StringKit::ifNilToString(data.currentClassDict.value(QStringLiteral("classId")));
        userRole = QStringLiteral("3");
    } else if (data.userType == UserTypeParent) {
        userId = StringKit::ifNilToString(data.currentClassDict.value(QStringLiteral("classRoleId")));
        userRole = QStringLiteral("4");
    }
    setArgument(QStringLiteral("userId"), userId);
    setArgument(QStringLiteral("userRole"), userRole);
    setArgument(QStringLiteral("pageSize"), QString::number(pageSize));
    setArgument(QStringLiteral("pageNum"), QString::number(pageNum));
    setArgument(QStringLiteral("areaCode"), data.provinceCode);
    const QString path = pathForType(addressBookType);
    setUrlString(path.isEmpty() ? QString()
                                : CommonKit::isGSProvinceCodeToJavaUrlStr(serverUrl(platform::Server::Json, path)));
    startWithType(RequestSendTypePostForm);
}

void GetAddressBookRequest::requestFinished()
{
    Reply reply = parseReply(responseData());
    setResultCode(reply.code);
    setResultMsg(reply.msg);
    // Stored before finishOrFail(), so the list is in place when the outcome is reported.
    if (reply.accepted)
        addressbookInfos = std::move(reply.contacts);
    finishOrFail(reply.accepted);
}
