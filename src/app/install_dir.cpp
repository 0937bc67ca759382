// The install directory from the environment, then from the system's record of the install, with
// the per-user configuration folder as the default.
#include "app/install_dir.h"

#include <system_error>

#include "common/messages.h"
#include "common/platform.h"
#include "common/utf8_path.h"

namespace plovik::app {

namespace fs = std::filesystem;

Environment processEnvironment() {
  return [](std::string_view name) { return platform::environmentVariable(name); };
}

namespace {

// Makes an empty variable count as unset, so an empty PLOVIK_DIR falls through to the per-user
// folder instead of being reported.
std::optional<std::string> nonEmpty(const Environment& environment, std::string_view name) {
  std::optional<std::string> value = environment(name);
  if (value && value->empty()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<fs::path> findInstallDir(const Environment& environment, Reporter& reporter,
                                       InstallDirMode mode) {
  std::error_code ec;
  if (const auto dir = nonEmpty(environment, "PLOVIK_DIR")) {
    const fs::path path = pathFromUtf8(*dir);
    if (!fs::is_directory(path, ec)) {
      reporter.report(msg::kCannotSetCurrentDir);
      return std::nullopt;
    }
    return path;
  }
  // An install that the system records names its folder, which must be there.
  if (std::optional<fs::path> registered = platform::registeredInstallDir()) {
    if (!fs::is_directory(*registered, ec)) {
      reporter.report(msg::kCannotSetCurrentDir);
      return std::nullopt;
    }
    return registered;
  }

  const fs::path dir = platform::userSettingsFolder(
      [&](std::string_view name) { return nonEmpty(environment, name); });
  if (dir.empty()) {
    reporter.report(msg::kReinstall);
    return std::nullopt;
  }
  if (mode == InstallDirMode::kLookUp) return dir;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir, ec)) {
    reporter.report(msg::kReinstall);
    return std::nullopt;
  }
  return dir;
}

}  // namespace plovik::app
