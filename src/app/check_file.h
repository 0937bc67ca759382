// `plovik check`: an SXF file read whole and held to what a strict reader would refuse.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace plovik::app {

/// Reads the SXF file `path` whole and checks it as `check::checkSfc` does, or `check::checkP21`
/// when our reader reads it as P21: `findings` gets each finding, in file order, as "LINE:
/// keyword: text" ("#ID: keyword: text" for an instance of a P21 file; `check::findingText`).
/// False, with `findings` left empty, when the file cannot be read.
[[nodiscard]] bool checkSfcFile(const std::filesystem::path& path,
                                std::vector<std::string>& findings);

}  // namespace plovik::app
