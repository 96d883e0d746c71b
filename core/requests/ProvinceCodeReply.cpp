/*
 * Gets the JSON out of the SOAP reply's "getProvinceCodeResult" element and takes the province
 * from it if the service reports success.
 */
#include "core/requests/ProvinceCodeReply.h"

#include "core/foundation/HXJModel.h"
#include "core/requests/SoapCall.h"

ProvinceCodeReply ProvinceCodeReply::read(const QByteArray &body)
{
    ProvinceCodeReply reply;
    const std::optional<QVariantMap> object = HXJModel::toDictionaryWithJsonValue(
        SoapCall::readResult(body, QString::fromLatin1(kOperation) + QStringLiteral("Result")));
    // The key must be present because a missing value converts to 0, which is the success code
    // here.
    if (!object || !object->contains(QStringLiteral("ResultCode"))
        || HXJModel::toIntegerWithJsonValue(object->value(QStringLiteral("ResultCode"))) != 0)
        return reply;
    reply.accepted = true;
    reply.provinceCode = HXJModel::toStringWithJsonValue(object->value(QStringLiteral("ProvinceCode")));
    return reply;
}
