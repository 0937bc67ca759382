// The property every SFC file our converter writes has: `plovik check` finds nothing in it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "check/check.h"
#include "common/ascii.h"
#include "common/file_reader.h"

namespace plovik::test {

/// Fails the running test with each finding of the check in the SFC file at `path`.
inline void expectPassesCheck(const std::filesystem::path& path) {
  std::string bytes;
  std::error_code ec;
  ASSERT_TRUE(readWholeFile(path, bytes, ec)) << path;
  for (const check::Finding& f : check::checkSfc(bytes)) {
    ADD_FAILURE() << path.filename().string() << ":" << check::findingText(f);
  }
}

/// As above for every .sfc file (any letter case) in `folder`.
inline void expectEverySfcPassesCheck(const std::filesystem::path& folder) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (equalsIgnoringAsciiCase(entry.path().extension().string(), ".sfc") &&
        entry.is_regular_file(ec)) {
      expectPassesCheck(entry.path());
    }
  }
}

}  // namespace plovik::test
