/*
 * Turns a service body into a typed result in two steps: fromBody() takes the JSON object out of
 * the operation's result node, and read() sorts that object into failed, refused or loaded.
 */
#include "comments/TeacherCommentsReply.h"

#include "core/foundation/HXJModel.h"
#include "core/requests/SoapCall.h"

TeacherCommentsReply TeacherCommentsReply::read(const std::optional<QVariantMap> &reply)
{
    TeacherCommentsReply out;
    if (!reply || reply->isEmpty())
        return out;
    const QVariant msg = reply->value(QStringLiteral("msg"));
    out.kind = HXJModel::toStringWithJsonValue(reply->value(QStringLiteral("result"))) == QLatin1String("success")
                   ? Kind::Loaded
                   : Kind::Refused;
    // Set before the refusal returns, because a refusal and a done deletion both carry their text
    // in "msg"; the posts are unpacked only after that.
    out.message = HXJModel::toStringWithJsonValue(msg);
    if (out.kind == Kind::Refused)
        return out;
    if (const std::optional<QVariantList> list = HXJModel::toArrayWithJsonValue(msg)) {
        for (const QVariant &element : *list) {
            if (const std::optional<QVariantMap> post = HXJModel::toDictionaryWithJsonValue(element))
                out.posts.append(*post);
        }
    }
    return out;
}

TeacherCommentsReply TeacherCommentsReply::fromBody(const QByteArray &body, const QString &operation)
{
    return read(HXJModel::toDictionaryWithJsonValue(SoapCall::readResult(body, operation + QStringLiteral("Result"))));
}
