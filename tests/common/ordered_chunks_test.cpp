// Chunks worked on several threads and taken up in order: each passes every step once, in order.
#include "common/ordered_chunks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <new>
#include <thread>
#include <vector>

#include "support/refusing_threads.h"

namespace plovik {
namespace {

constexpr std::size_t kAll = 1000;

TEST(ChunksInOrderTest, EachChunkPassesEveryStepOnceAndInItsOrder) {
  struct Row {
    std::size_t count, workers, window;
    std::size_t allowed = kAll;  // threads the system starts
  };
  // clang-format off
  const Row rows[] = {
      {0, 4, 8}, {1, 4, 8}, {9, 0, 1}, {9, 0, 4}, {9, 1, 1}, {30, 1, 3}, {2, 2, 2}, {300, 3, 4},
      {2000, 8, 16}, {500, 8, 2}, {100, 32, 64},
      // Threads refused: the others, or the calling thread alone, do their share.
      {300, 4, 6, 0}, {300, 4, 6, 1}, {300, 4, 6, 3}, {50, 8, 2, 2},
  };
  // clang-format on
  enum Step : int { kNone, kFilled, kCounted, kFinished, kTaken };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.count << " chunks, " << row.workers << " workers, "
                                      << row.window << " slots, " << row.allowed << " allowed");
    const test::RefusingThreadStarter starter(row.allowed);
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
        },
        starter);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(nextTake, row.count);
    EXPECT_LE(starter.started(), row.allowed);
  }
}

// A step that throws (out of memory, say) ends the work: the threads end, neither its chunk nor
// any after it is taken, and the exception reaches the caller.
TEST(ChunksInOrderTest, AStepThatThrowsReachesTheCaller) {
  enum class Step { kFill, kCount, kFinish, kTake };
  constexpr std::size_t kFailing = 37;
  for (const Step failing : {Step::kFill, Step::kCount, Step::kFinish, Step::kTake}) {
    for (const std::size_t workers : {0u, 1u, 4u}) {
      SCOPED_TRACE(::testing::Message()
                   << "step " << static_cast<int>(failing) << ", " << workers << " workers");
      std::vector<int> slots(6, 0);
      std::size_t taken = 0;
      const auto maybeThrow = [&](Step step, std::size_t k) {
        if (step == failing && k == kFailing) throw std::bad_alloc();
      };
      EXPECT_THROW(forEachChunkInOrder(
                       200, workers, slots,
                       [&](std::size_t, std::size_t k, int&) { maybeThrow(Step::kFill, k); },
                       [&](std::size_t k, int&) { maybeThrow(Step::kCount, k); },
                       [&](std::size_t, std::size_t k, int&) { maybeThrow(Step::kFinish, k); },
                       [&](std::size_t k, int&) {
                         maybeThrow(Step::kTake, k);
                         ++taken;
                       }),
                   std::bad_alloc);
      // Chunks before it may be left untaken once the work stops.
      EXPECT_LE(taken, kFailing);
      if (workers == 0) {
        EXPECT_EQ(taken, kFailing);
      }
    }
  }
}

}  // namespace
}  // namespace plovik
