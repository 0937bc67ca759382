// `plovik info` for a JWC drawing: its header, element counts, layers and text kinds.
#pragma once

#include <filesystem>
#include <ostream>

#include "app/jwc_info.h"

namespace plovik::cli {

/// Reads the JWC drawing `file` and prints its listing on `out`. Returns the exit status: 0, or
/// 1 when the reader refuses the file (its message is then on `err`).
[[nodiscard]] int printJwcInfo(const std::filesystem::path& file, std::ostream& out,
                               std::ostream& err);

/// The listing of a drawing that has been read.
void writeJwcInfo(const app::JwcInfo& info, std::ostream& out);

}  // namespace plovik::cli
