#pragma once

// A name lookup that never answers, for what a resolver that does not reply does to the
// network thread. This test program defines getaddrinfo itself (and exports it, so that the
// network library's libcurl calls it): a name under ".stuck.test" waits until release() or
// until its own give-up time passes, then fails; every other name goes to the system's.

#include <chrono>

namespace stuckresolver {

// Lookups of stuck names now waiting.
int holding();
// Lookups of stuck names begun so far.
int begun();
// Ends every waiting lookup (they fail), and those that come later at once.
void release();
// Waits again from now on, for at most `giveUp` each.
void hold(std::chrono::milliseconds giveUp);

} // namespace stuckresolver
