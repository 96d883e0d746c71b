#pragma once

#include "platform/net/NetworkActivityIndicator.h"
#include "support/TestSupport.h"

namespace testsupport {

// Waits until no request of the app's is on its way: each one's reply (or failure) has been
// handed to its callback, and what that callback queued has run. What a late reply must not
// do is then over, whatever time it took to come.
inline void waitForRequestsToEnd()
{
    waitFor([] { return platform::NetworkActivityIndicator::shared().runningRequests() == 0; });
    spin();
}

} // namespace testsupport
