// Finding the install directory, where "PLOVIK.CFG" and the help file live.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/reporter.h"

namespace plovik::app {

/// Looks up an environment variable; nothing when it is not set.
using Environment = std::function<std::optional<std::string>(std::string_view name)>;

/// The process's own environment.
Environment processEnvironment();

/// Whether a missing per-user folder is created (the desktop at start-up) or only named (the
/// command line, which never writes there).
enum class InstallDirMode { kCreate, kLookUp };

/// The install directory:
/// - `PLOVIK_DIR` when set and not empty; a value that names no folder reports
///   msg::kCannotSetCurrentDir and gives nothing;
/// - otherwise the folder the system records for the install (on Windows the registry value
///   "DIR" of "SOFTWARE\KAVRIN", HKEY_LOCAL_MACHINE then HKEY_CURRENT_USER), which must exist
///   (else msg::kCannotSetCurrentDir);
/// - otherwise the per-user folder: `$XDG_CONFIG_HOME/plovik` when that variable holds an
///   absolute path, else `$HOME/.config/plovik`; `%APPDATA%\PLOVIK` on Windows. It is created
///   when it does not exist yet, and a failure to create it (or no such folder at all) reports
///   msg::kReinstall and gives nothing. With `InstallDirMode::kLookUp` the folder is named
///   without being created or checked.
/// Values of the environment are UTF-8.
/// The process's working directory is never changed.
[[nodiscard]] std::optional<std::filesystem::path> findInstallDir(
    const Environment& environment, Reporter& reporter,
    InstallDirMode mode = InstallDirMode::kCreate);

}  // namespace plovik::app
