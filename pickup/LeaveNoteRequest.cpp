/*
 * Builds and sends the GET for a leave note, then reads its reply. A subclass calls the start
 * function with its path and fields; when the response arrives, the envelope is parsed, code and
 * message are stored, and the subclass sees the notes only if the reply was accepted.
 */
#include "pickup/LeaveNoteRequest.h"

#include "core/SettingData.h"
#include "core/foundation/CommonKit.h"
#include "core/foundation/StringKit.h"

void LeaveNoteRequest::startLeaveRequest(const QString &path, const Fields &fields)
{
    const SettingData &data = SettingData::sharedSettingData();
    const QVariantMap &child = data.currentClassDict;
    RequestArguments arguments;
    auto add = [&arguments](const QString &key, const QVariant &value) {
        // The pair is appended even when the value is missing, so the key is still sent.
        arguments.append({key, StringKit::ifNilToString(value)});
    };
    add(QStringLiteral("provinceCode"), data.provinceCode);
    if (fields.classId)
        add(QStringLiteral("classId"), child.value(QStringLiteral("classId")));
    add(QStringLiteral("studentId"), child.value(QStringLiteral("classRoleId")));
    add(QStringLiteral("userId"), fields.wholeUserId ? data.userId : data.serverUserId());
    if (fields.leaveId)
        add(QStringLiteral("leaveId"), *fields.leaveId);
    if (fields.content)
        add(QStringLiteral("content"), *fields.content);
    if (fields.beginTime)
        add(QStringLiteral("beginTime"), *fields.beginTime);
    if (fields.stopTime)
        add(QStringLiteral("stopTime"), *fields.stopTime);
    setArguments(arguments);
    setUrlString(CommonKit::isGSProvinceCodeToJavaUrlStr(serverUrl(platform::Server::Json, path)));
    startWithType(RequestSendTypeGet);
}

void LeaveNoteRequest::requestFinished()
{
    const LeaveNotesReply reply = LeaveNotesReply::read(responseData());
    // A body that is no JSON object leaves the stored code and message untouched, and the request
    // still fails below.
    if (reply.isObject) {
        setResultCode(reply.code);
        setResultMsg(reply.message);
    }
    // The subclass stores its notes before the request is reported as finished, so they are in
    // place by then.
    if (reply.accepted())
        readResult(reply);
    finishOrFail(reply.accepted());
}
