// `plovik check`: an SFC file read whole and held to what a strict reader would refuse.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace plovik::app {

/// Reads the SFC file `path` whole and checks it as `check::checkSfc` does: `findings` gets each
/// finding, in the order of their lines, as "LINE: keyword: text" (`check::findingText`). False,
/// with `findings` left empty, when the file cannot be read.
[[nodiscard]] bool checkSfcFile(const std::filesystem::path& path,
                                std::vector<std::string>& findings);

}  // namespace plovik::app
