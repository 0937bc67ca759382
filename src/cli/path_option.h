// Options whose values are paths, taken from their UTF-8 text, so a name outside the system's
// narrow code page survives on Windows too.
#pragma once

#include <CLI/CLI.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/utf8_path.h"

namespace plovik::cli {

inline CLI::Option* addPathOption(CLI::App& app, const std::string& name,
                                  std::filesystem::path& target, const std::string& description) {
  return app.add_option_function<std::string>(
      name, [&target](const std::string& text) { target = pathFromUtf8(text); }, description);
}

inline CLI::Option* addPathOption(CLI::App& app, const std::string& name,
                                  std::optional<std::filesystem::path>& target,
                                  const std::string& description) {
  return app.add_option_function<std::string>(
      name, [&target](const std::string& text) { target = pathFromUtf8(text); }, description);
}

inline CLI::Option* addPathOption(CLI::App& app, const std::string& name,
                                  std::vector<std::filesystem::path>& target,
                                  const std::string& description) {
  return app.add_option_function<std::vector<std::string>>(
      name,
      [&target](const std::vector<std::string>& texts) {
        target.clear();
        for (const std::string& text : texts) target.push_back(pathFromUtf8(text));
      },
      description);
}

}  // namespace plovik::cli
