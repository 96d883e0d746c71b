// The entry of the network library (see platform/foundation/NetBackend.h and
// platform/CMakeLists.txt).

#include "platform/foundation/NetBackend.h"
#include "platform/netbackend/CurlEngine.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace {

// An address a packet could leave the machine from: not loopback, link-local or unset.
bool netBackendIsRoutable(const sockaddr *address)
{
    if (address->sa_family == AF_INET) {
        const quint32 ip = ntohl(reinterpret_cast<const sockaddr_in *>(address)->sin_addr.s_addr);
        return ip != 0 && (ip >> 24) != 127 && (ip >> 16) != 0xA9FE;  // 169.254/16
    }
    if (address->sa_family == AF_INET6) {
        const in6_addr &ip = reinterpret_cast<const sockaddr_in6 *>(address)->sin6_addr;
        return !IN6_IS_ADDR_UNSPECIFIED(&ip) && !IN6_IS_ADDR_LOOPBACK(&ip) && !IN6_IS_ADDR_LINKLOCAL(&ip)
            && !(IN6_IS_ADDR_V4MAPPED(&ip) && ip.s6_addr[12] == 127);
    }
    return false;
}

// Qt's own network information claims "online" even on machines without any outside
// network; the interfaces tell.
platform::Reachability::Status netBackendDetectReachability()
{
    ifaddrs *interfaces = nullptr;
    if (::getifaddrs(&interfaces) != 0)
        return platform::Reachability::Status::NotReachable;
    bool reachable = false;
    for (const ifaddrs *i = interfaces; i && !reachable; i = i->ifa_next) {
        const unsigned flags = i->ifa_flags;
        reachable = i->ifa_addr && (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK)
            && netBackendIsRoutable(i->ifa_addr);
    }
    ::freeifaddrs(interfaces);
    return reachable ? platform::Reachability::Status::ReachableViaWiFi : platform::Reachability::Status::NotReachable;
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
