/*
 * Posts a login name, password and province as a form to have them checked, and keeps the security
 * level from the reply.
 */
#include "app/requests/QXValidatePwdRequest.h"

#include "app/foundation/HXJModel.h"

void QXValidatePwdRequest::startRun()
{
    setArgument(QStringLiteral("optId"), QStringLiteral("10100127"));
    setArgument(QStringLiteral("provinceCode"), provinceCode);
    setArgument(QStringLiteral("loginName"), qxLoginName);
    setArgument(QStringLiteral("password"), qxPassword);
    setUrlString(serverUrl(platform::Server::JsonPlain, QStringLiteral("/phone/ashx/public.ashx")));
    startWithType(RequestSendTypePostForm);
}

void QXValidatePwdRequest::requestFinished()
{
    const auto reply = readEnvelope();
    // Description and level are taken from any readable envelope, before the code is judged, so a
    // refusal still brings its desc text along.
    if (reply) {
        setExceptionDesc(HXJModel::toStringWithJsonValue(reply->value(QStringLiteral("desc"))));
        securityLevel = HXJModel::toIntegerWithJsonValue(reply->value(QStringLiteral("securityLevel")));
    }
    finishOrFail(reply && ResultCode() == 200);
}
