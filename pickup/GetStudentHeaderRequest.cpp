#include "pickup/GetStudentHeaderRequest.h"

#include "app/foundation/HXJModel.h"

void GetStudentHeaderRequest::startRun()
{
    startStudentRequest(QStringLiteral("/personcenter/getStudentHeader"), {});
}

void GetStudentHeaderRequest::readResult(const QVariantMap &reply)
{
    imageUrlStr = HXJModel::toStringWithJsonValue(reply.value(QStringLiteral("result")));
}
