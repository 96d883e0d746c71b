/*
 * Sends the person's key as "identificationId" to the path that removes them.
 */
#include "pickup/DeleteRecognizePersonRequest.h"

void DeleteRecognizePersonRequest::startRun()
{
    startPersonRequest(QStringLiteral("/babySafely/delBabyIdentification"),
                       {{QStringLiteral("identificationId"), identificationId}});
}
