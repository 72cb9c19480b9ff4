// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/memory_return.h"

#include <cstdlib>  // defines __GLIBC__ on glibc
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace velmora {

void returnLargeBlocksAtOnce() {
#if defined(__GLIBC__)
    constexpr int kOwnMappingFrom = 4 << 20;
    // Free room at the top of the heap up to this size stays, so that the many smaller buffers
    // of a short entry's day change are not paged in again each time.
    constexpr int kKeptHeapTop = 8 << 20;
    mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
    mallopt(M_TRIM_THRESHOLD, kKeptHeapTop);
#endif
}

}  // namespace velmora
