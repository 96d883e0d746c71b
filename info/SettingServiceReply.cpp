/*
 * Sorts a service reply into failed, refused or loaded: fromBody extracts the JSON object from the
 * operation's result node, and read classifies it.
 */
#include "info/SettingServiceReply.h"

#include "core/foundation/HXJModel.h"
#include "core/requests/SoapCall.h"

SettingServiceReply SettingServiceReply::read(const std::optional<QVariantMap> &reply)
{
    SettingServiceReply out;
    if (!reply || reply->isEmpty())
        return out;
    const QVariant msg = reply->value(QStringLiteral("msg"));
    out.message = HXJModel::toStringWithJsonValue(msg);
    // Anything but the exact text "success", a missing result included, counts as a refusal.
    if (HXJModel::toStringWithJsonValue(reply->value(QStringLiteral("result"))) != QLatin1String("success")) {
        out.kind = Kind::Refused;
        return out;
    }
    out.kind = Kind::Loaded;
    // May stay empty while kind is Loaded, so callers check both.
    out.data = HXJModel::toDictionaryWithJsonValue(msg);
    return out;
}

SettingServiceReply SettingServiceReply::fromBody(const QByteArray &body, const QString &operation)
{
    return read(HXJModel::toDictionaryWithJsonValue(SoapCall::readResult(body, operation + QStringLiteral("Result"))));
}
