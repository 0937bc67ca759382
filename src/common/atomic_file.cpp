// Temporary file beside the destination, then rename: a failed write never damages a file.
#include "common/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <utility>

namespace plovik {

namespace {

std::error_code lastError() {
  return {errno, std::generic_category()};
}

// Unique enough within the folder: process id, a per-process counter and the clock. O_EXCL makes
// a collision a retry, never an overwrite.
std::filesystem::path temporaryName(const std::filesystem::path& destination, unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  // Built by appending: g++ 12 warns falsely (-Wrestrict) on chains of operator+ at -O2.
  std::string name = ".";
  name += destination.filename().string();
  name += ".tmp";
  name += std::to_string(getpid());
  name += '-';
  name += std::to_string(counter.fetch_add(1));
  name += '-';
  name += std::to_string(static_cast<unsigned long long>(now) % 1000000u);
  name += '-';
  name += std::to_string(attempt);
  return destination.parent_path() / name;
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

}  // namespace

std::error_code writeFileAtomically(const std::filesystem::path& destination,
                                    std::string_view bytes) {
  if (destination.filename().empty()) return std::make_error_code(std::errc::is_a_directory);
  struct stat existing {};
  const bool exists = ::stat(destination.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) return std::make_error_code(std::errc::is_a_directory);

  std::filesystem::path temp;
  int fd = -1;
  for (unsigned attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = temporaryName(destination, attempt);
    // 0666 under the user's umask, as a plain create would give.
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return lastError();
  }
  if (fd < 0) return std::make_error_code(std::errc::file_exists);

  std::error_code ec;
  if (!writeAll(fd, bytes)) ec = lastError();
  if (!ec && exists && ::fchmod(fd, existing.st_mode & 07777) != 0) ec = lastError();
  if (!ec && ::fsync(fd) != 0) ec = lastError();
  if (::close(fd) != 0 && !ec) ec = lastError();
  if (!ec && ::rename(temp.c_str(), destination.c_str()) != 0) ec = lastError();
  if (ec) ::unlink(temp.c_str());
  return ec;
}

bool readWholeFile(const std::filesystem::path& path, std::string& out, std::error_code& ec) {
  out.clear();
  ec.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    ec = lastError();
    return false;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ec = S_ISDIR(info.st_mode) ? std::make_error_code(std::errc::is_a_directory) : lastError();
    ::close(fd);
    return false;
  }
  // One read for the size the file says it has; further reads only if it grew meanwhile or the
  // kernel returned less (pipes, network file systems).
  std::string buffer;
  buffer.resize(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 0) + 1);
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

}  // namespace plovik
