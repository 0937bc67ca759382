// Files read into memory: whole with one read call, by position, or as far as a format needs.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "common/platform.h"

namespace plovik {

/// Bytes read at most from a file that tells no size beforehand (a pipe, a device, a link to
/// one), which may never end: a file that goes on past them is refused.
inline constexpr std::size_t kMostUnsizedBytes = std::size_t{1} << 30;

/// How a file that tells no size beforehand is read whole.
struct UnsizedReading {
  /// Past this many bytes the reading fails with file_too_large, the bytes read so far (this
  /// many) kept in the output.
  std::size_t most = kMostUnsizedBytes;
  /// When set, asked of the bytes read so far after each read: false ends the reading there,
  /// with what was read and no error, for the caller to refuse as not of its format (which the
  /// first bytes of such a file show).
  bool (*mayBeOfFormat)(std::string_view bytesSoFar) = nullptr;
  /// `mayBeOfFormat` is asked only while the bytes read are no more than this, so a long run of
  /// what it cannot judge yet (blank lines) costs no more than reading it.
  static constexpr std::size_t kJudgedWithin = std::size_t{64} << 10;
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
                            unsigned threads, const UnsizedReading& unsized);
  [[nodiscard]] bool grow(std::size_t capacity);  // keeps the bytes read so far
  void release();

  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  bool mapped_ = false;  // from the system rather than new[]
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
  /// end of the file. A file that is not `sized` is read in order only: `offset` must be where
  /// the reads before ended (else invalid_seek).
  [[nodiscard]] std::error_code readAt(std::size_t offset, char* out, std::size_t count,
                                       std::size_t& got);

 private:
  platform::FileHandle file_ = platform::kNoFile;
  bool sized_ = false;
  std::size_t size_ = 0;
  std::size_t readTo_ = 0;  // where the reads of a file that is not sized have come to
};

/// Reads a whole file with one read call. Returns false (and leaves `out` empty) when the file
/// cannot be opened or read. A file that tells no size beforehand is read as `unsized` says: one
/// that goes on past its bound returns false with file_too_large and the bytes read kept.
[[nodiscard]] bool readWholeFile(const std::filesystem::path& path, std::string& out,
                                 std::error_code& ec, const UnsizedReading& unsized = {});
/// As above into memory that is not cleared first. A large file is read on up to `threads`
/// threads, each reading its part of the file in place, which spreads the filling of the
/// memory over them.
[[nodiscard]] bool readWholeFile(const std::filesystem::path& path, FileBytes& out,
                                 std::error_code& ec, unsigned threads = 1,
                                 const UnsizedReading& unsized = {});

/// Reads the first `count` bytes of a file into `out`, fewer only when it is shorter, whatever
/// kind of file it is: for a format of a fixed size, which needs no more. False (and `out`
/// empty) when the file cannot be opened or read.
[[nodiscard]] bool readFileStart(const std::filesystem::path& path, std::size_t count,
                                 std::string& out, std::error_code& ec);

}  // namespace plovik
