// Commit calls for tests: one chosen step fails, and before every step the destinations watched
// are checked to hold their old bytes or their complete new ones. The flushes only count: what
// the tests look at is the order of the steps and what each leaves in the folder. The calls may
// come from several threads at once.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "common/file_reader.h"
#include "common/staged_files.h"
#include "support/system_calls.h"

namespace plovik::test {

class FaultyCommitCalls : public CommitCalls {
 public:
  enum class Step { kSyncFile, kSyncFileSystem, kLink, kRename, kNone };

  /// Fails the `failAt`-th (from 0) call of `step` with an input/output error.
  explicit FaultyCommitCalls(Step step = Step::kNone, int failAt = 0)
      : failStep_(step), failAt_(failAt) {}

  /// Also fails the flush of the file that holds `bytes`, whichever call it is.
  void failFlushOf(std::string bytes) { failFlushOf_ = std::move(bytes); }
  /// A destination whose bytes may only ever be `before` (empty: no file) or `after`.
  void watch(std::filesystem::path destination, std::string before, std::string after) {
    watched_.push_back({std::move(destination), std::move(before), std::move(after)});
  }
  int calls(Step step) const {
    const std::lock_guard lock(mutex_);
    return counts_[static_cast<std::size_t>(step)];
  }
  /// Whether every file was flushed before the first was renamed.
  bool flushedBeforeRenaming() const {
    const std::lock_guard lock(mutex_);
    bool renamed = false;
    for (Step s : steps_) {
      if (s == Step::kRename) renamed = true;
      if (renamed && (s == Step::kSyncFile || s == Step::kSyncFileSystem)) return false;
    }
    return true;
  }

  std::error_code syncFile(platform::FileHandle file) override {
    return step(Step::kSyncFile, [&] {
      if (failFlushOf_.empty()) return std::error_code();
      std::string bytes;
      return bytesOfOpenFile(file, bytes) && bytes == failFlushOf_
                 ? std::make_error_code(std::errc::io_error)
                 : std::error_code();
    });
  }
  std::error_code syncFileSystem(platform::FileHandle) override {
    return step(Step::kSyncFileSystem, [] { return std::error_code(); });
  }
  std::error_code link(platform::FileHandle file, const std::filesystem::path& name) override {
    return step(Step::kLink, [&] { return CommitCalls::link(file, name); });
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
    const std::lock_guard lock(mutex_);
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

  mutable std::mutex mutex_;
  std::string failFlushOf_;
  Step failStep_;
  int failAt_;
  std::array<int, 5> counts_{};
  std::vector<Step> steps_;
  std::vector<Watched> watched_;
};

}  // namespace plovik::test
