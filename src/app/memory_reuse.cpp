// The allocator's thresholds for giving memory back and its number of heaps, set by a program
// before a run.
#include "app/memory_reuse.h"

#include <algorithm>

#include "common/parallel.h"
#include "common/platform.h"

namespace plovik::app {

namespace {

bool setThresholds(int mapFrom, int trimFrom) {
  return platform::setAllocatorThresholds(mapFrom, trimFrom);
}

bool limitHeaps(std::size_t heaps) {
  return platform::limitAllocatorHeaps(std::clamp<std::size_t>(heaps, 1, 1024));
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
