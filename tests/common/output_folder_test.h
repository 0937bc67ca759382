// A folder for the tests of atomic output: what a file there holds and how many entries it has.
#pragma once

#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>

#include "common/atomic_file.h"
#include "common/file_reader.h"
#include "support/temp_dir.h"

namespace plovik::test {

class OutputFolderTest : public TempDirTest {
 protected:
  // A file that cannot be read reads as no bytes.
  static std::string contents(const std::filesystem::path& p) {
    std::string out;
    std::error_code ec;
    return readWholeFile(p, out, ec) ? out : std::string();
  }
  std::size_t entries() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir_),
                                                  std::filesystem::directory_iterator()));
  }
};

/// Both ways of making the temporary file: unnamed where the file system offers it, and named,
/// as on file systems that do not.
inline constexpr TemporaryFile kTemporaryKinds[] = {TemporaryFile::kUnnamedWhereOffered,
                                                    TemporaryFile::kNamed};

}  // namespace plovik::test
