/*
 * Sorts a service reply into loaded, refused or failed. fromBody unwraps the SOAP result and
 * leaves the decision to read, which starts from the default Failed and changes the kind only once
 * the reply proves to be something else.
 */
#include "info/CookbookReply.h"

#include "core/foundation/HXJModel.h"
#include "core/requests/SoapCall.h"

const QString CookbookReply::kFailureText = QStringLiteral("网络连接失败");

CookbookReply CookbookReply::read(const std::optional<QVariantMap> &reply)
{
    CookbookReply out;
    if (!reply || reply->isEmpty())
        return out;
    const QVariant msg = reply->value(QStringLiteral("msg"));
    // A missing "result" also differs from "success", so a non-empty reply without it counts as
    // refused, with "msg" as its text.
    if (HXJModel::toStringWithJsonValue(reply->value(QStringLiteral("result"))) != QLatin1String("success")) {
        out.kind = Kind::Refused;
        out.message = HXJModel::toStringWithJsonValue(msg);
        return out;
    }
    const std::optional<QVariantList> records = HXJModel::toArrayWithJsonValue(msg);
    if (!records)
        return out;
    // An empty array gets here too: a success without records is Loaded, not Failed.
    out.kind = Kind::Loaded;
    out.records = *records;
    return out;
}

CookbookReply CookbookReply::fromBody(const QByteArray &body, const QString &operation)
{
    return read(HXJModel::toDictionaryWithJsonValue(SoapCall::readResult(body, operation + QStringLiteral("Result"))));
}
