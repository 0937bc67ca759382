// The allocator's thresholds for giving memory back, set once by a program.
#include "app/memory_reuse.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace plovik::app {

void keepFreedMemoryForReuse() {
#if defined(__GLIBC__)
  // Setting either threshold also stops the allocator from moving them by itself.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

}  // namespace plovik::app
