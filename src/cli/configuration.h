// The configuration the command line runs with: the automatic mapping chosen in the desktop.
#pragma once

#include <optional>
#include <ostream>

#include "app/config.h"
#include "app/install_dir.h"

namespace plovik::cli {

/// "PLOVIK.CFG" of the install directory, or the defaults, and the file it names; its messages
/// as "plovik: FILE: MESSAGE" on `err`. Nothing when `PLOVIK_DIR` names no folder.
std::optional<app::RunConfig> loadConfiguration(const app::Environment& environment,
                                                std::ostream& err);

}  // namespace plovik::cli
