/*
 * Sends no fields of its own and keeps the reply's result unchanged as the photo URL.
 */
#include "pickup/GetStudentHeaderRequest.h"

#include "pickup/RecognizeReply.h"

void GetStudentHeaderRequest::startRun()
{
    startStudentRequest(QStringLiteral("/personcenter/getStudentHeader"), {});
}

void GetStudentHeaderRequest::readResult(const RecognizeReply &reply)
{
    imageUrlStr = reply.result;
}
