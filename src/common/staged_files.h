// Finished temporary files of atomic writes, left to be made durable and renamed over their
// destinations many at once, and the files those renames replace.
#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <system_error>
#include <vector>

#include "common/platform.h"

namespace plovik {

/// The calls that finish an atomic write, apart so that a test can make one of them fail or look
/// at the folder between them. The base class makes the system calls; each returns the system's
/// error, empty on success.
class CommitCalls {
 public:
  virtual ~CommitCalls() = default;
  /// fsync: the file's bytes and size on disk.
  [[nodiscard]] virtual std::error_code syncFile(platform::FileHandle file);
  /// syncfs: everything written to the file system that holds `file` on disk.
  [[nodiscard]] virtual std::error_code syncFileSystem(platform::FileHandle file);
  /// Gives the unnamed file `file` the name `name` (EEXIST when it is taken).
  [[nodiscard]] virtual std::error_code link(platform::FileHandle file,
                                             const std::filesystem::path& name);
  [[nodiscard]] virtual std::error_code rename(const std::filesystem::path& from,
                                               const std::filesystem::path& to);
};

class AtomicFileWriter;

/// Temporary files that atomic writes have finished and left for their last steps (made durable,
/// renamed over their destinations), so that many files can take those steps together: see
/// `commitStagedFiles`. Each file holds a descriptor until it is committed or discarded. Whatever
/// is still held when the object is destroyed is removed; the destinations stay as they were.
class StagedFiles {
 public:
  StagedFiles() = default;
  ~StagedFiles();
  StagedFiles(StagedFiles&& other) noexcept;
  StagedFiles& operator=(StagedFiles&& other) noexcept;
  StagedFiles(const StagedFiles&) = delete;
  StagedFiles& operator=(const StagedFiles&) = delete;

  bool empty() const { return files_.empty(); }
  std::size_t size() const { return files_.size(); }
  /// Flushes the files to disk now (`CommitCalls::syncFile`), so that their commit has only to
  /// rename them: for a thread that can wait for the disk while others go on working. A file that
  /// cannot be flushed is removed, and its failure is what the commit returns for this group.
  void flush(CommitCalls& calls);
  /// Removes the temporary files; the destinations stay as they were.
  void discard();

 private:
  friend class AtomicFileWriter;
  friend struct StagedCommit;
  struct File {
    platform::FileHandle file = platform::kNoFile;  // kNoFile once removed
    std::filesystem::path temp;                     // empty while the file has no name
    std::filesystem::path destination;
    bool durable = false;
  };
  std::vector<File> files_;
  std::error_code flushError_;
  std::filesystem::path flushFailed_;
};

/// How `commitStagedFiles` makes files durable before it renames them.
enum class Durability {
  kSyncEachFile,    ///< one fsync per file
  kSyncFileSystem,  ///< one syncfs per file system the files lie on
};

/// A destination that `commitStagedFiles` could not put in place, and why.
struct CommitFailure {
  std::filesystem::path destination;
  std::error_code error;
  explicit operator bool() const { return static_cast<bool>(error); }
};

/// The files that commits renamed new outputs over, still held open: the file system gives back
/// the space of a replaced file only when its last reference goes, and doing that for a large
/// file takes about as long as writing it. Holding them moves that work to whichever thread
/// destroys this object or calls `release`, rather than the one that puts the outputs in place.
class ReplacedFiles {
 public:
  ReplacedFiles() = default;
  ~ReplacedFiles();
  ReplacedFiles(ReplacedFiles&& other) noexcept;
  ReplacedFiles& operator=(ReplacedFiles&& other) noexcept;
  ReplacedFiles(const ReplacedFiles&) = delete;
  ReplacedFiles& operator=(const ReplacedFiles&) = delete;

  bool empty() const { return held_.empty(); }
  std::size_t size() const { return held_.size(); }
  /// The files held (O_PATH where the system has it), for looking at what they refer to.
  std::span<const platform::FileHandle> descriptors() const { return held_; }
  /// Lets go of every file held, which gives back the space of those no longer named anywhere.
  void release();

 private:
  friend struct StagedCommit;
  std::vector<platform::FileHandle> held_;
};

/// Makes every file of `groups` durable (those not flushed already), and only when that is done
/// renames each over its destination, the groups in their order: a crash at any moment leaves
/// every destination either as it was or complete with its new bytes. A file that cannot be made
/// durable is not renamed (a failed syncfs fails every file on its file system); a file that
/// fails has its temporary file removed. Returns, for each group, its first failure, a failed
/// `flush` included (empty when all of its files are in place). Every group is empty afterwards.
/// With `replaced`, the files renamed over are added to it instead of being let go of in the
/// rename, except on network file systems and FUSE, which would keep them under hidden names.
[[nodiscard]] std::vector<CommitFailure> commitStagedFiles(std::span<StagedFiles* const> groups,
                                                           Durability durability,
                                                           CommitCalls& calls,
                                                           ReplacedFiles* replaced = nullptr);

/// Descriptors left free for what opens while staged files are held (a toolkit's own, a report).
inline constexpr std::size_t kDescriptorsKept = 8;

/// How many descriptors a run's staged files and the files their commits replace may hold at
/// once without the process running short: what its limit leaves above the descriptors it holds
/// now (the standard streams, a toolkit's, those of threads already started, any a caller left
/// open), less kDescriptorsKept; at most 512, at least 1.
std::size_t stagedFileLimit();
/// The same for a process whose limit is `limit` with `open` descriptors below it held already.
std::size_t stagedFileLimit(std::size_t limit, std::size_t open);

/// How many descriptors below `below` the process holds now.
std::size_t openDescriptors(std::size_t below);

}  // namespace plovik
