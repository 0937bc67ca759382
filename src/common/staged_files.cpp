// Staged files of atomic writes made durable, then renamed over their destinations together.
#include "common/staged_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>
#include <utility>

#include "common/last_error.h"
#include "common/temporary_names.h"

namespace plovik {

std::error_code CommitCalls::syncFile(int fd) {
  return ::fsync(fd) == 0 ? std::error_code() : lastError();
}

std::error_code CommitCalls::syncFileSystem(int fd) {
  return ::syncfs(fd) == 0 ? std::error_code() : lastError();
}

std::error_code CommitCalls::link(int fd, const std::filesystem::path& name) {
  return ::linkat(AT_FDCWD, procPath(fd).c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0
             ? std::error_code()
             : lastError();
}

std::error_code CommitCalls::rename(const std::filesystem::path& from,
                                    const std::filesystem::path& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? std::error_code() : lastError();
}

namespace {

// Whether the file system of `fd` frees a replaced file that is still held the way a local one
// does. Network file systems and FUSE keep a file that is open when it is renamed over under a
// hidden name (".nfs…", ".fuse_hidden…") until it is let go of, which a killed run would leave in
// the user's folder; and the server or the FUSE daemon frees the space, not this process, so
// holding it gains nothing there.
bool holdsReplacedFilesWell(int fd) {
  struct statfs info {};
  if (::fstatfs(fd, &info) != 0) return false;
  constexpr unsigned long kKeepHidden[] = {
      0x6969,      // NFS
      0x517B,      // SMB
      0xFF534D42,  // CIFS
      0xFE534D42,  // SMB2
      0x65735546,  // FUSE
      0x01021997,  // 9p
      0x00C36400,  // Ceph
      0x5346414F,  // AFS
      0x6B414653,  // kAFS
      0x73757245,  // Coda
  };
  const auto type = static_cast<unsigned long>(info.f_type) & 0xFFFFFFFFul;
  return std::find(std::begin(kKeepHidden), std::end(kKeepHidden), type) == std::end(kKeepHidden);
}

}  // namespace

// The last steps of the files that atomic writes have staged.
struct StagedCommit {
  using File = StagedFiles::File;

  static void remove(File& file) {
    if (file.fd >= 0) ::close(file.fd);
    if (!file.temp.empty()) ::unlink(file.temp.c_str());
    file.fd = -1;
    file.temp.clear();
  }

  static std::error_code linkUnnamed(File& file, CommitCalls& calls) {
    // Locked before it has a name, so it is never a temporary file that looks abandoned.
    ::flock(file.fd, LOCK_EX | LOCK_NB);
    const std::filesystem::path folder = folderOf(file.destination);
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
      std::filesystem::path name = temporaryName(folder, attempt);
      const std::error_code ec = calls.link(file.fd, name);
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
    const bool hold = !ec && replaced != nullptr && holdsReplacedFilesWell(file.fd);
    const int fd = std::exchange(file.fd, -1);
    if (::close(fd) != 0 && !ec) ec = lastError();
    int old = -1;
#ifdef O_PATH
    // A reference to the entry itself (a link stays a link), which needs no permission on it.
    if (!ec && hold) old = ::open(file.destination.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
#endif
    if (!ec) ec = calls.rename(file.temp, file.destination);
    if (old >= 0) {
      if (ec) {
        ::close(old);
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
          if (file.fd < 0 || file.durable) continue;
          if (const std::error_code ec = calls.syncFile(file.fd)) fail(g, file, ec);
        }
      }
    } else {
      std::vector<std::pair<dev_t, std::error_code>> synced;  // one per file system
      for (std::size_t g = 0; g < groups.size(); ++g) {
        for (File& file : groups[g]->files_) {
          if (file.fd < 0 || file.durable) continue;
          struct stat info {};
          if (::fstat(file.fd, &info) != 0) {
            fail(g, file, lastError());
            continue;
          }
          auto it = std::find_if(synced.begin(), synced.end(),
                                 [&](const auto& entry) { return entry.first == info.st_dev; });
          if (it == synced.end()) {
            synced.emplace_back(info.st_dev, calls.syncFileSystem(file.fd));
            it = std::prev(synced.end());
          }
          if (it->second) fail(g, file, it->second);
        }
      }
    }
    for (std::size_t g = 0; g < groups.size(); ++g) {
      for (File& file : groups[g]->files_) {
        if (file.fd < 0) continue;  // failed above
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
    if (file.fd < 0 || file.durable) continue;
    if (const std::error_code ec = calls.syncFile(file.fd)) {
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
  for (const int fd : held_) ::close(fd);
  held_.clear();
}

std::size_t openDescriptors(std::size_t below) {
  std::size_t open = 0;
  // The listing of the process's descriptors, less the one that reads it.
  if (DIR* fds = ::opendir("/proc/self/fd")) {
    const int own = ::dirfd(fds);
    while (const dirent* entry = ::readdir(fds)) {
      std::size_t fd = 0;
      const char* name = entry->d_name;
      const auto [end, ec] = std::from_chars(name, name + std::strlen(name), fd);
      if (ec == std::errc() && *end == '\0' && fd < below && fd != static_cast<std::size_t>(own))
        ++open;
    }
    ::closedir(fds);
    return open;
  }
  // Without /proc each descriptor is asked for; past a few thousand the answer no longer
  // matters, the run being held to far fewer.
  constexpr std::size_t kMostAsked = 4096;
  for (std::size_t fd = 0; fd < std::min(below, kMostAsked); ++fd) {
    if (::fcntl(static_cast<int>(fd), F_GETFD) != -1) ++open;
  }
  return open;
}

std::size_t stagedFileLimit(std::size_t limit, std::size_t open) {
  constexpr std::size_t kMost = 512;
  const std::size_t used = open + kDescriptorsKept;
  return std::clamp<std::size_t>(limit > used ? limit - used : 0, 1, kMost);
}

std::size_t stagedFileLimit() {
  // More than the run would ever take: the cap holds whatever is open.
  constexpr std::size_t kPlenty = std::size_t{1} << 16;
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
      limit.rlim_cur >= kPlenty) {
    return stagedFileLimit(kPlenty, 0);
  }
  const auto below = static_cast<std::size_t>(limit.rlim_cur);
  return stagedFileLimit(below, openDescriptors(below));
}

}  // namespace plovik
