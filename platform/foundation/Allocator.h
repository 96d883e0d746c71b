#pragma once

namespace platform {

// How the C library's allocator keeps this process's memory, set once at the top of main(),
// before any thread starts. Left to itself it gives each thread that allocates an arena of its
// own (the dispatch pool's eight threads decode pictures, the network and keychain threads
// parse replies), and memory freed into one arena never serves another; large blocks freed
// once raise the size from which blocks are mapped on their own, so later pictures and frames
// land in the heaps and their pages stay with the process after the pictures go. Two arenas
// and a fixed mapping size keep freed pictures' pages going back to the system.
class Allocator {
public:
    static constexpr int kArenas = 2;
    // Blocks from this size up are mapped alone and unmapped when freed: pictures, frames and
    // reply bodies, not the small objects of views and models.
    static constexpr int kMappedFromBytes = 128 * 1024;

    static void boundArenas();
};

} // namespace platform
