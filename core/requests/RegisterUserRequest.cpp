/*
 * Sends the login name, password and app version to the registration service and takes nothing
 * from the reply but its envelope.
 */
#include "core/requests/RegisterUserRequest.h"

#include "core/foundation/CommonKit.h"

void RegisterUserRequest::startRun()
{
    setArgument(QStringLiteral("loginname"), inputLoginName);
    setArgument(QStringLiteral("password"), inputPassword);
    setArgument(QStringLiteral("appVersion"), CommonKit::fullVersion());
    setArgument(QStringLiteral("isDecode"), QStringLiteral("0"));
    setArgument(QStringLiteral("userRole"), QStringLiteral("3"));
    setUrlString(serverUrl(platform::Server::Json, QStringLiteral("/public/registerV4")));
    startWithType(RequestSendTypeGet);
}

void RegisterUserRequest::requestFinished()
{
    // The reply is read before ResultCode() is asked; if it can't be read, the run fails whatever
    // that code holds.
    const auto reply = readEnvelope();
    finishOrFail(reply && ResultCode() == 200);
}
