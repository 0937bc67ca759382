// `plovik check FILE.sfc...`: every file held to what a strict reader would refuse.
#pragma once

#include <filesystem>
#include <ostream>
#include <vector>

namespace plovik::cli {

/// Checks each file in turn: each finding as "FILE:LINE: keyword: what is wrong" on `out`, a file
/// that cannot be read as "plovik: FILE: ファイルが開けません。" on `err`. Returns 0 when every
/// file is clean, 1 when anything was found or a file could not be read.
[[nodiscard]] int runCheck(const std::vector<std::filesystem::path>& files, std::ostream& out,
                           std::ostream& err);

}  // namespace plovik::cli
