/*
 * Holds the time-out factor and the lazily opened network module.
 */
#include "platform/foundation/NetBackend.h"

#include "platform/foundation/LateLibrary.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<double> g_timeoutFactor{1.0};
}

void NetBackend::setTimeoutFactor(double factor)
{
    // Zero, negative and NaN factors all fall back to 1.
    g_timeoutFactor.store(factor > 0 ? factor : 1.0);
}

double NetBackend::timeoutFactor()
{
    return g_timeoutFactor.load();
}

const NetBackendModule *NetBackend::module()
{
    // Initialised once, so a failed opening is remembered as null and not retried.
    static const NetBackendModule *loaded =
        LateLibrary::module<NetBackendModule>(QStringLiteral(BW_NETBACKEND_MODULE), "brightwickNetBackend");
    return loaded;
}

} // namespace platform
