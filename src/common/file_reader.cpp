// Files read whole into memory, in parts on several threads when large, or by position.
#include "common/file_reader.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "common/parallel.h"
#include "common/platform.h"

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
      platform::unmapMemory(data_, capacity_);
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
    if (void* p = platform::mapMemory(capacity)) {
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

using platform::FileHandle;
using platform::kNoFile;

// Opens a file that is not a folder for reading; kNoFile (and `ec`) when it cannot be.
// `expectedSize` is the size the file says it has, `regular` whether it is a plain file (whose
// size holds).
FileHandle openForReading(const std::filesystem::path& path, std::size_t& expectedSize,
                          bool& regular, std::error_code& ec) {
  FileHandle file = kNoFile;
  platform::FileStatus status;
  ec = platform::openForReading(path, file, status);
  if (ec) return kNoFile;
  regular = status.regular;
  expectedSize = static_cast<std::size_t>(status.size);
  return file;
}

// Reads a file that tells no size beforehand on from `filled` bytes, as far as `unsized` lets
// it: `room(n)` makes room for n more bytes past `filled` and gives where they go, or null when
// no memory is left; `bytes()` is what has been read.
template <typename Room, typename Bytes>
std::error_code readUnsized(FileHandle file, std::size_t& filled, const UnsizedReading& unsized,
                            Room room, Bytes bytes) {
  constexpr std::size_t kFirstStep = std::size_t{64} << 10;
  for (;;) {
    // One byte past the bound tells a file that goes on from one that ends there.
    const std::size_t want = std::min(std::max(filled, kFirstStep), unsized.most + 1 - filled);
    char* at = room(want);
    if (at == nullptr) return std::make_error_code(std::errc::not_enough_memory);
    std::size_t n = 0;
    if (const std::error_code ec = platform::readSome(file, at, want, n)) return ec;
    if (n == 0) return {};
    filled += n;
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
  if (file_ != kNoFile) (void)platform::closeFile(file_);
}

std::error_code FileReader::open(const std::filesystem::path& path) {
  if (file_ != kNoFile) return std::make_error_code(std::errc::file_exists);
  std::error_code ec;
  file_ = openForReading(path, size_, sized_, ec);
  readTo_ = 0;
  return ec;
}

std::error_code FileReader::readAt(std::size_t offset, char* out, std::size_t count,
                                   std::size_t& got) {
  got = 0;
  if (file_ == kNoFile) return std::make_error_code(std::errc::bad_file_descriptor);
  // A pipe cannot be read at a position: it gives its bytes in order, once.
  if (!sized_ && offset != readTo_) return std::make_error_code(std::errc::invalid_seek);
  while (got < count) {
    std::size_t n = 0;
    const std::error_code ec =
        sized_ ? platform::readSomeAt(file_, offset + got, out + got, count - got, n)
               : platform::readSome(file_, out + got, count - got, n);
    if (ec) return ec;
    if (n == 0) break;
    got += n;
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
  const FileHandle fd = openForReading(path, fileSize, regular, ec);
  if (fd == kNoFile) return false;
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
    (void)platform::closeFile(fd);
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
    std::size_t n = 0;
    ec = platform::readSome(fd, buffer.data() + filled, buffer.size() - filled, n);
    if (ec) {
      (void)platform::closeFile(fd);
      return false;
    }
    if (n == 0) break;
    filled += n;
  }
  (void)platform::closeFile(fd);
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
  const FileHandle fd = openForReading(path, fileSize, regular, ec);
  if (fd == kNoFile) return false;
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
    (void)platform::closeFile(fd);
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
    std::vector<std::error_code> errors(parts);
    parallelFor(parts, threads, [&](std::size_t k) {
      const std::size_t begin = k * step;
      const std::size_t count = std::min(fileSize, begin + step) - begin;
      while (got[k] < count) {
        std::size_t n = 0;
        errors[k] =
            platform::readSomeAt(fd, begin + got[k], out.data_ + begin + got[k], count - got[k], n);
        if (errors[k] || n == 0) break;
        got[k] += n;
      }
    });
    std::size_t filled = 0;
    for (std::size_t k = 0; k < parts; ++k) {
      if (errors[k] && !ec) ec = errors[k];
      filled += got[k];
    }
    // A file that shrank meanwhile is read again from its start.
    const std::size_t at = filled == fileSize ? fileSize : 0;
    if (!ec) ec = platform::seekTo(fd, at);
    if (!ec) out.size_ = at;
  }
  while (!ec) {
    if (out.size_ == out.capacity_ && !out.grow(out.capacity_ * 2 + 4096)) {
      ec = std::make_error_code(std::errc::not_enough_memory);
      break;
    }
    std::size_t n = 0;
    ec = platform::readSome(fd, out.data_ + out.size_, out.capacity_ - out.size_, n);
    if (ec || n == 0) break;
    out.size_ += n;
  }
  (void)platform::closeFile(fd);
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
