// `plovik check`: an SXF file read whole and held to what a strict reader would refuse.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace plovik::app {

/// Reads the SXF file `path` whole and checks it as `check::checkSfc` does, or `check::checkP21`
/// when our reader reads it as P21: `findings` gets each finding, in file order, as "LINE:
/// keyword: text" ("#ID: keyword: text" for an instance of a P21 file; `check::findingText`).
/// False, with `findings` left empty and `ec` saying why, when the file cannot be read; a pipe
/// or a device that goes on past kMostUnsizedBytes gives file_too_large, one whose first bytes are
/// no SXF file is read no further.
[[nodiscard]] bool checkSfcFile(const std::filesystem::path& path,
                                std::vector<std::string>& findings, std::error_code& ec);

}  // namespace plovik::app
