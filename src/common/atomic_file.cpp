// Output through a temporary file renamed over the destination, and files read whole.
#include "common/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "common/parallel.h"

namespace plovik {

namespace {

std::error_code lastError() {
  return {errno, std::generic_category()};
}

constexpr std::string_view kTempPrefix = ".plovik-";
constexpr std::string_view kTempSuffix = ".tmp";

// A name for a temporary file in `folder`: the writing process first, so a later run can tell
// whether it still exists; then thread and clock in nanoseconds, unique enough within the
// folder. O_EXCL (or the link) makes a collision a retry, never an overwrite. The destination's
// name is not part of it, so a long one cannot make it too long.
std::filesystem::path temporaryName(const std::filesystem::path& folder, unsigned attempt) {
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  // Built by appending: g++ 12 warns falsely (-Wrestrict) on chains of operator+ at -O2.
  std::string name(kTempPrefix);
  name += std::to_string(getpid());
  name += '-';
  name += std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()) % 1000000u);
  name += '-';
  name += std::to_string(static_cast<unsigned long long>(now) % 1000000000000u);
  name += '-';
  name += std::to_string(attempt);
  name += kTempSuffix;
  return folder / name;
}

// The process that wrote a temporary file of ours, from its name; 0 for any other name.
pid_t writerOf(std::string_view name) {
  if (!name.starts_with(kTempPrefix) || !name.ends_with(kTempSuffix)) return 0;
  const std::string_view rest = name.substr(kTempPrefix.size());
  long long pid = 0;
  const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
  if (ec != std::errc() || end == rest.data() || *end != '-' || pid <= 0 ||
      pid > std::numeric_limits<pid_t>::max()) {
    return 0;
  }
  return static_cast<pid_t>(pid);
}

bool processExists(pid_t pid) {
  return ::kill(pid, 0) == 0 || errno != ESRCH;
}

// The folder a destination lies in, "." for a bare name.
std::filesystem::path folderOf(const std::filesystem::path& destination) {
  std::filesystem::path folder = destination.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

std::string procPath(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

bool writeAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Writing to disk is started every this many bytes, so that the flush at commit finds little
// left to do and the disk works while the rest is produced.
constexpr std::size_t kWritebackStep = std::size_t{8} << 20;

// Files from this size on are read into huge pages where the system allows them.
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kMappedFrom = 2 * kHugePage;
// Files from this size on are read in parts at once, when asked to.
constexpr std::size_t kParallelReadFrom = std::size_t{8} << 20;

}  // namespace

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

std::size_t stagedFileLimit() {
  constexpr std::size_t kMost = 512;
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kMost;
  return std::clamp<std::size_t>(static_cast<std::size_t>(limit.rlim_cur / 2), 1, kMost);
}

AtomicFileWriter::AtomicFileWriter(std::filesystem::path destination, TemporaryFile kind,
                                   StagedFiles* staging)
    : destination_(std::move(destination)), kind_(kind), staging_(staging) {}

AtomicFileWriter::~AtomicFileWriter() {
  discard();
}

void AtomicFileWriter::discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
  }
}

std::error_code AtomicFileWriter::open() {
  if (error_ || fd_ >= 0) return error_ ? error_ : std::make_error_code(std::errc::file_exists);
  if (destination_.filename().empty())
    return error_ = std::make_error_code(std::errc::is_a_directory);
  struct stat existing {};
  exists_ = ::stat(destination_.c_str(), &existing) == 0;
  if (exists_ && S_ISDIR(existing.st_mode)) {
    return error_ = std::make_error_code(std::errc::is_a_directory);
  }
  mode_ = static_cast<unsigned>(existing.st_mode & 07777);
  const std::filesystem::path folder = folderOf(destination_);
  temp_.clear();
#ifdef O_TMPFILE
  if (kind_ == TemporaryFile::kUnnamedWhereOffered) {
    // 0666 under the user's umask, as a plain create would give.
    fd_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      // The file is given its name through /proc at commit; without /proc it could not be.
      if (::access(procPath(fd_).c_str(), F_OK) == 0) return {};
      ::close(fd_);
      fd_ = -1;
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      // Not a file system without unnamed files, but a folder that cannot take a file at all.
      return error_ = lastError();
    }
  }
#endif
  return error_ = openNamed(folder);
}

std::error_code AtomicFileWriter::openNamed(const std::filesystem::path& folder) {
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    temp_ = temporaryName(folder, attempt);
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      // Held until the file is renamed or removed: a later run leaves a locked file alone.
      ::flock(fd_, LOCK_EX | LOCK_NB);
      return {};
    }
    if (errno != EEXIST) {
      const std::error_code ec = lastError();
      temp_.clear();
      return ec;
    }
  }
  temp_.clear();
  return std::make_error_code(std::errc::file_exists);
}

