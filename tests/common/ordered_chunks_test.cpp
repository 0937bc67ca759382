// Chunks worked on several threads and taken up in order: each passes every step once, in order.
#include "common/ordered_chunks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace plovik {
namespace {

TEST(ChunksInOrderTest, EachChunkPassesEveryStepOnceAndInItsOrder) {
  struct Row {
    std::size_t count, workers, window;
  };
  // clang-format off
  const Row rows[] = {
      {0, 4, 8}, {1, 4, 8}, {9, 0, 1}, {9, 0, 4}, {9, 1, 1}, {30, 1, 3}, {2, 2, 2}, {300, 3, 4},
      {2000, 8, 16}, {500, 8, 2}, {100, 32, 64},
  };

  // clang-format on
  enum Step : int { kNone, kFilled, kCounted, kFinished, kTaken };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.count << " chunks, " << row.workers << " workers, "
                                      << row.window << " slots");
    std::vector<std::atomic<int>> step(row.count);
    std::vector<std::size_t> slots(row.window, 0);
    std::atomic<int> wrong{0};
    std::size_t nextCount = 0, nextTake = 0;
    const std::thread::id caller = std::this_thread::get_id();
    const auto advance = [&](std::size_t k, int from, int to) {
      if (step[k].exchange(to) != from) ++wrong;
    };
    forEachChunkInOrder(
        row.count, row.workers, slots,
        [&](std::size_t thread, std::size_t k, std::size_t& slot) {
          if (thread >= std::max<std::size_t>(row.workers, 1)) ++wrong;
          slot = k;
          advance(k, kNone, kFilled);
        },
        [&](std::size_t k, std::size_t& slot) {
          if (k != nextCount++ || slot != k) ++wrong;
          for (std::size_t j = 0; j <= k; ++j) {
            if (step[j] < kFilled) ++wrong;
          }
          advance(k, kFilled, kCounted);
        },
        [&](std::size_t, std::size_t k, std::size_t& slot) {
          if (slot != k) ++wrong;
          advance(k, kCounted, kFinished);
        },
        [&](std::size_t k, std::size_t& slot) {
          if (k != nextTake++ || slot != k || std::this_thread::get_id() != caller) ++wrong;
          advance(k, kFinished, kTaken);
        });
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(nextTake, row.count);
  }
}

}  // namespace
}  // namespace plovik
