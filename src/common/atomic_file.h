// Output files that appear whole or not at all.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "common/platform.h"
#include "common/staged_files.h"

namespace plovik {

/// How the temporary file of an atomic write is made. Unnamed (O_TMPFILE) where the file system
/// offers it: a process killed while writing leaves nothing, and the file gets a name only when
/// complete, just before it is renamed over the destination. Named otherwise, as
/// ".plovik-PID-….tmp" and locked while written, so `removeStaleTemporaries` can tell the files
/// of ended processes from those being written. `kNamed` forces the second way.
enum class TemporaryFile { kUnnamedWhereOffered, kNamed };

/// Writes `bytes` to a new temporary file in `destination`'s folder, flushes it to disk and renames
/// it over `destination`. On any failure the temporary file is removed, `destination` is left as
/// it was, and the error is returned; an empty error_code means success. An existing
/// destination's permission bits are kept. With `staging`, the complete temporary file is left
/// there instead of being flushed and renamed (see `StagedFiles`).
[[nodiscard]] std::error_code writeFileAtomically(
    const std::filesystem::path& destination, std::string_view bytes,
    TemporaryFile kind = TemporaryFile::kUnnamedWhereOffered, StagedFiles* staging = nullptr);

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
  bool unnamed() const { return file_ != platform::kNoFile && temp_.empty(); }

 private:
  void discard();
  [[nodiscard]] std::error_code openNamed(const std::filesystem::path& folder);

  std::filesystem::path destination_;
  TemporaryFile kind_;
  StagedFiles* staging_;
  std::filesystem::path temp_;  // empty while the temporary file has no name
  platform::FileHandle file_ = platform::kNoFile;
  bool exists_ = false;
  unsigned mode_ = 0;          // permission bits of the file replaced
  std::size_t written_ = 0;    // bytes in the temporary file
  std::size_t flushedTo_ = 0;  // bytes whose writing to disk has been started
  std::error_code error_;
};

}  // namespace plovik
