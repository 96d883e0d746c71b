/*
 * Sends the uploaded photo's id as photoId to the update endpoint.
 */
#include "pickup/UpdateStudentHeaderRequest.h"

void UpdateStudentHeaderRequest::startRun()
{
    startStudentRequest(QStringLiteral("/personcenter/updateStudentHeader"), {{QStringLiteral("photoId"), phtoId}});
}