std::error_code AtomicFileWriter::append(std::string_view bytes) {
  if (error_) return error_;
  if (fd_ < 0) return error_ = std::make_error_code(std::errc::bad_file_descriptor);
  if (!writeAll(fd_, bytes)) {
    error_ = lastError();
    discard();
    return error_;
  }
  written_ += bytes.size();
#ifdef SYNC_FILE_RANGE_WRITE
  if (written_ - flushedTo_ >= kWritebackStep) {
    // Only a start: durability still comes from the fsync at commit.
    ::sync_file_range(fd_, static_cast<off_t>(flushedTo_),
                      static_cast<off_t>(written_ - flushedTo_), SYNC_FILE_RANGE_WRITE);
    flushedTo_ = written_;
  }
#endif
  return {};
}

std::error_code AtomicFileWriter::commit() {
  if (error_) return error_;
  if (fd_ < 0) return error_ = std::make_error_code(std::errc::bad_file_descriptor);
  if (exists_ && ::fchmod(fd_, static_cast<mode_t>(mode_)) != 0) {
    error_ = lastError();
    discard();
    return error_;
  }
  StagedFiles own;
  StagedFiles& target = staging_ != nullptr ? *staging_ : own;
  // What may fail comes before the file is handed over, so this writer still removes it then.
  target.files_.reserve(target.files_.size() + 1);
  std::filesystem::path destination = destination_;
  target.files_.push_back(
      {std::exchange(fd_, -1), std::exchange(temp_, {}), std::move(destination), false});
  const StagedFiles::File& file = target.files_.back();
  if (staging_ != nullptr) {
#ifdef SYNC_FILE_RANGE_WRITE
    // The disk starts on the rest now, so the flush of the whole run finds little left to do.
    ::sync_file_range(file.fd, static_cast<off_t>(flushedTo_), 0, SYNC_FILE_RANGE_WRITE);
#endif
    return {};
  }
  CommitCalls calls;
  StagedFiles* const groups[] = {&own};
  return error_ = commitStagedFiles(groups, Durability::kSyncEachFile, calls).front().error;
}

std::error_code writeFileAtomically(const std::filesystem::path& destination,
                                    std::string_view bytes, TemporaryFile kind,
                                    StagedFiles* staging) {
  AtomicFileWriter writer(destination, kind, staging);
  if (std::error_code ec = writer.open()) return ec;
  if (std::error_code ec = writer.append(bytes)) return ec;
  return writer.commit();
}

std::size_t removeStaleTemporaries(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  std::size_t removed = 0;
  for (const std::filesystem::directory_iterator end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path& path = it->path();
    const pid_t writer = writerOf(path.filename().native());
    // A writer that still runs may be between creating its file and locking it.
    if (writer == 0 || writer == ::getpid() || processExists(writer)) continue;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat info {};
    // The lock tells a writer whose process this one cannot see (another pid namespace on a
    // shared folder) from an abandoned file.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::unlink(path.c_str()) == 0) {
      ++removed;
    }
    ::close(fd);
  }
  return removed;
}

std::error_code probeWrite(const std::filesystem::path& destination) {
  AtomicFileWriter writer(destination);
  if (std::error_code ec = writer.open()) return ec;
  return writer.append(std::string_view("\0", 1));
}

FileBytes::FileBytes(FileBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      mapped_(std::exchange(other.mapped_, false)) {}

FileBytes& FileBytes::operator=(FileBytes&& other) noexcept {
  if (this != &other) {
    release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    mapped_ = std::exchange(other.mapped_, false);
  }
  return *this;
}

FileBytes::~FileBytes() {
  release();
}

void FileBytes::release() {
  if (data_ != nullptr) {
    if (mapped_) {
      ::munmap(data_, capacity_);
    } else {
      delete[] data_;
    }
  }
  data_ = nullptr;
  size_ = capacity_ = 0;
  mapped_ = false;
}

bool FileBytes::grow(std::size_t capacity) {
  char* data = nullptr;
  bool mapped = false;
  if (capacity >= kMappedFrom) {
    capacity = (capacity + kHugePage - 1) / kHugePage * kHugePage;
    void* p = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p != MAP_FAILED) {
#ifdef MADV_HUGEPAGE
      ::madvise(p, capacity, MADV_HUGEPAGE);  // a hint; plain pages when refused
#endif
      data = static_cast<char*>(p);
      mapped = true;
    }
  }
  if (data == nullptr) {
    data = new (std::nothrow) char[capacity];
    if (data == nullptr) return false;
  }
  if (size_ > 0) std::memcpy(data, data_, size_);
  const std::size_t size = size_;
  release();
  data_ = data;
  size_ = size;
  capacity_ = capacity;
  mapped_ = mapped;
  return true;
}

namespace {

// Opens a file that is not a folder for reading; -1 (and `ec`) when it cannot be. `expectedSize`
// is the size the file says it has.
int openForReading(const std::filesystem::path& path, std::size_t& expectedSize,
                   std::error_code& ec) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    ec = lastError();
    return -1;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ec = S_ISDIR(info.st_mode) ? std::make_error_code(std::errc::is_a_directory) : lastError();
    ::close(fd);
    return -1;
  }
  expectedSize = static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 0);
  return fd;
}

}  // namespace

