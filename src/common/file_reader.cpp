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
// is the size the file says it has, `regular` whether it is a plain file (whose size holds).
int openForReading(const std::filesystem::path& path, std::size_t& expectedSize, bool& regular,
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
  regular = S_ISREG(info.st_mode);
  expectedSize = static_cast<std::size_t>(regular && info.st_size > 0 ? info.st_size : 0);
  return fd;
}

// Reads a file that tells no size beforehand on from `filled` bytes, as far as `unsized` lets
// it: `room(n)` makes room for n more bytes past `filled` and gives where they go, or null when
// no memory is left; `bytes()` is what has been read.
template <typename Room, typename Bytes>
std::error_code readUnsized(int fd, std::size_t& filled, const UnsizedReading& unsized, Room room,
                            Bytes bytes) {
  constexpr std::size_t kFirstStep = std::size_t{64} << 10;
  for (;;) {
    // One byte past the bound tells a file that goes on from one that ends there.
    const std::size_t want = std::min(std::max(filled, kFirstStep), unsized.most + 1 - filled);
    char* at = room(want);
    if (at == nullptr) return std::make_error_code(std::errc::not_enough_memory);
    const ssize_t n = ::read(fd, at, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return lastError();
    if (n == 0) return {};
    filled += static_cast<std::size_t>(n);
    if (filled > unsized.most) {
      filled = unsized.most;
      return std::make_error_code(std::errc::file_too_large);
    }
    if (unsized.mayBeOfFormat != nullptr && filled <= UnsizedReading::kJudgedWithin &&
        !unsized.mayBeOfFormat(bytes())) {
      return {};
    }
  }
}

}  // namespace

FileReader::~FileReader() {
  if (fd_ >= 0) ::close(fd_);
}

std::error_code FileReader::open(const std::filesystem::path& path) {
  if (fd_ >= 0) return std::make_error_code(std::errc::file_exists);
  std::error_code ec;
  fd_ = openForReading(path, size_, sized_, ec);
  readTo_ = 0;
  return ec;
}

std::error_code FileReader::readAt(std::size_t offset, char* out, std::size_t count,
                                   std::size_t& got) {
  got = 0;
  if (fd_ < 0) return std::make_error_code(std::errc::bad_file_descriptor);
  // A pipe cannot be read at a position: it gives its bytes in order, once.
  if (!sized_ && offset != readTo_) return std::make_error_code(std::errc::invalid_seek);
  while (got < count) {
    const ssize_t n = sized_
                          ? ::pread(fd_, out + got, count - got, static_cast<off_t>(offset + got))
                          : ::read(fd_, out + got, count - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return lastError();
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (!sized_) readTo_ += got;
  return {};
}

bool readWholeFile(const std::filesystem::path& path, std::string& out, std::error_code& ec,
                   const UnsizedReading& unsized) {
  out.clear();
  ec.clear();
  std::size_t fileSize = 0;
  bool regular = false;
  const int fd = openForReading(path, fileSize, regular, ec);
  if (fd < 0) return false;
  std::string buffer;
  std::size_t filled = 0;
  if (!regular) {
    ec = readUnsized(
        fd, filled, unsized,
        [&](std::size_t n) {
          buffer.resize(filled + n);
          return buffer.data() + filled;
        },
        [&] { return std::string_view(buffer.data(), filled); });
    ::close(fd);
    buffer.resize(filled);
    out = std::move(buffer);
    if (ec && ec != std::errc::file_too_large) out.clear();
    return !ec;
  }
  // One read for the size the file says it has; further reads only if it grew meanwhile or the
  // kernel returned less (network file systems).
  buffer.resize(fileSize + 1);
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
                   unsigned threads, const UnsizedReading& unsized) {
  out.release();
  ec.clear();
  std::size_t fileSize = 0;
  bool regular = false;
  const int fd = openForReading(path, fileSize, regular, ec);
  if (fd < 0) return false;
  if (!regular) {
    ec = readUnsized(
        fd, out.size_, unsized,
        [&](std::size_t n) -> char* {
          const std::size_t wanted = out.size_ + n;
          if (wanted > out.capacity_ &&
              !out.grow(std::min(std::max(out.capacity_ * 2, wanted), unsized.most + 1))) {
            return nullptr;
          }
          return out.data_ + out.size_;
        },
        [&] { return out.view(); });
    ::close(fd);
    if (ec && ec != std::errc::file_too_large) out.release();
    return !ec;
  }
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

bool readFileStart(const std::filesystem::path& path, std::size_t count, std::string& out,
                   std::error_code& ec) {
  out.clear();
  FileReader file;
  ec = file.open(path);
  if (ec) return false;
  std::string bytes(count, '\0');
  std::size_t got = 0;
  ec = file.readAt(0, bytes.data(), count, got);
  if (ec) return false;
  bytes.resize(got);
  out = std::move(bytes);
  return true;
}

}  // namespace plovik
