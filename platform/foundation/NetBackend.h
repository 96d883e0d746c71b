#pragma once

#include "platform/foundation/Reachability.h"

namespace platform {

class HttpTransferEngine;
class HttpTransferListener;

// What the network library hands to the program that opens it. libcurl (with OpenSSL,
// nghttp2 and the compression libraries) is linked there alone, so the launch screen's first
// frame loads none of it; the library opens with the first request, picture download or
// reachability check.
struct NetBackendModule {
    // The network thread, started with the call, telling `listener` what becomes of its
    // transfers. The program keeps one at a time.
    HttpTransferEngine *(*makeEngine)(HttpTransferListener *listener);
    // Whether a network interface that is up has an address other than loopback or
    // link-local.
    Reachability::Status (*detectReachability)();
};

class NetBackend {
public:
    // The library's module, opened on the first call; null, logged, when it cannot be opened
    // (then requests fail and nothing counts as reachable).
    static const NetBackendModule *module();

    // How many times as long every transfer's time-outs run (1 unless set). A run that is
    // slower as a whole, under the sanitizers or on a busy machine, sets more, so that its own
    // slowness is not taken for a silent server: the tests set their run's time factor.
    // Any thread.
    static void setTimeoutFactor(double factor);
    static double timeoutFactor();
};

} // namespace platform
