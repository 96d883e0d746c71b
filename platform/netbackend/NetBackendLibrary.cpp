// The entry of the network library (see platform/foundation/NetBackend.h and
// platform/CMakeLists.txt).

#include "platform/foundation/NetBackend.h"
#include "platform/netbackend/CurlEngine.h"

#include <QNetworkInterface>

namespace {

bool netBackendIsRoutable(const QHostAddress &address)
{
    return !address.isLoopback() && !address.isLinkLocal() && !address.isNull();
}

// Qt's own network information claims "online" even on machines without any outside
// network; the interfaces tell.
platform::Reachability::Status netBackendDetectReachability()
{
    for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
        const auto flags = iface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning)
            || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
            if (netBackendIsRoutable(entry.ip()))
                return platform::Reachability::Status::ReachableViaWiFi;
        }
    }
    return platform::Reachability::Status::NotReachable;
}

const platform::NetBackendModule netBackendModule = {
    [](platform::HttpTransferListener *listener) -> platform::HttpTransferEngine * {
        return new platform::CurlEngine(listener);
    },
    netBackendDetectReachability,
};

} // namespace

extern "C" Q_DECL_EXPORT const platform::NetBackendModule *brightwickNetBackend()
{
    return &netBackendModule;
}
