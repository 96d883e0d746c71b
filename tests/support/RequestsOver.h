#pragma once

#include "platform/net/NetworkActivityIndicator.h"
#include "support/TestSupport.h"

#include <source_location>

namespace testsupport {

// Waits until no request of the app's is on its way: each one's reply (or failure) has been
// handed to its callback, and what that callback queued has run. What a late reply must not
// do is then over, whatever time it took to come.
inline bool waitForRequestsToEnd(std::source_location where = std::source_location::current())
{
    const bool ended = waitFor(
        [] { return platform::NetworkActivityIndicator::shared().runningRequests() == 0; },
        [] { return QStringLiteral("%1 requests on their way").arg(platform::NetworkActivityIndicator::shared().runningRequests()); },
        std::chrono::milliseconds(5000), where);
    spin();
    return ended;
}

} // namespace testsupport