FileReader::~FileReader() {
  if (fd_ >= 0) ::close(fd_);
}

std::error_code FileReader::open(const std::filesystem::path& path) {
  if (fd_ >= 0) return std::make_error_code(std::errc::file_exists);
  std::error_code ec;
  fd_ = openForReading(path, size_, ec);
  struct stat info {};
  sized_ = fd_ >= 0 && ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode);
  if (!sized_) size_ = 0;
  return ec;
}

std::error_code FileReader::readAt(std::size_t offset, char* out, std::size_t count,
                                   std::size_t& got) {
  got = 0;
  if (fd_ < 0) return std::make_error_code(std::errc::bad_file_descriptor);
  while (got < count) {
    const ssize_t n = ::pread(fd_, out + got, count - got, static_cast<off_t>(offset + got));
    if (n < 0) {
      if (errno == EINTR) continue;
      return lastError();
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return {};
}

std::error_code FileReader::readRest(std::string& out) {
  out.clear();
  if (fd_ < 0) return std::make_error_code(std::errc::bad_file_descriptor);
  // From the descriptor already open: a pipe opened again would wait for a writer that has gone.
  for (;;) {
    const std::size_t filled = out.size();
    out.resize(filled + (std::size_t{1} << 16));
    const ssize_t n = ::read(fd_, out.data() + filled, out.size() - filled);
    if (n < 0 && errno == EINTR) {
      out.resize(filled);
      continue;
    }
    out.resize(filled + static_cast<std::size_t>(n > 0 ? n : 0));
    if (n < 0) return lastError();
    if (n == 0) return {};
  }
}

bool readWholeFile(const std::filesystem::path& path, std::string& out, std::error_code& ec) {
  out.clear();
  ec.clear();
  std::size_t fileSize = 0;
  const int fd = openForReading(path, fileSize, ec);
  if (fd < 0) return false;
  // One read for the size the file says it has; further reads only if it grew meanwhile or the
  // kernel returned less (pipes, network file systems).
  std::string buffer;
  buffer.resize(fileSize + 1);
  std::size_t filled = 0;
  for (;;) {
    if (filled == buffer.size()) buffer.resize(buffer.size() * 2 + 4096);
    ssize_t n = ::read(fd, buffer.data() + filled, buffer.size() - filled);
    if (n < 0) {
      if (errno == EINTR) continue;
      ec = lastError();
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  ::close(fd);
  buffer.resize(filled);
  out = std::move(buffer);
  return true;
}

bool readWholeFile(const std::filesystem::path& path, FileBytes& out, std::error_code& ec,
                   unsigned threads) {
  out.release();
  ec.clear();
  std::size_t fileSize = 0;
  const int fd = openForReading(path, fileSize, ec);
  if (fd < 0) return false;
  // As above: one read for the size the file says it has, more only if it grew or came short.
  const std::size_t expected = fileSize + 1;
  if (!out.grow(expected)) ec = std::make_error_code(std::errc::not_enough_memory);
  if (!ec && threads > 1 && fileSize >= kParallelReadFrom) {
    // One read call per part, each at its place; the rest as above, from the file's end on.
    const std::size_t parts = std::min<std::size_t>(threads, fileSize / (kParallelReadFrom / 2));
    const std::size_t step = (fileSize + parts - 1) / parts;
    std::vector<std::size_t> got(parts, 0);
    std::vector<int> errors(parts, 0);
    parallelFor(parts, threads, [&](std::size_t k) {
      const std::size_t begin = k * step;
      const std::size_t count = std::min(fileSize, begin + step) - begin;
      while (got[k] < count) {
        const ssize_t n = ::pread(fd, out.data_ + begin + got[k], count - got[k],
                                  static_cast<off_t>(begin + got[k]));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
          errors[k] = n < 0 ? errno : 0;
          break;
        }
        got[k] += static_cast<std::size_t>(n);
      }
    });
    std::size_t filled = 0;
    for (std::size_t k = 0; k < parts; ++k) {
      if (errors[k] != 0 && !ec) ec = std::error_code(errors[k], std::generic_category());
      filled += got[k];
    }
    // A file that shrank meanwhile is read again from its start.
    const off_t at = filled == fileSize ? static_cast<off_t>(fileSize) : 0;
    if (!ec && ::lseek(fd, at, SEEK_SET) != at) ec = lastError();
    if (!ec) out.size_ = static_cast<std::size_t>(at);
  }
  while (!ec) {
    if (out.size_ == out.capacity_ && !out.grow(out.capacity_ * 2 + 4096)) {
      ec = std::make_error_code(std::errc::not_enough_memory);
      break;
    }
    ssize_t n = ::read(fd, out.data_ + out.size_, out.capacity_ - out.size_);
    if (n < 0) {
      if (errno == EINTR) continue;
      ec = lastError();
      break;
    }
    if (n == 0) break;
    out.size_ += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (ec) out.release();
  return !ec;
}

}  // namespace plovik
