// The install directory from the environment, with the per-user configuration folder as the
// default.
#include "app/install_dir.h"

#include <cstdlib>
#include <system_error>

#include "common/messages.h"

namespace plovik::app {

namespace fs = std::filesystem;

Environment processEnvironment() {
  // getenv needs a terminated string, which a string_view does not promise, hence the copy. A
  // variable set to nothing comes back as an empty string, not as nullopt.
  return [](std::string_view name) -> std::optional<std::string> {
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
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
    // Checked in both modes and never created. The error_code overload turns a failing check into
    // false instead of an exception.
    if (!fs::is_directory(*dir, ec)) {
      reporter.report(msg::kCannotSetCurrentDir);
      return std::nullopt;
    }
    return fs::path(*dir);
  }

  fs::path base;
  // A relative XDG_CONFIG_HOME is to be ignored, as the base directory rules say.
  if (const auto xdg = nonEmpty(environment, "XDG_CONFIG_HOME");
      xdg && fs::path(*xdg).is_absolute()) {
    base = *xdg;
  } else if (const auto home = nonEmpty(environment, "HOME")) {
    base = fs::path(*home) / ".config";
  } else {
    reporter.report(msg::kReinstall);
    return std::nullopt;
  }
  const fs::path dir = base / "plovik";
  if (mode == InstallDirMode::kLookUp) return dir;
  fs::create_directories(dir, ec);
  // create_directories also returns false when the folder already exists, so ec and the folder
  // itself are tested instead of its result.
  if (ec || !fs::is_directory(dir, ec)) {
    reporter.report(msg::kReinstall);
    return std::nullopt;
  }
  return dir;
}

}  // namespace plovik::app
