/*
 * Sends the note's id with the whole user id to the delete path.
 */
#include "pickup/DeleteLeavingNotesRequest.h"

void DeleteLeavingNotesRequest::startRun()
{
    Fields fields;
    fields.wholeUserId = true;
    fields.leaveId = leaveId;
    startLeaveRequest(QStringLiteral("/attendances/delAttendanceLeave"), fields);
}
