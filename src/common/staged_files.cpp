// Staged files of atomic writes made durable, then renamed over their destinations together.
#include "common/staged_files.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "common/platform.h"
#include "common/temporary_names.h"

namespace plovik {

std::error_code CommitCalls::syncFile(platform::FileHandle file) {
  return platform::flushFile(file);
}

std::error_code CommitCalls::syncFileSystem(platform::FileHandle file) {
  return platform::flushFileSystem(file);
}

std::error_code CommitCalls::link(platform::FileHandle file, const std::filesystem::path& name) {
  return platform::nameUnnamed(file, name);
}

std::error_code CommitCalls::rename(const std::filesystem::path& from,
                                    const std::filesystem::path& to) {
  return platform::renameReplacing(from, to);
}

// The last steps of the files that atomic writes have staged.
struct StagedCommit {
  using File = StagedFiles::File;

  static void remove(File& file) {
    if (file.file != platform::kNoFile) (void)platform::closeFile(file.file);
    if (!file.temp.empty()) platform::removeFile(file.temp);
    file.file = platform::kNoFile;
    file.temp.clear();
  }

  static std::error_code linkUnnamed(File& file, CommitCalls& calls) {
    // Locked before it has a name, so it is never a temporary file that looks abandoned.
    platform::holdTemporary(file.file);
    const std::filesystem::path folder = folderOf(file.destination);
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
      std::filesystem::path name = temporaryName(folder, attempt);
      const std::error_code ec = calls.link(file.file, name);
      if (!ec) {
        file.temp = std::move(name);
        return {};
      }
      if (ec != std::errc::file_exists) return ec;
    }
    return std::make_error_code(std::errc::file_exists);
  }

  // Names the file if it has no name yet, then renames it over its destination; with
  // `replaced`, what was at the destination is held there.
  static std::error_code install(File& file, CommitCalls& calls, ReplacedFiles* replaced) {
    std::error_code ec;
    if (file.temp.empty()) ec = linkUnnamed(file, calls);
    const platform::FileHandle old = !ec && replaced != nullptr
                                         ? platform::holdReplaced(file.destination, file.file)
                                         : platform::kNoFile;
    const platform::FileHandle handle = std::exchange(file.file, platform::kNoFile);
    if (const std::error_code closing = platform::closeFile(handle); closing && !ec) ec = closing;
    if (!ec) ec = calls.rename(file.temp, file.destination);
    if (old != platform::kNoFile) {
      if (ec) {
        (void)platform::closeFile(old);
      } else {
        replaced->held_.push_back(old);
      }
    }
    if (ec) remove(file);
    file.temp.clear();
    return ec;
  }

  static std::vector<CommitFailure> commit(std::span<StagedFiles* const> groups,
                                           Durability durability, CommitCalls& calls,
                                           ReplacedFiles* replaced) {
    std::vector<CommitFailure> failures(groups.size());
    if (replaced != nullptr) {
      // Room first: once a rename is done, holding what it replaced must not fail.
      std::size_t files = 0;
      for (const StagedFiles* group : groups) files += group->size();
      replaced->held_.reserve(replaced->held_.size() + files);
    }
    for (std::size_t g = 0; g < groups.size(); ++g) {
      failures[g] = {std::move(groups[g]->flushFailed_), groups[g]->flushError_};
      groups[g]->flushError_.clear();
      groups[g]->flushFailed_.clear();
    }
    auto fail = [&](std::size_t group, File& file, std::error_code ec) {
      if (!failures[group]) failures[group] = {file.destination, ec};
      remove(file);
    };
    // Every file durable before any is renamed: a rename that reaches the disk before the bytes
    // of its file would leave a destination that is neither old nor new after a crash.
    if (durability == Durability::kSyncEachFile) {
      for (std::size_t g = 0; g < groups.size(); ++g) {
        for (File& file : groups[g]->files_) {
          if (file.file == platform::kNoFile || file.durable) continue;
          if (const std::error_code ec = calls.syncFile(file.file)) fail(g, file, ec);
        }
      }
    } else {
      std::vector<std::pair<std::uint64_t, std::error_code>> synced;  // one per file system
      for (std::size_t g = 0; g < groups.size(); ++g) {
        for (File& file : groups[g]->files_) {
          if (file.file == platform::kNoFile || file.durable) continue;
          std::uint64_t fileSystem = 0;
          if (const std::error_code ec = platform::fileSystemOf(file.file, fileSystem)) {
            fail(g, file, ec);
            continue;
          }
          auto it = std::find_if(synced.begin(), synced.end(),
                                 [&](const auto& entry) { return entry.first == fileSystem; });
          if (it == synced.end()) {
            synced.emplace_back(fileSystem, calls.syncFileSystem(file.file));
            it = std::prev(synced.end());
          }
          if (it->second) fail(g, file, it->second);
        }
      }
    }
    for (std::size_t g = 0; g < groups.size(); ++g) {
      for (File& file : groups[g]->files_) {
        if (file.file == platform::kNoFile) continue;  // failed above
        if (const std::error_code ec = install(file, calls, replaced)) fail(g, file, ec);
      }
      groups[g]->files_.clear();
    }
    return failures;
  }
};

