/*
 * Copies an edited leave note into the shared leave fields and sends them to the update endpoint.
 */
#include "pickup/UpdateLeavingNotesRequest.h"

void UpdateLeavingNotesRequest::startRun()
{
    Fields fields;
    fields.leaveId = leaveId;
    fields.content = contentStr;
    fields.beginTime = startTime;
    fields.stopTime = endTime;
    startLeaveRequest(QStringLiteral("/attendances/updateAttendanceLeave"), fields);
}
