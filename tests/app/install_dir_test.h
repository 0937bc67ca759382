// The fixture of the tests of the install directory: an environment of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/install_dir.h"
#include "support/temp_dir.h"

namespace plovik::test {

namespace fs = std::filesystem;

class InstallDirTest : public TempDirTest {
 protected:
  std::optional<fs::path> find(app::InstallDirMode mode = app::InstallDirMode::kCreate) {
    auto env = [this](std::string_view name) -> std::optional<std::string> {
      auto it = env_.find(std::string(name));
      if (it == env_.end()) return std::nullopt;
      return it->second;
    };
    return app::findInstallDir(env, reporter_, mode);
  }
  std::vector<std::string> only(std::string_view m) { return {std::string(m)}; }
  std::map<std::string, std::string> env_;
  RecordingReporter reporter_;
};

}  // namespace plovik::test
