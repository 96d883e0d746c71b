/*
 * Posts the chosen password as a form and keeps the server's rating of it, with the description
 * stored as the request's exception text.
 */
#include "core/requests/QXValidatePwdRequest.h"

#include "core/requests/PasswordStrengthReply.h"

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
    const PasswordStrengthReply reply = PasswordStrengthReply::read(responseData());
    reply.envelope.applyTo(*this);
    // The test is for a parsed reply, not an accepted one: a refusal still delivers its
    // description and rating, while an unreadable body leaves the earlier values in place.
    if (reply.envelope.parsed) {
        setExceptionDesc(reply.desc);
        securityLevel = reply.securityLevel;
    }
    finishOrFail(reply.accepted);
}
