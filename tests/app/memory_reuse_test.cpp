#include "app/memory_reuse.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace plovik::app {
namespace {

// In a child, so the tests around it keep the allocator as it was. The sanitizers' allocator has
// no thresholds.
TEST(MemoryReuseTest, TheCLibrarysAllocatorTakesBothSettings) {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
  const pid_t child = ::fork();
  if (child == 0) {
    const bool taken = suitAllocatorToRun(64) && suitAllocatorToRun(1) && suitAllocatorToRun(0);
    ::_exit(taken ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
#else
  GTEST_SKIP() << "no allocator thresholds to set";
#endif
}

}  // namespace
}  // namespace plovik::app
