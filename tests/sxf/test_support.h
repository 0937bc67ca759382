// Helpers of the SFC tests: a fixed clock and a file's bytes, with the shared scratch folders,
// SFC text and read-back in this namespace.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/file_reader.h"
#include "support/read_back.h"
#include "support/sfc_text.h"
#include "support/temp_dir.h"
#include "sxf/sxf_file.h"

namespace plovik::sxf::testing {

using test::readAll;
using test::ReadBack;
using test::readBytesBack;
using test::scratchDir;
using test::sfcWith;

inline const char kFont[] = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";  // ＭＳ ゴシック

inline std::string readBytes(const std::filesystem::path& p) {
  std::string out;
  std::error_code ec;
  return readWholeFile(p, out, ec) ? out : std::string();  // none for a missing file
}

inline SxfTimeStamp fixedTime() {
  return SxfTimeStamp{2024, 5, 7, 9, 3, 0};
}

}  // namespace plovik::sxf::testing
