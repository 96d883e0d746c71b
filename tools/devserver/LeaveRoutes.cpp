/*
 * Answers the leave-note requests in a fixed order: first whether the caller may act for the
 * child, then whether the sent fields are usable, and then the LeaveStore call. The shared helpers
 * write the refusal into the response themselves and return nothing, so a handler that gets
 * nothing back must simply return. Success is reported with code 200 and refusals with 500, each
 * with a text.
 */
#include "tools/devserver/LeaveRoutes.h"

#include "tools/devserver/DevServer.h"
#include "tools/devserver/HttpCall.h"
#include "tools/devserver/LeaveStore.h"
#include "tools/devserver/Reply.h"

#include <QJsonArray>

namespace devserver {

namespace {

// One text for a wrong id form, an unknown account and someone else's child, so the reply doesn't
// tell them apart.
const QString kLeaveRoutesNotAllowed = QStringLiteral("无权操作该学生");

// Whether the caller is a parent of the child, named in the form the request carries.
bool leaveRoutesOwnsChild(DevServer &server, const HttpCall &call, bool wholeUserId)
{
    const QString userId = call.arg("userId");
    const QString studentId = call.arg("studentId");
    // The id must come in exactly the form the route expects: with wholeUserId set "17" is
    // refused, without it "17$02" is.
    if (userId.contains(QLatin1Char('$')) != wholeUserId || studentId.isEmpty())
        return false;
    const auto account = server.store().accountByUserId(userId);
    if (!account)
        return false;
    // For a whole id the part after the first "$" must equal the account's province; a bare id has
    // nothing to compare.
    if (wholeUserId && userId.section(QLatin1Char('$'), 1) != account->provinceCode)
        return false;
    const QString bare = userId.section(QLatin1Char('$'), 0, 0);
    for (const Role &role : account->roles) {
        // Both conditions must hold for the same role, so a child listed under another role of the
        // account doesn't count.
        if (role.userId == bare && role.childIds.contains(studentId))
            return true;
    }
    return false;
}

struct LeaveRoutesRange {
    QDateTime begin;
    QDateTime stop;
};

// The range a request sends; answers the refusal itself and gives nothing when it is bad.
std::optional<LeaveRoutesRange> leaveRoutesRange(const HttpCall &call, httplib::Response &res)
{
    const auto begin = LeaveStore::parseTime(call.arg("beginTime"));
    const auto stop = LeaveStore::parseTime(call.arg("stopTime"));
    if (!begin || !stop) {
        Reply::envelope(res, 500, QStringLiteral("请假时间格式不正确"));
        return std::nullopt;
    }
    // Equal times pass, so a range may be a single moment.
    if (*stop < *begin) {
        Reply::envelope(res, 500, QStringLiteral("结束时间早于开始时间，请重新输入"));
        return std::nullopt;
    }
    return LeaveRoutesRange{*begin, *stop};
}

struct LeaveRoutesNote {
    LeaveRoutesRange range;
    QString content;
};

// What an add or an update writes: the caller's child, the range and the reason; answers
// the refusal itself and gives nothing when one of them is bad.
std::optional<LeaveRoutesNote> leaveRoutesNote(DevServer &server, const HttpCall &call, httplib::Response &res)
{
    // Ownership comes before the other checks, so a caller without rights to the child learns
    // nothing about the remaining fields. The first check that fails decides the reply.
    if (!leaveRoutesOwnsChild(server, call, false)) {
        Reply::envelope(res, 500, kLeaveRoutesNotAllowed);
        return std::nullopt;
    }
    const auto range = leaveRoutesRange(call, res);
    if (!range)
        return std::nullopt;
    const QString content = call.arg("content");
    if (content.isEmpty()) {
        Reply::envelope(res, 500, QStringLiteral("请假原因不能为空"));
        return std::nullopt;
    }
    return LeaveRoutesNote{*range, content};
}

void addLeave(DevServer &server, const HttpCall &call, httplib::Response &res)
{
    const auto note = leaveRoutesNote(server, call, res);
    if (!note)
        return;
    // The new note's id is not sent back; a client finds it as "pkid" in the list.
    server.leaves().add(call.arg("studentId"), note->range.begin, note->range.stop, note->content);
    Reply::envelope(res, 200, QStringLiteral("添加成功"));
}

void updateLeave(DevServer &server, const HttpCall &call, httplib::Response &res)
{
    const auto note = leaveRoutesNote(server, call, res);
    if (!note)
        return;
    // An empty or non-numeric "leaveId" leaves this false and gets the same answer as an unknown
    // note. The store also matches the child, so the id of another child's note counts as not
    // existing.
    bool numeric = false;
    const qint64 pkid = call.arg("leaveId").toLongLong(&numeric);
    if (!numeric
        || !server.leaves().update(call.arg("studentId"), pkid, note->range.begin, note->range.stop, note->content))
        return Reply::envelope(res, 500, QStringLiteral("假条不存在"));
    Reply::envelope(res, 200, QStringLiteral("更新成功"));
}

void deleteLeave(DevServer &server, const HttpCall &call, httplib::Response &res)
{
    if (!leaveRoutesOwnsChild(server, call, true))
        return Reply::envelope(res, 500, kLeaveRoutesNotAllowed);
    bool numeric = false;
    const qint64 pkid = call.arg("leaveId").toLongLong(&numeric);
    // The number is tested first, so a failed conversion, which yields 0, never reaches the store.
    if (!numeric || !server.leaves().remove(call.arg("studentId"), pkid))
        return Reply::envelope(res, 500, QStringLiteral("假条不存在"));
    Reply::envelope(res, 200, QStringLiteral("删除成功"));
}

void listLeaves(DevServer &server, const HttpCall &call, httplib::Response &res)
{
    if (!leaveRoutesOwnsChild(server, call, true))
        return Reply::envelope(res, 500, kLeaveRoutesNotAllowed);
    // Here the two times are a search window rather than a note's own range. Notes that merely
    // overlap it are listed, and when there are none the reply is still a success with an empty
    // array.
    const auto range = leaveRoutesRange(call, res);
    if (!range)
        return;
    QJsonArray result;
    for (const LeaveNote &note : server.leaves().notes(call.arg("studentId"), range->begin, range->stop))
        result.append(LeaveStore::toJson(note));
    Reply::envelope(res, 200, QStringLiteral("查询成功"), result);
}

} // namespace

void LeaveRoutes::install(DevServer &server)
{
    // The routes go into the "JSON" service's table alone. bound ties each plain function to this
    // server, which therefore has to outlive the table's use.
    ServiceRoutes &json = server.routes(QStringLiteral("JSON"));
    json.any(QStringLiteral("/attendances/addAttendanceLeave"), server.bound(addLeave));
    json.any(QStringLiteral("/attendances/updateAttendanceLeave"), server.bound(updateLeave));
    json.any(QStringLiteral("/attendances/delAttendanceLeave"), server.bound(deleteLeave));
    json.any(QStringLiteral("/attendances/getAttendanceLeaveList"), server.bound(listLeaves));
}

} // namespace devserver
