// A loop whose iterations run on several threads at once, for work that splits into parts which
// are joined in order afterwards.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <new>
#include <stop_token>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "common/platform.h"

namespace plovik {

/// Starts the threads that work is shared out to, apart so that a test can refuse some, as a
/// system short of memory or of threads does. The work done on threads that are not started
/// falls to those that are, down to the calling thread alone.
class ThreadStarter {
 public:
  virtual ~ThreadStarter() = default;
  /// A thread running `work`; throws std::system_error (or std::bad_alloc) when the system cannot
  /// start one.
  [[nodiscard]] virtual std::jthread start(std::function<void(std::stop_token)> work) const {
    return std::jthread(std::move(work));
  }
};

/// The cores this process may run on: those of its affinity mask where the system tells it (so a
/// run limited to some cores, by `taskset` or a container's cpuset, starts no more threads than
/// it has cores), else every core of the machine; at least 1.
inline unsigned availableCores() {
  return platform::availableCores();
}

/// The threads `requested` stands for: itself, or one per available core when 0.
inline unsigned threadCount(unsigned requested) {
  return requested != 0 ? requested : availableCores();
}

/// Calls `task(i)` once for every i in [0, count), on at most `threads` threads, this one among
/// them; each thread takes the next index when it is done with the last, so parts of uneven cost
/// even out. Returns once every call has returned. When a call throws, no further index is
/// started and the first exception is thrown again here. A thread that cannot be started leaves
/// its share to the others.
template <typename Task>
void parallelFor(std::size_t count, unsigned threads, Task&& task,
                 const ThreadStarter& starter = ThreadStarter()) {
  const std::size_t workers = std::min<std::size_t>(std::max(1u, threads), count);
  if (workers <= 1) {
    for (std::size_t i = 0; i < count; ++i) task(i);
    return;
  }
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::exception_ptr error;
  std::mutex errorMutex;
  auto work = [&] {
    while (!failed.load(std::memory_order_relaxed)) {
      const std::size_t i = next.fetch_add(1, std::memory_order_relaxed);
      if (i >= count) return;
      try {
        task(i);
      } catch (...) {
        const std::lock_guard<std::mutex> lock(errorMutex);
        if (!error) error = std::current_exception();
        failed = true;
      }
    }
  };
  {
    std::vector<std::jthread> pool;
    pool.reserve(workers - 1);
    for (std::size_t t = 1; t < workers; ++t) {
      try {
        pool.push_back(starter.start([&](std::stop_token) { work(); }));
      } catch (const std::system_error&) {
        break;
      } catch (const std::bad_alloc&) {
        break;  // no room for the thread's stack or state
      }
    }
    work();
  }
  if (error) std::rethrow_exception(error);
}

/// Calls `task(begin, end)` for consecutive ranges that together cover [0, count), one a thread,
/// none shorter than `grain` but the last, on up to `threads` threads: a loop over elements
/// that do not depend on each other.
template <typename Task>
void parallelRanges(std::size_t count, unsigned threads, std::size_t grain, Task&& task,
                    const ThreadStarter& starter = ThreadStarter()) {
  if (count == 0) return;
  const std::size_t parts = std::min<std::size_t>(
      std::max(1u, threads), (count + grain - 1) / std::max<std::size_t>(grain, 1));
  const std::size_t step = (count + parts - 1) / parts;
  parallelFor(
      parts, threads,
      [&](std::size_t k) {
        const std::size_t begin = k * step;
        if (begin < count) task(begin, std::min(count, begin + step));
      },
      starter);
}

}  // namespace plovik
