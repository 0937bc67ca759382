// A thread starter for tests that starts a given number of threads and refuses the rest, as a
// system short of memory or of threads does.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <stop_token>
#include <system_error>
#include <thread>
#include <utility>

#include "common/parallel.h"

namespace plovik::test {

class RefusingThreadStarter final : public ThreadStarter {
 public:
  explicit RefusingThreadStarter(std::size_t allowed) : allowed_(allowed) {}

  [[nodiscard]] std::jthread start(std::function<void(std::stop_token)> work) const override {
    if (started_.fetch_add(1) >= allowed_) {
      started_.fetch_sub(1);
      refused_.fetch_add(1);
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }
    return ThreadStarter::start(std::move(work));
  }

  std::size_t started() const { return started_; }
  std::size_t refused() const { return refused_; }

 private:
  std::size_t allowed_;
  mutable std::atomic<std::size_t> started_{0};
  mutable std::atomic<std::size_t> refused_{0};
};

}  // namespace plovik::test
