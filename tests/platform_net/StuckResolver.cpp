/*
 * Intercepts the program's name lookups, parks those for stuck names on a condition variable and
 * passes the rest on. The tests steer it with hold() and release() and watch it through two
 * counters, all guarded by one mutex.
 */
#include "StuckResolver.h"

#include <condition_variable>
#include <cstring>
#include <mutex>

#include <dlfcn.h>
#include <netdb.h>

namespace {

std::mutex stuckLock;
std::condition_variable stuckReleased;
bool stuckHolding = false;
std::chrono::milliseconds stuckGiveUp{0};
int stuckWaiting = 0;
int stuckBegun = 0;

bool isStuckName(const char *name)
{
    static constexpr char kSuffix[] = ".stuck.test";
    const size_t length = name ? std::strlen(name) : 0;
    // The length test comes first, so the pointer cannot start before the name. A bare
    // "stuck.test" has 10 characters against the suffix's 11 and does not match.
    return length >= sizeof kSuffix - 1 && std::strcmp(name + length - (sizeof kSuffix - 1), kSuffix) == 0;
}

} // namespace

namespace stuckresolver {

int holding()
{
    std::lock_guard<std::mutex> locker(stuckLock);
    return stuckWaiting;
}

int begun()
{
    std::lock_guard<std::mutex> locker(stuckLock);
    return stuckBegun;
}

void release()
{
    std::lock_guard<std::mutex> locker(stuckLock);
    stuckHolding = false;
    stuckReleased.notify_all();
}

void hold(std::chrono::milliseconds giveUp)
{
    std::lock_guard<std::mutex> locker(stuckLock);
    stuckHolding = true;
    stuckGiveUp = giveUp;
}

} // namespace stuckresolver

extern "C" int getaddrinfo(const char *name, const char *service, const struct addrinfo *hints, struct addrinfo **result)
{
    if (isStuckName(name)) {
        std::unique_lock<std::mutex> locker(stuckLock);
        ++stuckBegun;
        ++stuckWaiting;
        // The wait gives up the mutex, so the counters can be read and release() called meanwhile.
        stuckReleased.wait_for(locker, stuckGiveUp, [] { return !stuckHolding; });
        --stuckWaiting;
        return EAI_AGAIN;
    }
    using Lookup = int (*)(const char *, const char *, const struct addrinfo *, struct addrinfo **);
    // RTLD_NEXT finds the next definition after this one; a plain call would come back here.
    static const auto system = reinterpret_cast<Lookup>(::dlsym(RTLD_NEXT, "getaddrinfo"));
    return system(name, service, hints, result);
}
