// The allocator's thresholds for giving memory back, set once by a program.
#include "app/memory_reuse.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace plovik::app {

bool keepFreedMemoryForReuse() {
#if defined(M_TRIM_THRESHOLD) && defined(M_MMAP_THRESHOLD)
  // Setting either threshold also stops the allocator from moving them by itself.
  return mallopt(M_MMAP_THRESHOLD, 32 << 20) == 1 && mallopt(M_TRIM_THRESHOLD, 64 << 20) == 1;
#else
  return false;
#endif
}

}  // namespace plovik::app
