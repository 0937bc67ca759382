// Files read whole into memory, in parts on several threads when large, or by position.
#include "common/file_reader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "common/last_error.h"
#include "common/parallel.h"

namespace plovik {

namespace {

// Files from this size on are read into huge pages where the system allows them.
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kMappedFrom = 2 * kHugePage;
// Files from this size on are read in parts at once, when asked to.
constexpr std::size_t kParallelReadFrom = std::size_t{8} << 20;

}  // namespace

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
