// Paths to and from UTF-8 text, the same on every system: the command line, the environment and
// the names the driver builds are UTF-8, while a Windows path is UTF-16 inside.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace plovik {

/// The path a UTF-8 text names. (A path made from a plain std::string takes its bytes in the
/// system's narrow code page on Windows, which would garble every name outside ASCII.)
inline std::filesystem::path pathFromUtf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

/// The path as UTF-8 text; its bytes unchanged on systems whose paths are bytes.
inline std::string utf8Of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace plovik
