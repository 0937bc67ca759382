// Work cut into chunks, done on several threads and taken up in chunk order on the calling one.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <new>
#include <stop_token>
#include <system_error>
#include <thread>
#include <vector>

#include "common/parallel.h"

namespace plovik {

/// Runs `count` chunks of work through four steps, chunk k in `slots[k % slots.size()]`:
///
/// - `fill(thread, k, slot)` on any of `workers` threads of its own (numbered from 0), in any
///   order;
/// - `count(k, slot)` in chunk order, once chunks 0 to k are filled, under a lock (keep it
///   short: it is where a chunk learns what the chunks before it hold);
/// - `finish(thread, k, slot)` on any of those threads, after count(k);
/// - `take(k, slot)` on the calling thread, in chunk order, after finish(k).
///
/// No more than `slots.size()` chunks are worked on ahead of the one to be taken next, which
/// bounds the memory of work done early. Without workers, or when no thread can be started, the
/// calling thread does all four steps of each chunk in turn (as thread 0); threads that cannot be
/// started leave their share to those that can. When a step throws, no further step is started
/// and, once every thread has ended, the first exception is thrown again here.
template <typename Slot, typename Fill, typename Count, typename Finish, typename Take>
void forEachChunkInOrder(std::size_t count, std::size_t workers, std::vector<Slot>& slots,
                         Fill&& fill, Count&& countStep, Finish&& finish, Take&& take,
                         const ThreadStarter& starter = ThreadStarter()) {
  const std::size_t window = slots.size();
  const auto alone = [&] {
    for (std::size_t k = 0; k < count; ++k) {
      Slot& slot = slots[k % window];
      fill(std::size_t{0}, k, slot);
      countStep(k, slot);
      finish(std::size_t{0}, k, slot);
      take(k, slot);
    }
  };
  if (workers == 0 || count <= 1 || window <= 1) return alone();

  constexpr auto kLookAgain = std::chrono::microseconds(200);
  // Chunks below each mark have passed that step (or, for the claims, been handed out for it).
  std::mutex mutex;
  std::condition_variable workFound, chunkDone;
  std::vector<char> filled(window, 0), finished(window, 0);
  std::size_t fillClaimed = 0, counted = 0, finishClaimed = 0, taken = 0, waiting = 0;
  // The first exception a step threw; once set, no step is started any more.
  std::exception_ptr error;
  // With the lock held: counts the chunks filled in a row, so their finishing may start.
  const auto countFilled = [&] {
    while (counted < fillClaimed && filled[counted % window] != 0) {
      countStep(counted, slots[counted % window]);
      ++counted;
    }
  };
  const auto fail = [&] {
    const std::lock_guard<std::mutex> lock(mutex);
    if (!error) error = std::current_exception();
    workFound.notify_all();
    chunkDone.notify_all();
  };
  const auto work = [&](std::size_t thread) {
    try {
      std::unique_lock<std::mutex> lock(mutex);
      while (!error) {
        if (finishClaimed < counted) {
          // Finishing first: those chunks are nearest their turn.
          const std::size_t k = finishClaimed++;
          lock.unlock();
          finish(thread, k, slots[k % window]);
          lock.lock();
          finished[k % window] = 1;
          if (k == taken) chunkDone.notify_one();
        } else if (fillClaimed < count && fillClaimed < taken + window) {
          const std::size_t k = fillClaimed++;
          lock.unlock();
          fill(thread, k, slots[k % window]);
          lock.lock();
          filled[k % window] = 1;
          const std::size_t before = counted;
          countFilled();
          if (counted - before > 1 && waiting > 0) workFound.notify_all();
        } else if (finishClaimed >= count) {
          return;
        } else {
          // Room comes as the calling thread takes chunks. It does not wake anyone for that: a
          // wake-up costs the thread all others wait for, so a waiting thread looks again a
          // little later instead.
          ++waiting;
          workFound.wait_for(lock, kLookAgain);
          --waiting;
        }
      }
    } catch (...) {
      fail();
    }
  };
  {
    std::vector<std::jthread> pool;
    pool.reserve(workers);
    for (std::size_t t = 0; t < workers; ++t) {
      try {
        pool.push_back(starter.start([&work, t](std::stop_token) { work(t); }));
      } catch (const std::system_error&) {
        break;
      } catch (const std::bad_alloc&) {
        break;  // no room for the thread's stack or state
      }
    }
    if (pool.empty()) return alone();
    try {
      std::unique_lock<std::mutex> lock(mutex);
      while (taken < count && !error) {
        const std::size_t s = taken % window;
        chunkDone.wait(lock, [&] { return finished[s] != 0 || error; });
        if (error) break;
        // Chunk taken + window, the next to use this slot, cannot be claimed before taken moves
        // on.
        filled[s] = 0;
        finished[s] = 0;
        lock.unlock();
        take(taken, slots[s]);
        lock.lock();
        ++taken;
      }
      // Nothing is left to do: whoever still waits ends.
      workFound.notify_all();
    } catch (...) {
      fail();
    }
  }
  // The threads have ended (joined as the pool went): the error is no one's but ours.
  if (error) std::rethrow_exception(error);
}

}  // namespace plovik
