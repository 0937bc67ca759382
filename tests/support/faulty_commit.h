// Commit calls for tests: one chosen step fails, and before every step the destinations watched
// are checked to hold their old bytes or their complete new ones. The flushes only count: what
// the tests look at is the order of the steps and what each leaves in the folder.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "common/atomic_file.h"

namespace plovik::test {

class FaultyCommitCalls : public CommitCalls {
 public:
  enum class Step { kSyncFile, kSyncFileSystem, kLink, kRename, kNone };

  /// Fails the `failAt`-th (from 0) call of `step` with an input/output error.
  explicit FaultyCommitCalls(Step step = Step::kNone, int failAt = 0)
      : failStep_(step), failAt_(failAt) {}

  /// A destination whose bytes may only ever be `before` (empty: no file) or `after`.
  void watch(std::filesystem::path destination, std::string before, std::string after) {
    watched_.push_back({std::move(destination), std::move(before), std::move(after)});
  }
  int calls(Step step) const { return counts_[static_cast<std::size_t>(step)]; }
  /// Every step taken, in order.
  const std::vector<Step>& steps() const { return steps_; }
  /// Whether every file was flushed before the first was renamed.
  bool flushedBeforeRenaming() const {
    bool renamed = false;
    for (Step s : steps_) {
      if (s == Step::kRename) renamed = true;
      if (renamed && (s == Step::kSyncFile || s == Step::kSyncFileSystem)) return false;
    }
    return true;
  }

  std::error_code syncFile(int) override {
    return step(Step::kSyncFile, [] { return std::error_code(); });
  }
  std::error_code syncFileSystem(int) override {
    return step(Step::kSyncFileSystem, [] { return std::error_code(); });
  }
  std::error_code link(int fd, const std::filesystem::path& name) override {
    return step(Step::kLink, [&] { return CommitCalls::link(fd, name); });
  }
  std::error_code rename(const std::filesystem::path& from,
                         const std::filesystem::path& to) override {
    return step(Step::kRename, [&] { return CommitCalls::rename(from, to); });
  }

 private:
  struct Watched {
    std::filesystem::path destination;
    std::string before, after;
  };

  template <typename Call>
  std::error_code step(Step which, Call call) {
    for (const Watched& w : watched_) {
      std::string bytes;
      std::error_code ec;
      if (!readWholeFile(w.destination, bytes, ec)) bytes.clear();
      EXPECT_TRUE(bytes == w.before || bytes == w.after) << w.destination << " holds " << bytes;
    }
    steps_.push_back(which);
    const int n = counts_[static_cast<std::size_t>(which)]++;
    if (which == failStep_ && n == failAt_) return std::make_error_code(std::errc::io_error);
    return call();
  }

  Step failStep_;
  int failAt_;
  std::array<int, 5> counts_{};
  std::vector<Step> steps_;
  std::vector<Watched> watched_;
};

}  // namespace plovik::test
