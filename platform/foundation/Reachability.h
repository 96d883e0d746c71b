#pragma once

#include <functional>
#include <optional>

namespace platform {

// Whether the internet can be reached. Qt's own network information claims "online"
// even on machines without any outside network, so detection looks at the network
// interfaces instead. BRIGHTWICK_OFFLINE=1 forces "no connection"; tests may inject
// an answer or a probe.
class Reachability {
public:
    enum class Status { NotReachable, ReachableViaWiFi, ReachableViaWWAN };

    static Status status();
    static bool isReachable() { return status() != Status::NotReachable; }
    static bool isReachableViaWiFi() { return status() == Status::ReachableViaWiFi; }
    static bool isReachableViaWWAN() { return status() == Status::ReachableViaWWAN; }

    // A fixed answer ahead of everything else; std::nullopt removes it.
    static void setOverride(std::optional<Status> status);
    // Replaces the detection (not the environment switch); an empty function restores it.
    static void setProbe(std::function<Status()> probe);
    // What the machine's interfaces say (through the network library, NetBackend).
    static Status detect();
};

} // namespace platform
