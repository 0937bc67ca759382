// Loops on several threads: every index once, on the threads the system lets start.
#include "common/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "support/refusing_threads.h"

namespace plovik {
namespace {

TEST(ParallelForTest, EveryIndexRunsOnceOnTheThreadsThatStart) {
  struct Row {
    std::size_t count;
    unsigned threads;
    std::size_t allowed;  // threads the system starts
  };
  // clang-format off
  const Row rows[] = {
      {0, 4, 0}, {1, 4, 0}, {100, 8, 0}, {100, 8, 1}, {100, 8, 3}, {100, 8, 100}, {5, 1, 0},
  };
  // clang-format on
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.count << " indexes, " << row.threads << " threads, "
                                      << row.allowed << " allowed");
    const test::RefusingThreadStarter starter(row.allowed);
    std::vector<std::atomic<int>> calls(row.count);
    std::mutex mutex;
    std::set<std::thread::id> ids;
    parallelFor(
        row.count, row.threads,
        [&](std::size_t i) {
          ++calls[i];
          const std::lock_guard lock(mutex);
          ids.insert(std::this_thread::get_id());
        },
        starter);
    for (std::size_t i = 0; i < row.count; ++i) EXPECT_EQ(calls[i], 1) << i;
    EXPECT_LE(ids.size(), row.allowed + 1);
    EXPECT_LE(starter.started(), row.allowed);

    // The ranges cover every index once, however many threads start.
    const test::RefusingThreadStarter rangeStarter(row.allowed);
    std::vector<std::atomic<int>> covered(row.count);
    parallelRanges(
        row.count, row.threads, 7,
        [&](std::size_t begin, std::size_t end) {
          for (std::size_t i = begin; i < end; ++i) ++covered[i];
        },
        rangeStarter);
    for (std::size_t i = 0; i < row.count; ++i) EXPECT_EQ(covered[i], 1) << i;
  }
}

}  // namespace
}  // namespace plovik
