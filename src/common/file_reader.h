// Files read into memory: whole with one read call, or by position.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace plovik {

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
