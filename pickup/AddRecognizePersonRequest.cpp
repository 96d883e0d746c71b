/*
 * Passes the uploaded photo's id and the typed name to the shared person request.
 */
#include "pickup/AddRecognizePersonRequest.h"

void AddRecognizePersonRequest::startRun()
{
    startPersonRequest(QStringLiteral("/babySafely/addBabyIdentification"),
                       {{QStringLiteral("phtoId"), photoId}, {QStringLiteral("name"), photoName}});
}
