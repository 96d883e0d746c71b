/*
 * Asks for the leave notes between startTime and endTime, with the class id switched off.
 */
#include "pickup/GetLeavingNotesRequest.h"

void GetLeavingNotesRequest::startRun()
{
    Fields fields;
    fields.classId = false;
    fields.wholeUserId = true;
    fields.beginTime = startTime;
    fields.stopTime = endTime;
    startLeaveRequest(QStringLiteral("/attendances/getAttendanceLeaveList"), fields);
}
