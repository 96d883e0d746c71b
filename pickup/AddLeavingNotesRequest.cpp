/*
 * Passes the note's text and its two times to the shared leave request.
 */
#include "pickup/AddLeavingNotesRequest.h"

void AddLeavingNotesRequest::startRun()
{
    Fields fields;
    fields.content = contentStr;
    fields.beginTime = startTime;
    fields.stopTime = endTime;
    startLeaveRequest(QStringLiteral("/attendances/addAttendanceLeave"), fields);
}
