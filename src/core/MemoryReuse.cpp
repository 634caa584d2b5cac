#include "core/MemoryReuse.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vorn {

void keepFreedMemoryForReuse() {
#if defined(__GLIBC__)
    constexpr int kMiB = 1024 * 1024;
    // Fixed thresholds also end the allocator's own adjustment of them, which set them by the largest
    // block freed so far: what a reload cost then depended on what the program had done before it.
    mallopt(M_MMAP_THRESHOLD, 4 * kMiB);
    mallopt(M_TRIM_THRESHOLD, 32 * kMiB);
#endif
}

}  // namespace vorn
