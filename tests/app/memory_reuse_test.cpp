#include "app/memory_reuse.h"

#include <gtest/gtest.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <barrier>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <vector>

#include "support/system_calls.h"

namespace plovik::app {
namespace {

// In a child process, so the tests around it keep the allocator as it was.
using test::runInChild;

// The sanitizers' allocator has no thresholds and no heaps to limit.
TEST(MemoryReuseTest, TheCLibrarysAllocatorTakesEverySetting) {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
  EXPECT_TRUE(runInChild([] {
    return suitAllocatorToRun(64, 0) && suitAllocatorToRun(1, 0) && suitAllocatorToRun(0, 4);
  }));
#else
  GTEST_SKIP() << "no allocator settings to take";
#endif
}

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
// The heaps the allocator keeps, as it lists them.
std::size_t heapCount() {
  char* text = nullptr;
  std::size_t size = 0;
  FILE* stream = ::open_memstream(&text, &size);
  if (stream == nullptr) return 0;
  ::malloc_info(0, stream);
  std::fclose(stream);
  std::size_t count = 0;
  const std::string_view list(text, size);
  for (std::size_t at = list.find("<heap nr="); at != std::string_view::npos;
       at = list.find("<heap nr=", at + 1)) {
    ++count;
  }
  std::free(text);
  return count;
}
#endif

// Eight threads that allocate at once start no heap past one for each file converted at once and
// the program's own: each heap holds 64 MB of address space from its start.
TEST(MemoryReuseTest, ThreadsShareTheHeapsOfTheFilesConvertedAtOnce) {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
  struct Row {
    std::size_t files;
    unsigned jobs;
    std::size_t heaps;
  };
  for (const Row& row : {Row{1, 0, 2}, Row{16, 3, 4}, Row{2, 8, 3}}) {
    EXPECT_TRUE(runInChild([&] {
      const std::size_t before = heapCount();
      suitAllocatorToRun(row.files, row.jobs);
      constexpr int kThreads = 8;
      std::barrier allocated(kThreads + 1);
      std::vector<std::jthread> threads;
      threads.reserve(kThreads);
      for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
          void* p = std::malloc(100);
          allocated.arrive_and_wait();  // every thread holds its block while they are counted
          allocated.arrive_and_wait();
          std::free(p);
        });
      }
      allocated.arrive_and_wait();
      const std::size_t after = heapCount();
      allocated.arrive_and_wait();
      return after <= std::max(before, row.heaps);
    })) << row.files
        << " files, " << row.jobs << " jobs";
  }
#else
  GTEST_SKIP() << "no heaps to limit";
#endif
}

}  // namespace
}  // namespace plovik::app
