/*
 * Asks the store for the entry of the configured app id and keeps its version; a reply without an
 * entry leaves xinVersionStr as it was and ends the run as failed.
 */
#include "core/requests/CheckAppStoreVersionRequest.h"

#include "core/requests/AppStoreLookupReply.h"

void CheckAppStoreVersionRequest::startRun()
{
    setUrlString(serverUrl(platform::Server::AppStore, QStringLiteral("/cn/lookup?id="))
                 + platform::Config::appStoreId());
    startWithType(RequestSendTypeGet);
}

void CheckAppStoreVersionRequest::requestFinished()
{
    const AppStoreLookupReply reply = AppStoreLookupReply::read(responseData());
    if (reply.found)
        xinVersionStr = reply.version;
    finishOrFail(reply.found);
}
