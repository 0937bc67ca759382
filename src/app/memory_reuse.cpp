// The allocator's thresholds for giving memory back, set by a program before a run.
#include "app/memory_reuse.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace plovik::app {

namespace {

bool setThresholds([[maybe_unused]] int mapFrom, [[maybe_unused]] int trimFrom) {
#if defined(M_TRIM_THRESHOLD) && defined(M_MMAP_THRESHOLD)
  // Setting either threshold also stops the allocator from moving them by itself.
  return mallopt(M_MMAP_THRESHOLD, mapFrom) == 1 && mallopt(M_TRIM_THRESHOLD, trimFrom) == 1;
#else
  return false;
#endif
}

}  // namespace

bool keepFreedMemoryForReuse() {
  return setThresholds(32 << 20, 64 << 20);
}

bool giveFreedMemoryBack() {
  return setThresholds(128 << 10, 256 << 10);
}

bool suitAllocatorToRun(std::size_t files) {
  return files > 1 ? keepFreedMemoryForReuse() : giveFreedMemoryBack();
}

}  // namespace plovik::app
