// `plovik check`: an SFC file read whole and held to what a strict reader would refuse.
#pragma once

#include <filesystem>
#include <vector>

#include "check/check.h"

namespace plovik::app {

/// Reads the SFC file `path` whole and checks it as `check::checkSfc` does. False, with
/// `findings` left empty, when the file cannot be read.
[[nodiscard]] bool checkSfcFile(const std::filesystem::path& path,
                                std::vector<check::Finding>& findings);

}  // namespace plovik::app
