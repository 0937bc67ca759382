// Output through a temporary file renamed over the destination.
#include "common/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <utility>

#include "common/last_error.h"
#include "common/temporary_names.h"

namespace plovik {

namespace {

bool processExists(pid_t pid) {
  return ::kill(pid, 0) == 0 || errno != ESRCH;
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

}  // namespace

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

}  // namespace plovik