StagedFiles::~StagedFiles() {
  discard();
}

StagedFiles::StagedFiles(StagedFiles&& other) noexcept
    : files_(std::move(other.files_)),
      flushError_(std::exchange(other.flushError_, {})),
      flushFailed_(std::move(other.flushFailed_)) {
  other.files_.clear();
}

StagedFiles& StagedFiles::operator=(StagedFiles&& other) noexcept {
  if (this != &other) {
    discard();
    files_ = std::move(other.files_);
    flushError_ = std::exchange(other.flushError_, {});
    flushFailed_ = std::move(other.flushFailed_);
    other.files_.clear();
  }
  return *this;
}

void StagedFiles::flush(CommitCalls& calls) {
  for (File& file : files_) {
    if (file.file == platform::kNoFile || file.durable) continue;
    if (const std::error_code ec = calls.syncFile(file.file)) {
      if (!flushError_) {
        flushError_ = ec;
        flushFailed_ = file.destination;
      }
      StagedCommit::remove(file);
    } else {
      file.durable = true;
    }
  }
}

void StagedFiles::discard() {
  for (File& file : files_) StagedCommit::remove(file);
  files_.clear();
  flushError_.clear();
  flushFailed_.clear();
}

std::vector<CommitFailure> commitStagedFiles(std::span<StagedFiles* const> groups,
                                             Durability durability, CommitCalls& calls,
                                             ReplacedFiles* replaced) {
  return StagedCommit::commit(groups, durability, calls, replaced);
}

ReplacedFiles::~ReplacedFiles() {
  release();
}

ReplacedFiles::ReplacedFiles(ReplacedFiles&& other) noexcept : held_(std::move(other.held_)) {
  other.held_.clear();
}

ReplacedFiles& ReplacedFiles::operator=(ReplacedFiles&& other) noexcept {
  if (this != &other) {
    release();
    held_ = std::move(other.held_);
    other.held_.clear();
  }
  return *this;
}

void ReplacedFiles::release() {
  for (const platform::FileHandle file : held_) (void)platform::closeFile(file);
  held_.clear();
}

std::size_t openDescriptors(std::size_t below) {
  return platform::openDescriptors(below);
}

std::size_t stagedFileLimit(std::size_t limit, std::size_t open) {
  constexpr std::size_t kMost = 512;
  const std::size_t used = open + kDescriptorsKept;
  return std::clamp<std::size_t>(limit > used ? limit - used : 0, 1, kMost);
}

std::size_t stagedFileLimit() {
  const std::optional<std::size_t> below = platform::openFileLimit();
  // No limit to plan by: the cap holds whatever is open.
  if (!below) return stagedFileLimit(std::size_t{1} << 16, 0);
  return stagedFileLimit(*below, openDescriptors(*below));
}

}  // namespace plovik
