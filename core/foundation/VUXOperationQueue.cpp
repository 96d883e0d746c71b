/*
 * Drops the requests of one owner from the platform's shared HTTP queue, typically before that
 * owner goes away.
 */
#include "core/foundation/VUXOperationQueue.h"

#include "platform/net/HttpQueue.h"
#include "platform/net/HttpRequest.h"

VUXOperationQueue &VUXOperationQueue::mainQueue()
{
    static VUXOperationQueue queue;
    return queue;
}

void VUXOperationQueue::removeOperationsWithDelegate(const QObject *delegate)
{
    if (!delegate)
        return;
    for (const platform::HttpRequestPtr &request : platform::HttpQueue::shared().operations()) {
        if (request->isOwnedBy(delegate)) {
            // Callbacks are cleared first so that the cancellation itself cannot report back to
            // the delegate.
            request->clearCallbacks();
            request->cancel();
        }
    }
}
