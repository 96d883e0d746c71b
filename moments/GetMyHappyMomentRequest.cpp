/*
 * Supplies only the server path; asking and reading are inherited from GetHappyMomentRequest.
 */
#include "moments/GetMyHappyMomentRequest.h"

QString GetMyHappyMomentRequest::path() const
{
    return QStringLiteral("/babyHappyMoment/getMyHappyMoment");
}
