// Output files that appear whole or not at all.
#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace plovik {

/// How the temporary file of an atomic write is made. Unnamed (O_TMPFILE) where the file system
/// offers it: a process killed while writing leaves nothing, and the file gets a name only when
/// complete, just before it is renamed over the destination. Named otherwise, as
/// ".plovik-PID-….tmp" and locked while written, so `removeStaleTemporaries` can tell the files
/// of ended processes from those being written. `kNamed` forces the second way.
enum class TemporaryFile { kUnnamedWhereOffered, kNamed };

/// The calls that finish an atomic write, apart so that a test can make one of them fail or look
/// at the folder between them. The base class makes the system calls; each returns the system's
/// error, empty on success.
class CommitCalls {
 public:
  virtual ~CommitCalls() = default;
  /// fsync: the file's bytes and size on disk.
  [[nodiscard]] virtual std::error_code syncFile(int fd);
  /// syncfs: everything written to the file system that holds `fd` on disk.
  [[nodiscard]] virtual std::error_code syncFileSystem(int fd);
  /// Gives the unnamed file `fd` the name `name` (EEXIST when it is taken).
  [[nodiscard]] virtual std::error_code link(int fd, const std::filesystem::path& name);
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
    int fd = -1;                 // -1 once removed
    std::filesystem::path temp;  // empty while the file has no name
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
  /// The descriptors held (O_PATH where the system has it), for looking at what they refer to.
  std::span<const int> descriptors() const { return held_; }
  /// Lets go of every file held, which gives back the space of those no longer named anywhere.
  void release();

 private:
  friend struct StagedCommit;
  std::vector<int> held_;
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

/// How many staged files a process may hold open at once without running short of descriptors:
/// half its limit, at most 512.
std::size_t stagedFileLimit();

/// Writes `bytes` to a new temporary file in `destination`'s folder, flushes it to disk and renames
/// it over `destination`. On any failure the temporary file is removed, `destination` is left as
/// it was, and the error is returned; an empty error_code means success. An existing
/// destination's permission bits are kept. With `staging`, the complete temporary file is left
/// there instead of being flushed and renamed (see `StagedFiles`).
[[nodiscard]] std::error_code writeFileAtomically(
    const std::filesystem::path& destination, std::string_view bytes,
    TemporaryFile kind = TemporaryFile::kUnnamedWhereOffered, StagedFiles* staging = nullptr);

/// Why writing a file at `destination` fails, found again after the fact by starting such a
/// write (one byte into a temporary file beside it, which is then removed); empty when it would
/// not fail now. For saying why a write through another writer failed.
[[nodiscard]] std::error_code probeWrite(const std::filesystem::path& destination);

/// Removes from `folder` the named temporary files of atomic writes whose process ended before
/// finishing them (killed, or the machine stopped): those whose process no longer exists and
/// that no writer holds locked. Returns how many were removed; a folder that cannot be read
/// gives 0.
std::size_t removeStaleTemporaries(const std::filesystem::path& folder);

/// The steps of writeFileAtomically for output that comes piece by piece, so it never has to be
/// in memory whole: `open` creates the temporary file, `append` writes to it (and starts the
/// disk writing early), `commit` flushes it to disk and renames it over the destination; with
/// `staging`, `commit` only starts the disk writing of the rest and leaves the file there. Without
/// a successful commit the destructor removes the temporary file and the destination stays as
/// it was. After an error every further call returns that error.
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(std::filesystem::path destination,
                            TemporaryFile kind = TemporaryFile::kUnnamedWhereOffered,
                            StagedFiles* staging = nullptr);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  [[nodiscard]] std::error_code open();
  [[nodiscard]] std::error_code append(std::string_view bytes);
  [[nodiscard]] std::error_code commit();

  /// After a successful `open`: whether the temporary file has no name in the folder.
  bool unnamed() const { return fd_ >= 0 && temp_.empty(); }

 private:
  void discard();
  [[nodiscard]] std::error_code openNamed(const std::filesystem::path& folder);

  std::filesystem::path destination_;
  TemporaryFile kind_;
  StagedFiles* staging_;
  std::filesystem::path temp_;  // empty while the temporary file has no name
  int fd_ = -1;
  bool exists_ = false;
  unsigned mode_ = 0;          // permission bits of the file replaced
  std::size_t written_ = 0;    // bytes in the temporary file
  std::size_t flushedTo_ = 0;  // bytes whose writing to disk has been started
  std::error_code error_;
};

/// A file's bytes read whole into memory that is not cleared first; a large file lies in huge
/// pages where the system offers them, which spares most of the page faults of reading it.
class FileBytes {
 public:
  FileBytes() = default;
  FileBytes(FileBytes&& other) noexcept;
  FileBytes& operator=(FileBytes&& other) noexcept;
  ~FileBytes();

  const char* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::string_view view() const { return {data_, size_}; }

 private:
  friend bool readWholeFile(const std::filesystem::path& path, FileBytes& out, std::error_code& ec,
                            unsigned threads);
  [[nodiscard]] bool grow(std::size_t capacity);  // keeps the bytes read so far
  void release();

  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  bool mapped_ = false;  // from mmap rather than new[]
};

/// A file open for reading by position, for a reader that takes only the parts it needs.
class FileReader {
 public:
  FileReader() = default;
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  /// Opens `path` for reading; a folder gives is_a_directory.
  [[nodiscard]] std::error_code open(const std::filesystem::path& path);
  /// Whether the file tells its size beforehand (a plain file, not a pipe or a device).
  bool sized() const { return sized_; }
  /// The size the file had when it was opened; 0 when it is not `sized`.
  std::size_t size() const { return size_; }
  /// Reads up to `count` bytes at `offset` into `out`; `got` is less than `count` only at the
  /// end of the file.
  [[nodiscard]] std::error_code readAt(std::size_t offset, char* out, std::size_t count,
                                       std::size_t& got);
  /// Reads the file from where it stands to its end, for files that are not `sized`.
  [[nodiscard]] std::error_code readRest(std::string& out);

 private:
  int fd_ = -1;
  bool sized_ = false;
  std::size_t size_ = 0;
};

/// Reads a whole file with one read call. Returns false (and leaves `out` empty) when the file
/// cannot be opened or read.
[[nodiscard]] bool readWholeFile(const std::filesystem::path& path, std::string& out,
                                 std::error_code& ec);
/// As above into memory that is not cleared first. A large file is read on up to `threads`
/// threads, each reading its part of the file in place, which spreads the filling of the
/// memory over them.
[[nodiscard]] bool readWholeFile(const std::filesystem::path& path, FileBytes& out,
                                 std::error_code& ec, unsigned threads = 1);

}  // namespace plovik
