// The allocator's thresholds for giving memory back and its number of heaps, set by a program
// before a run.
#include "app/memory_reuse.h"

#include <algorithm>

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

#include "common/parallel.h"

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

bool limitHeaps([[maybe_unused]] std::size_t heaps) {
#ifdef M_ARENA_MAX
  return mallopt(M_ARENA_MAX, static_cast<int>(std::clamp<std::size_t>(heaps, 1, 1024))) == 1;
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

bool suitAllocatorToRun(std::size_t files, unsigned jobs) {
  const bool thresholds = files > 1 ? keepFreedMemoryForReuse() : giveFreedMemoryBack();
  const std::size_t atOnce = std::min<std::size_t>(files, threadCount(jobs));
  return limitHeaps(atOnce + 1) && thresholds;
}

}  // namespace plovik::app
