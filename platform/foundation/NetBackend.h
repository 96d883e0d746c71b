#pragma once

#include "platform/foundation/Reachability.h"

class QObject;

namespace platform {

class HttpConnection;

// What the network library hands to the program that opens it. Qt Network (with Kerberos,
// libproxy and the resolver library it brings) is linked there alone, so the launch screen's
// first frame loads none of it; the library opens with the first request, picture download
// or reachability check. Its references back into the program (the interfaces below) resolve
// against what programs linking platform_net export (NetBackendExports.list); a program of
// platform_foundation alone cannot open it, and finds nothing reachable.
struct NetBackendModule {
    HttpConnection *(*makeConnection)(bool secure, QObject *parent);
    // Whether a network interface that is up has an address other than loopback or
    // link-local.
    Reachability::Status (*detectReachability)();
};

class NetBackend {
public:
    // The library's module, opened on the first call; null, logged, when it cannot be opened
    // (then requests fail and nothing counts as reachable).
    static const NetBackendModule *module();
};

} // namespace platform
