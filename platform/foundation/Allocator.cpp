#include "platform/foundation/Allocator.h"

#include <malloc.h>

namespace platform {

void Allocator::boundArenas()
{
#ifdef M_ARENA_MAX
    mallopt(M_ARENA_MAX, kArenas);
    // Setting either size also stops glibc from moving them as blocks come and go.
    mallopt(M_MMAP_THRESHOLD, kMappedFromBytes);
    mallopt(M_TRIM_THRESHOLD, kMappedFromBytes);
#endif
}

} // namespace platform
