/*
 * Looks up the app's store entry with a GET and keeps the version found in the reply's results,
 * counting an empty or missing list as failure.
 */
#include "app/requests/CheckAppStoreVersionRequest.h"

#include "app/foundation/HXJModel.h"

void CheckAppStoreVersionRequest::startRun()
{
    setUrlString(serverUrl(platform::Server::AppStore, QStringLiteral("/cn/lookup?id="))
                 + platform::Config::appStoreId());
    startWithType(RequestSendTypeGet);
}

void CheckAppStoreVersionRequest::requestFinished()
{
    const auto reply = jsonObject();
    const QVariantList results = reply ? HXJModel::toArrayWithJsonValue(reply->value(QStringLiteral("results")))
                                             .value_or(QVariantList())
                                       : QVariantList();
    // Each entry overwrites xinVersionStr, so with several results the last one stands; with none
    // it keeps its earlier value.
    for (const QVariant &entry : results) {
        const QVariantMap store = HXJModel::toDictionaryWithJsonValue(entry).value_or(QVariantMap());
        xinVersionStr = HXJModel::toStringWithJsonValue(store.value(QStringLiteral("version")));
    }
    finishOrFail(!results.isEmpty());
}
