// `plovik info` for an SFC file: its header, tables, assemblies, feature counts and problems.
#pragma once

#include <filesystem>
#include <ostream>

#include "app/sfc_info.h"

namespace plovik::cli {

/// Reads the SFC file `file` and prints its listing on `out`. Returns the exit status: 0, or 1
/// when the file cannot be opened (the library's line is then on `out`, the message on `err`).
[[nodiscard]] int printSfcInfo(const std::filesystem::path& file, std::ostream& out,
                               std::ostream& err);

/// The listing of a file that has been read.
void writeSfcInfo(const app::SfcInfo& info, std::ostream& out);

}  // namespace plovik::cli
